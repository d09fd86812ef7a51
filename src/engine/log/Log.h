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
//
// Every line is made valid UTF-8 (see ValidUtf8 in LogText.h), line breaks inside it become
// spaces, and a line longer than kLineLimit bytes is cut, so whatever a caller passes, the log
// stays one readable line per call and any JSON writer can take its lines. Outside text inside a
// line should still be passed through Quote() so that it is short and clearly delimited.
//
// The file is created readable by the owner only (mode 0600, whatever the umask) and appended
// to; when a line would take it past `rotateBytes`, it is renamed to "<file>.1" (replacing the
// older one) and a new file starts, so the log never takes more than about twice that.
class Log {
 public:
  // Captured lines kept for TakeCaptured; past this the older half is forgotten.
  static constexpr std::size_t kCaptureLimit = 4096;
  static constexpr std::size_t kLineLimit = std::size_t{16} * 1024;
  static constexpr std::size_t kRotateBytes = std::size_t{1024} * 1024;

  struct Options {
    bool toStderr = true;
    std::string filePath;  // empty: no file
    bool capture = false;  // keep lines in memory for TakeCaptured()
    std::size_t rotateBytes = kRotateBytes;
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
