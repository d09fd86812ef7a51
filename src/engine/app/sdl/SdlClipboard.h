#pragma once

#include "engine/app/Clipboard.h"

namespace engine {

class Log;

// The desktop's clipboard through SDL's video subsystem (started with the window).
class SdlClipboard final : public Clipboard {
 public:
  explicit SdlClipboard(Log& log) : m_log(log) {}
  bool SetText(std::string_view text) override;

 private:
  Log& m_log;
};

}  // namespace engine
