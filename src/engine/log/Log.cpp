#include "engine/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <spdlog/details/null_mutex.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "engine/log/LogText.h"

namespace engine {
namespace {

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sink_ptr sink) {
  auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
  logger->set_pattern("%v");
  logger->set_level(spdlog::level::trace);
  logger->flush_on(spdlog::level::trace);
  return logger;
}

// The log file: private from its first byte, unbuffered appends, rotated by size. spdlog's own
// file sinks create files with the umask's mode, hence this one.
class PrivateRotatingFileSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  PrivateRotatingFileSink(std::string path, std::size_t rotateBytes)
      : m_path(std::move(path)), m_rotateBytes(rotateBytes) {}
  ~PrivateRotatingFileSink() override { Close(); }
  PrivateRotatingFileSink(const PrivateRotatingFileSink&) = delete;
  PrivateRotatingFileSink& operator=(const PrivateRotatingFileSink&) = delete;

  // Empty on success, else the reason.
  std::string Open() {
    Close();
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) return std::strerror(errno);
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      Close();
      return "not a regular file";
    }
    // A file left by an older run may have been created with a wider mode.
    if ((info.st_mode & 0777) != 0600) ::fchmod(m_fd, 0600);
    m_size = static_cast<std::size_t>(info.st_size);
    return {};
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (m_fd >= 0 && m_size > 0 && m_size + line.size() > m_rotateBytes) Rotate();
    if (m_fd < 0) return;
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      const ssize_t written = ::write(m_fd, data, left);
      if (written < 0 && errno == EINTR) continue;
      // A full disk or a lost file must not stop the game; the line is dropped.
      if (written <= 0) break;
      data += written;
      left -= static_cast<std::size_t>(written);
      m_size += static_cast<std::size_t>(written);
    }
  }
  void flush_() override {}

 private:
  void Rotate() {
    Close();
    const std::string old = m_path + ".1";
    std::rename(m_path.c_str(), old.c_str());
    if (!Open().empty()) Close();
  }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

  std::string m_path;
  std::size_t m_rotateBytes;
  int m_fd = -1;
  std::size_t m_size = 0;
};

// One line, valid UTF-8, no line break inside, at most kLineLimit bytes.
std::string CleanLine(std::string_view line) {
  std::string clean = ValidUtf8(line.substr(0, std::min(line.size(), Log::kLineLimit)));
  for (char& c : clean) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (line.size() > Log::kLineLimit) {
    // The cut may have split a character: ValidUtf8 turned its head into one U+FFFD.
    clean += fmt::format("... ({} bytes)", line.size());
  }
  return clean;
}

}  // namespace

Log::Log() : Log(Options{}) {}

Log::Log(const Options& options) : m_toStderr(options.toStderr), m_capture(options.capture) {
  // Loggers are built directly, never registered: spdlog's registry is process-global.
  m_stderr = MakeLogger("stderr", std::make_shared<spdlog::sinks::stderr_sink_st>());
  if (!options.filePath.empty()) {
    auto sink = std::make_shared<PrivateRotatingFileSink>(options.filePath, options.rotateBytes);
    const std::string error = sink->Open();
    if (error.empty()) {
      m_file = MakeLogger("file", std::move(sink));
    } else {
      Warn(fmt::format("Cannot open log file {}: {}", Quote(options.filePath), error));
    }
  }
}

Log::~Log() = default;

void Log::Info(std::string_view line) { Write(spdlog::level::info, line); }
void Log::Warn(std::string_view line) { Write(spdlog::level::warn, line); }
void Log::Error(std::string_view line) { Write(spdlog::level::err, line); }

void Log::Write(int level, std::string_view line) {
  const auto lvl = static_cast<spdlog::level::level_enum>(level);
  const std::string clean = CleanLine(line);
  if (m_toStderr) m_stderr->log(lvl, "{}", clean);
  if (m_file) m_file->log(lvl, "{}", clean);
  if (m_capture) {
    // Nobody may collect for hours: the oldest half goes rather than growing without bound.
    if (m_captured.size() >= kCaptureLimit) {
      m_captured.erase(m_captured.begin(), m_captured.begin() + kCaptureLimit / 2);
    }
    m_captured.push_back(clean);
  }
}

void Log::SetStderr(bool on) { m_toStderr = on; }
void Log::SetCapture(bool on) { m_capture = on; }

std::vector<std::string> Log::TakeCaptured() {
  std::vector<std::string> lines;
  lines.swap(m_captured);
  return lines;
}

bool Log::Contains(std::string_view fragment) const {
  for (const auto& line : m_captured) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
