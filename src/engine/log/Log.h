#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace spdlog {
class logger;
}

namespace engine {

// The debug log: plain lines, to stderr and optionally to a file; tests capture the lines.
// Not a global: each application (or test) owns one and hands it to its scene.
class Log {
 public:
  // Captured lines kept for TakeCaptured; past this the older half is forgotten.
  static constexpr std::size_t kCaptureLimit = 4096;

  struct Options {
    bool toStderr = true;
    std::string filePath;  // empty: no file
    bool capture = false;  // keep lines in memory for TakeCaptured()
  };

  Log();  // stderr only
  explicit Log(const Options& options);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view line);
  void Warn(std::string_view line);
  void Error(std::string_view line);

  template <class... A>
  void Infof(fmt::format_string<A...> format, A&&... args) {
    Info(fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  void Warnf(fmt::format_string<A...> format, A&&... args) {
    Warn(fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  void Errorf(fmt::format_string<A...> format, A&&... args) {
    Error(fmt::format(format, std::forward<A>(args)...));
  }

  void SetStderr(bool on);
  void SetCapture(bool on);
  // Captured lines since the last call.
  std::vector<std::string> TakeCaptured();
  // Captured lines, kept.
  const std::vector<std::string>& Captured() const { return m_captured; }
  bool Contains(std::string_view fragment) const;

 private:
  void Write(int level, std::string_view line);

  std::shared_ptr<spdlog::logger> m_stderr;
  std::shared_ptr<spdlog::logger> m_file;
  bool m_toStderr = true;
  bool m_capture = false;
  std::vector<std::string> m_captured;
};

}  // namespace engine
