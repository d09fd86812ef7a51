#pragma once

#include <string_view>

namespace engine {
class Log;
}

namespace platform {

// The install-attribution SDK: configured and started once at start-up. A scene service:
// scene.FindService<platform::Attribution>().
class Attribution {
 public:
  enum class LogLevel { Verbose, Debug, Info, Warning, Error };

  virtual ~Attribution() = default;
  // The application's identifier with the attribution service.
  virtual void SetAppId(std::string_view appId) = 0;
  virtual void SetLogLevel(LogLevel level) = 0;
  virtual void StartTracking() = 0;
};

std::string_view ToString(Attribution::LogLevel level);

// Desktops have nothing to attribute: each call is a log line.
class DesktopAttribution final : public Attribution {
 public:
  explicit DesktopAttribution(engine::Log& log) : m_log(log) {}
  void SetAppId(std::string_view appId) override;
  void SetLogLevel(LogLevel level) override;
  void StartTracking() override;

 private:
  engine::Log& m_log;
};

}  // namespace platform
