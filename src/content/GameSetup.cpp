/*
 * Settles where a run keeps its data and finds its assets, then fills a scene with the services
 * chosen by LaunchOptions. The path helpers work without a scene, and an empty string is how they
 * report that nothing was found. AddCoreServices does not call them: it takes the folders as given
 * in the options and uses substitutes, such as an in-memory store or a fake clock, where the
 * options ask for them.
 */
#include "content/GameSetup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "content/GameContent.h"
#include "core/Settings.h"
#include "engine/app/AppControl.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace brikora {

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over and HOME is tried instead; "/data" gives
  // "/data/brikora".
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/brikora";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/brikora";
  return ".brikora";
}

std::string ExecutablePath() {
  std::error_code error;
  // The error_code overload reports a failed read without throwing, and the empty result makes
  // FindAssetDir skip its search.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

std::string FindAssetDir(const std::string& explicitDir, const std::string& executablePath) {
  std::error_code error;
  const auto isFolder = [&error](const std::filesystem::path& path) {
    return std::filesystem::is_directory(path, error);
  };
  // A given folder that does not exist ends the search here; there is no fallback to the folders
  // near the executable.
  if (!explicitDir.empty()) {
    return isFolder(explicitDir) ? std::filesystem::absolute(explicitDir, error).lexically_normal().string()
                                 : std::string();
  }
  if (executablePath.empty()) return {};
  const std::filesystem::path bin = std::filesystem::path(executablePath).parent_path();
  // For /opt/game/bin/brikora this tries /opt/game/bin/assets, then /opt/game/share/brikora/assets
  // once the ".." is folded away.
  for (const std::filesystem::path& candidate :
       {bin / "assets", bin / ".." / "share" / "brikora" / "assets"}) {
    if (isFolder(candidate)) return candidate.lexically_normal().string();
  }
  return {};
}

bool EnsureDirectory(const std::string& path) {
  if (path.empty()) return false;
  // Starting at 1 keeps the leading slash from giving an empty prefix: "/a/b" creates "/a", then
  // "/a/b".
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    const std::string prefix = path.substr(0, i);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // EEXIST is also what mkdir reports for a plain file, so the last component is checked to be a
  // directory.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void AddCoreServices(engine::Scene& scene, const LaunchOptions& options) {
  scene.AddService(std::make_unique<engine::AppControl>(options.headless, options.dataDir));
  scene.AddService(std::make_unique<Settings>(options.settings));
  if (!options.assetDir.empty()) scene.AddService(std::make_unique<engine::AssetDir>(options.assetDir));
  // Content handed in wins over the folder, which is then not read for it.
  if (options.content) {
    AddContentServices(scene, *options.content);
  } else if (!options.assetDir.empty()) {
    GameContent content;
    if (auto error = LoadGameContent(options.assetDir, content)) {
      // main reads the content first and stops on an error; reaching this is a caller's mistake.
      scene.GetLog().Error(error->Text());
      throw std::runtime_error(error->Text());
    }
    AddContentServices(scene, content);
  }
  if (options.dataDir.empty()) {
    scene.AddService<engine::PrefStore>(std::make_unique<engine::MemoryPrefStore>());
  } else {
    scene.AddService<engine::PrefStore>(
        engine::SqlitePrefStore::OpenOrMemory(options.dataDir + "/prefs.db", scene.GetLog()));
  }
  // Both branches name platform::Clock as the service type, so users ask for the clock the same
  // way whether it is fake or real.
  if (options.clockStart) {
    scene.AddService<platform::Clock>(std::make_unique<platform::FakeClock>(*options.clockStart));
  } else {
    scene.AddService<platform::Clock>(std::make_unique<platform::SystemClock>());
  }
  if (options.seed) {
    scene.AddService(std::make_unique<platform::Random>(*options.seed));
  } else {
    scene.AddService(std::make_unique<platform::Random>());
  }
}

}  // namespace brikora
