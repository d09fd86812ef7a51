#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The system's clipboard, for text the player pastes elsewhere (a shared score). A scene
// service: the window's backend on a desktop, a recording one headless.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's text. False when the system refused it (the reason is logged).
  virtual bool SetText(std::string_view text) = 0;
};

// Keeps the last text instead of reaching a system clipboard: headless runs and tests.
class RecordingClipboard final : public Clipboard {
 public:
  bool SetText(std::string_view text) override {
    m_text = std::string(text);
    return true;
  }
  // The last text set, or none.
  const std::optional<std::string>& Text() const { return m_text; }

 private:
  std::optional<std::string> m_text;
};

}  // namespace engine
