#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Settings.h"
#include "platform/DateTime.h"

namespace engine {
class Scene;
}

namespace brikora {

struct GameContent;

struct LaunchOptions {
  bool headless = false;
  std::string dataDir;                           // where the store and the log live
  std::optional<std::uint64_t> seed;             // random source seed; none: from the device
  std::optional<platform::DateTime> clockStart;  // a fake device clock from there; none: the real one
  Settings settings;                             // the scene's Settings service
  std::string assetDir;                          // the AssetDir service; empty: none
  // The game's content; none: read from assetDir (which must then hold it).
  std::shared_ptr<const GameContent> content;
};

// The data directory of the game: $XDG_DATA_HOME/brikora, else ~/.local/share/brikora.
std::string DefaultDataDir();
// The game's executable, for finding the assets beside it; empty when it cannot be told.
std::string ExecutablePath();
// The asset folder of this run: `explicitDir` when given (empty when it is not a folder), else
// the first folder of "assets" beside the executable and "../share/brikora/assets" from it
// (empty when neither is).
std::string FindAssetDir(const std::string& explicitDir, const std::string& executablePath);

// Creates the directory and its parents (mode 0700). False with errno set on failure.
bool EnsureDirectory(const std::string& path);

// Services every scene of the game has, headless or not: clock, random source, app control,
// settings, store, asset folder.
void AddCoreServices(engine::Scene& scene, const LaunchOptions& options);
}  // namespace brikora
