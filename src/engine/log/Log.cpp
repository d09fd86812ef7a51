#include "engine/log/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace engine {
namespace {

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sink_ptr sink) {
  auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
  logger->set_pattern("%v");
  logger->set_level(spdlog::level::trace);
  logger->flush_on(spdlog::level::trace);
  return logger;
}

}  // namespace

Log::Log() : Log(Options{}) {}

Log::Log(const Options& options) : m_toStderr(options.toStderr), m_capture(options.capture) {
  // Loggers are built directly, never registered: spdlog's registry is process-global.
  m_stderr = MakeLogger("stderr", std::make_shared<spdlog::sinks::stderr_sink_st>());
  if (!options.filePath.empty()) {
    try {
      m_file = MakeLogger("file", std::make_shared<spdlog::sinks::basic_file_sink_st>(options.filePath));
    } catch (const std::exception& e) {
      Warn(fmt::format("Cannot open log file {}: {}", options.filePath, e.what()));
    }
  }
}

Log::~Log() = default;

void Log::Info(std::string_view line) { Write(spdlog::level::info, line); }
void Log::Warn(std::string_view line) { Write(spdlog::level::warn, line); }
void Log::Error(std::string_view line) { Write(spdlog::level::err, line); }

void Log::Write(int level, std::string_view line) {
  const auto lvl = static_cast<spdlog::level::level_enum>(level);
  if (m_toStderr) m_stderr->log(lvl, "{}", line);
  if (m_file) m_file->log(lvl, "{}", line);
  if (m_capture) {
    // Nobody may collect for hours: the oldest half goes rather than growing without bound.
    if (m_captured.size() >= kCaptureLimit)
      m_captured.erase(m_captured.begin(), m_captured.begin() + kCaptureLimit / 2);
    m_captured.emplace_back(line);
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
