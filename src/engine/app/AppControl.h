#pragma once

#include <string>

namespace engine {

// What components may ask of the running application. Added to every scene by the runner.
class AppControl {
 public:
  explicit AppControl(bool headless, std::string dataDir = {})
      : m_headless(headless), m_dataDir(std::move(dataDir)) {}

  // Ends the loop after the current frame; components get OnApplicationQuit first.
  void RequestQuit() { m_quitRequested = true; }
  bool QuitRequested() const { return m_quitRequested; }
  bool Headless() const { return m_headless; }
  const std::string& DataDir() const { return m_dataDir; }

 private:
  bool m_headless;
  std::string m_dataDir;
  bool m_quitRequested = false;
};

}  // namespace engine
