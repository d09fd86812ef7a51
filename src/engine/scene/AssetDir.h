#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The folder the game's data files are read from, found once at start. A scene service:
// scene.Service<engine::AssetDir>().
class AssetDir {
 public:
  explicit AssetDir(std::string root) : m_root(std::move(root)) {}

  const std::string& Root() const { return m_root; }
  // The path of `relative` (e.g. "ui/InGameCanvas.xml") inside the folder.
  std::string Path(std::string_view relative) const { return m_root + "/" + std::string(relative); }

 private:
  std::string m_root;
};

}  // namespace engine
