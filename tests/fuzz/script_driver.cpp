// The automation driver's script lines, run on the game's real headless scene (built once, kept
// from input to input). Lines that would run long (more than a fifth of a second of frames in
// all, real-time waits, quit, back) are left out, so that every input runs fast. A refused line's
// error must be one line of valid UTF-8 without control characters; every dump and inspect line
// must be JSON.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "content/ScriptDriver.h"
#include "core/GameManager.h"
#include "core/Settings.h"
#include "engine/log/Log.h"
#include "engine/log/LogText.h"
#include "engine/scene/Scene.h"
#include "platform/DateTime.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "script driver: %s: %s\n", what, engine::Excerpt(detail, 400).c_str());
  std::abort();
}

engine::Log& QuietLog() {
  static engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  return log;
}

std::unique_ptr<engine::Scene> BuildScene() {
  auto made = std::make_unique<engine::Scene>(QuietLog());
  brikora::LaunchOptions options;
  options.headless = true;
  options.seed = 5;
  options.assetDir = BRIKORA_SOURCE_DIR "/assets";
  options.clockStart = *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
  brikora::AddCoreServices(*made, options);
  // Nothing to reach on the network: no frame waits on it.
  auto& settings = made->Service<brikora::Settings>();
  settings.gamesServerUrl.clear();
  settings.timeServerHost = "127.0.0.1";
  settings.timeServerPort = 9;
  brikora::AddEngineServices(*made, options, nullptr);
  brikora::BuildGameScene(*made);
  return made;
}

// The scene, kept from input to input; built again after the game quit by itself (two presses
// of back, a quit button).
std::unique_ptr<engine::Scene>& GameScene() {
  static std::unique_ptr<engine::Scene> scene = BuildScene();
  return scene;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(line)};
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// Seconds of frames (or of real time) the line may take, as far as a quick look tells; a
// negative value for a line left out whatever its time.
double Cost(const std::vector<std::string>& words) {
  if (words.empty()) return 0;
  const std::string& command = words[0];
  if (command == "quit" || command == "wait-time-query") return -1;
  // Back twice within two seconds quits, and the scene would have to be built again.
  if (command == "key" && words.size() == 2 && words[1] == "back") return -1;
  std::size_t timeArg = 0;
  if (command == "advance" || command == "wait-network") timeArg = 1;
  if (command == "hold") timeArg = 2;
  if (command == "drag") {
    if (words.size() == 5) return 0.3;
    timeArg = 5;
  }
  if (timeArg == 0 || words.size() <= timeArg) return 0;
  const double seconds = std::strtod(words[timeArg].c_str(), nullptr);
  return std::isfinite(seconds) ? std::fabs(seconds) : 0;
}

bool CleanLine(std::string_view text) {
  if (text.empty() || engine::ValidUtf8(text) != text) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<engine::Scene>& scene = GameScene();
  std::ostringstream out;
  std::ostringstream errors;
  auto driver = std::make_unique<brikora::ScriptDriver>(*scene, out, errors);
  std::string_view script(reinterpret_cast<const char*>(data), size);
  if (script.starts_with("\xEF\xBB\xBF")) script.remove_prefix(3);
  double budget = 0.2;
  bool background = false;
  std::size_t start = 0;
  for (int lines = 0; start <= script.size() && lines < 64; ++lines) {
    const std::size_t end = std::min(script.find('\n', start), script.size());
    const std::string_view line = script.substr(start, end - start);
    start = end + 1;
    const std::vector<std::string> words = Words(line);
    const double cost = Cost(words);
    if (cost < 0 || cost > budget) continue;
    budget -= cost;
    if (!words.empty() && words[0] == "background") background = true;
    if (const auto error = driver->Execute(line)) {
      if (!CleanLine(*error)) Fail("an error that is no clean line", *error);
    }
    if (driver->HasQuit()) {
      driver.reset();
      scene.reset();
      brikora::GameManager::Current = nullptr;
      scene = BuildScene();
      driver = std::make_unique<brikora::ScriptDriver>(*scene, out, errors);
      background = false;
    }
  }
  if (background) (void)driver->Execute("foreground");
  std::istringstream dumped(out.str());
  for (std::string line; std::getline(dumped, line);) {
    if (!nlohmann::json::accept(line)) Fail("a dump or inspect line is no JSON", line);
  }
  return 0;
}
