/*
 * Puts log levels into words and turns each attribution call into one line of the engine's log,
 * keeping no state of its own.
 */
#include "platform/Attribution.h"

#include "engine/log/Log.h"

namespace platform {

std::string_view ToString(Attribution::LogLevel level) {
  switch (level) {
    case Attribution::LogLevel::Verbose:
      return "verbose";
    case Attribution::LogLevel::Debug:
      return "debug";
    case Attribution::LogLevel::Info:
      return "info";
    case Attribution::LogLevel::Warning:
      return "warning";
    case Attribution::LogLevel::Error:
      return "error";
  }
  // Reached only by a value cast from outside the enumerators; with no default case, compilers can
  // warn when a new level is not handled.
  return "unknown";
}

void DesktopAttribution::SetAppId(std::string_view appId) { m_log.Infof("Attribution app id: {}", appId); }

void DesktopAttribution::SetLogLevel(LogLevel level) {
  m_log.Infof("Attribution log level: {}", ToString(level));
}

void DesktopAttribution::StartTracking() { m_log.Info("Attribution tracking started"); }

}  // namespace platform
