/*
 * Turns the command line into one of four runs: a simulation, a save transfer, a headless game or
 * a windowed one. Run checks the options first, then prepares what a game needs in a fixed order:
 * assets, content, data folder, lock, log, settings and finally the scene with its services. Each
 * stage uses what the earlier ones put into the launch options, and a failure on the way prints an
 * error and returns an exit status. The windowed path also has to tear down the scene before SDL.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <CLI/CLI.hpp>

#include "content/GameContent.h"
#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "content/SaveTransfer.h"
#include "content/ScriptDriver.h"
#include "core/SettingsFile.h"
#include "engine/app/Runner.h"
#include "engine/app/sdl/Window.h"
#include "engine/app/sdl/WindowedRunner.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "sim/SimulateCommand.h"

namespace {

// Exit statuses, the same for every way the game ends.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // a failure at run time
constexpr int kExitUsage = 2;    // a bad option, script line, settings override or named file

// Returns a status instead of calling exit, so the destructors of the scene, the log and the lock
// run on every return.
int Run(int argc, char** argv) {
  CLI::App cli{"Brikora: break the bricks, collect the money, buy more balls."};
  cli.set_version_flag("--version", std::string("brikora ") + BRIKORA_VERSION);
  bool headless = false;
  // Negative means not given; the check on the option keeps a user from entering such a value.
  double seconds = -1.0;
  std::string dataDir;
  cli.add_flag("--headless", headless, "Run with no window and no sound");
  cli.add_option("--seconds", seconds,
                 "Run this many seconds, then quit (headless: of 1/120-s frames; windowed: of real time)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", dataDir, "Where the saved game and the log live (default: XDG data dir)");
  std::string scriptPath;
  cli.add_option("--script", scriptPath, "Headless: run the automation script FILE (- for standard input)");
  std::uint64_t seed = 0;
  // The option is kept because 0 is a valid seed: only the option itself can tell whether one was
  // given.
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the random source");
  std::string screenshotPath;
  cli.add_option("--screenshot", screenshotPath, "Windowed: save the last frame as a PNG when the game ends");
  std::string clockText;
  cli.add_option("--clock", clockText, "Start a fake device clock at this local time (YYYY-MM-DDTHH:MM:SS)");
  std::string configPath;
  cli.add_option("--config", configPath,
                 "Read the settings from FILE instead of the settings.json of the XDG config dir");
  std::string assetDirOption;
  cli.add_option(
      "--asset-dir", assetDirOption,
      "Read the game's data from DIR (default: assets beside the program, then ../share/brikora/assets)");
  std::vector<std::string> overrides;
  // One value for each --set; otherwise a list option would also swallow the words that follow it.
  cli.add_option("--set", overrides, "Override one setting, KEY=VALUE (repeatable)")->allow_extra_args(false);
  std::string exportPath;
  auto* exportOption = cli.add_option(
      "--export-save", exportPath, "Write the saved game of the data dir to FILE as a save file, then quit");
  std::string importPath;
  auto* importOption = cli.add_option("--import-save", importPath,
                                      "Check the save file FILE, then make it the saved game of the data dir "
                                      "(the old one is kept), then quit");
  // Naming both is a parse error and so ends with the usage status.
  exportOption->excludes(importOption);
  // Made before the parse, so that its command is known to the parser.
  brikora::sim::SimulateCommand simulate(cli);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end here too, with CLI11's status 0; its other statuses are its own.
    return cli.exit(error) == 0 ? kExitSuccess : kExitUsage;
  }
  if (simulate.Chosen()) {
    // The simulator makes its own game: the options of a played game do not apply to it.
    for (const CLI::Option* option : cli.get_options()) {
      // For example, "brikora --headless simulate" stops here with status 2 rather than silently
      // dropping the option.
      if (option->count() > 0) {
        std::fprintf(stderr, "error: %s does not go with simulate (see brikora simulate --help)\n",
                     option->get_name().c_str());
        return kExitUsage;
      }
    }
    return simulate.Run();
  }
  const bool transfer = !exportPath.empty() || !importPath.empty();
  if (transfer) {
    // Nothing is played: only the folders, the content and the settings a check reads apply.
    for (const CLI::Option* option : cli.get_options()) {
      const std::string name = option->get_name();
      // A list of what is allowed: a new option is refused with a transfer until it is named here.
      // "--export-save FILE --headless" ends with status 2.
      if (option->count() > 0 && option != exportOption && option != importOption && name != "--data-dir" &&
          name != "--asset-dir" && name != "--config" && name != "--set") {
        std::fprintf(stderr, "error: %s does not go with %s\n", name.c_str(),
                     exportPath.empty() ? "--import-save" : "--export-save");
        return kExitUsage;
      }
    }
  }
  if (!exportPath.empty()) {
    // An export needs only the data folder, so it runs before the assets are looked for and works
    // without them.
    const brikora::SaveTransferResult result =
        brikora::ExportSave(dataDir.empty() ? brikora::DefaultDataDir() : dataDir, exportPath);
    // Success goes to standard output; a failure goes to standard error with the prefix.
    std::fprintf(result.status == 0 ? stdout : stderr, "%s%s\n",
                 result.status == 0 ? "" : "error: ", result.message.c_str());
    return result.status;
  }
  if (!scriptPath.empty() && !headless) {
    std::fprintf(stderr, "error: --script needs --headless\n");
    return kExitUsage;
  }

  brikora::LaunchOptions options;
  options.headless = headless;
  // An empty result means no usable folder; the message then depends on whether the user named
  // one.
  options.assetDir = brikora::FindAssetDir(assetDirOption, brikora::ExecutablePath());
  if (options.assetDir.empty()) {
    if (!assetDirOption.empty()) {
      std::fprintf(stderr, "error: the asset folder %s is not a folder\n", assetDirOption.c_str());
    } else {
      std::fprintf(stderr,
                   "error: cannot find the game's assets (assets beside the program, or "
                   "../share/brikora/assets); name them with --asset-dir\n");
    }
    return kExitFailure;
  }
  options.dataDir = dataDir.empty() ? brikora::DefaultDataDir() : dataDir;
  // True when --seed was on the command line, whatever its value; otherwise the launch options
  // keep their own default.
  if (*seedOption) options.seed = seed;
  if (!clockText.empty()) {
    long long ticks = 0;
    if (!brikora::ParseIsoLocal(clockText, ticks)) {
      std::fprintf(stderr, "error: --clock wants a local time YYYY-MM-DDTHH:MM:SS, not %s\n",
                   clockText.c_str());
      return kExitUsage;
    }
    options.clockStart = platform::DateTime(ticks, platform::DateTimeKind::Local);
  }
  {
    // Loaded ahead of the import as well, because ImportSave is handed these same launch options.
    auto content = std::make_shared<brikora::GameContent>();
    if (auto error = brikora::LoadGameContent(options.assetDir, *content)) {
      std::fprintf(stderr, "error: %s/%s\n", options.assetDir.c_str(), error->Text().c_str());
      return kExitFailure;
    }
    options.content = std::move(content);
  }
  if (!importPath.empty()) {
    // The check's own lines are no part of the game's log: the one line below says it all.
    engine::Log quiet(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
    brikora::SettingsSources sources;
    sources.configDir = brikora::DefaultConfigDir();
    sources.configFile = configPath;
    sources.overrides = overrides;
    // The import loads the settings itself, from the same sources as a played game, because it
    // returns before the game's own load further down.
    brikora::SettingsLoad loaded = brikora::LoadSettings(sources, quiet);
    if (loaded.exitStatus != 0) {
      std::fprintf(stderr, "error: %s\n", loaded.error.c_str());
      return loaded.exitStatus;
    }
    options.settings = std::move(loaded.settings);
    // The import makes the folder itself, once the file has passed its checks.
    const brikora::SaveTransferResult result = brikora::ImportSave(options, importPath);
    std::fprintf(result.status == 0 ? stdout : stderr, "%s%s\n",
                 result.status == 0 ? "" : "error: ", result.message.c_str());
    // An import leaves here, before the game takes its lock on the data folder or sets up
    // brikora.log.
    return result.status;
  }
  // The messages below read errno, so nothing that may change it can come between this call and
  // them.
  if (!brikora::EnsureDirectory(options.dataDir)) {
    // A folder named on the command line must work; the default one may be broken on the
    // player's machine, and the game still runs (its store then says progress is not saved).
    if (!dataDir.empty()) {
      std::fprintf(stderr, "error: cannot create the data directory %s: %s\n", options.dataDir.c_str(),
                   std::strerror(errno));
      return kExitFailure;
    }
    std::fprintf(stderr, "warning: cannot create the data directory %s: %s; nothing will be saved\n",
                 options.dataDir.c_str(), std::strerror(errno));
  }

  // Held for the whole run: an import waits for the game to quit, and the game for an import to end.
  const brikora::DataDirLock dataDirLock =
      brikora::DataDirLock::ForGame(options.dataDir, [](const std::string& dir) {
        std::fprintf(stderr, "waiting for a save import into %s to end\n", dir.c_str());
      });

  // Set up only after the lock is held, so a game waiting for an import has not yet started its
  // log in that folder.
  engine::Log::Options logOptions;
  logOptions.filePath = options.dataDir + "/brikora.log";
  logOptions.capture = !scriptPath.empty();  // the script's dump reports the lines
  // Declared before the scene, which is given a reference to it: locals are destroyed in reverse
  // order, so the log outlives the scene.
  engine::Log log(logOptions);

  brikora::SettingsSources settingsSources;
  settingsSources.configDir = brikora::DefaultConfigDir();
  settingsSources.configFile = configPath;
  settingsSources.overrides = overrides;
  brikora::SettingsLoad settings = brikora::LoadSettings(settingsSources, log);
  if (settings.exitStatus != 0) {
    std::fprintf(stderr, "error: %s\n", settings.error.c_str());
    return settings.exitStatus;
  }
  options.settings = std::move(settings.settings);

  auto scene = std::make_unique<engine::Scene>(log);
  brikora::AddCoreServices(*scene, options);
  // The store exists only once the core services are added, so this test cannot come earlier. It
  // applies just to a folder the user named; with the default one the game goes on without saving.
  if (!dataDir.empty() && !scene->Service<engine::PrefStore>().Saves()) {
    std::fprintf(stderr, "error: the data directory %s cannot be used to save the game\n",
                 options.dataDir.c_str());
    return kExitFailure;
  }

  if (headless) {
    // No window is passed here. In both modes the engine services are added before the scene is
    // built.
    brikora::AddEngineServices(*scene, options, nullptr);
    brikora::BuildGameScene(*scene);
    int status = 0;
    if (!scriptPath.empty()) {
      brikora::ScriptDriver driver(*scene, std::cout, std::cerr);
      if (scriptPath == "-") {
        status = driver.Run(std::cin);
      } else {
        std::ifstream file(scriptPath);
        if (!file) {
          std::fprintf(stderr, "error: cannot read the script %s\n", scriptPath.c_str());
          status = kExitFailure;
        } else {
          status = driver.Run(file);
        }
      }
    } else {
      // Without --seconds a headless run gets 0 seconds; with "--seconds 2" it covers 240 frames
      // of 1/120 s.
      status = engine::RunHeadless(*scene, seconds < 0 ? 0.0 : seconds);
    }
    scene.reset();
    return status;
  }

  if (!engine::Window::InitVideo()) {
    log.Errorf("Cannot start SDL: {}", SDL_GetError());
    return kExitFailure;
  }
  // Starts as a failure, so a window that does not open still passes through the cleanup below and
  // ends with status 1.
  int status = kExitFailure;
  {
    std::unique_ptr<engine::Window> window = engine::Window::Open(engine::Window::Options{}, log);
    if (window) {
      // Taken before the move, which leaves the pointer null; the window itself lives on in the
      // scene, so the reference stays good until the scene is reset.
      engine::Window& windowRef = *window;
      scene->AddService(std::move(window));
      brikora::AddEngineServices(*scene, options, &windowRef);
      brikora::BuildGameScene(*scene);
      status = engine::RunWindowed(*scene, windowRef, seconds);
      // Must come before the scene is reset, as the renderer is one of its services. A screenshot
      // that cannot be saved turns even a good run into a failure.
      if (!screenshotPath.empty() && !scene->Service<engine::Renderer>().Screenshot(screenshotPath)) {
        status = kExitFailure;
      }
    }
    // The scene owns the window, so it has to go before SDL_Quit; left to the end of the function,
    // the window would be destroyed after SDL had shut down.
    scene.reset();
  }
  SDL_Quit();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // An exception that escapes Run becomes a one-line error and status 1 instead of ending the
  // program abruptly.
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error: %s\n", error.what());
    return kExitFailure;
  }
}
