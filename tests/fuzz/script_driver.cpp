// The automation driver's script lines, run on the game's real headless scene. Building the scene
// takes about a second under the sanitizers, so one scene serves many inputs (a new one after
// kInputsPerScene inputs, or when the game quit by itself); the lines run on it since it was built
// are kept in a replay file beside the findings (<artifact prefix>replay-<pid>, removed at a
// normal end). A finding that needs the inputs before it is had again with
// BRIKORA_FUZZ_REPLAY=FILE: the target first runs the inputs of that file in order on a new scene.
// The gift screen's time query is the one part that runs in real time: how many frames it takes
// to fail can differ from run to run.
// Lines that would run long (more than a fifth of a second of frames in all, real-time waits,
// quit, back) are left out, so that every input runs fast. A refused line's error must be one
// line of valid UTF-8 without control characters; every dump and inspect line must be JSON.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "content/ScriptDriver.h"
#include "core/GameManager.h"
#include "core/Settings.h"
#include "engine/log/Log.h"
#include "engine/log/LogText.h"
#include "engine/scene/Scene.h"
#include "platform/DateTime.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "script driver: %s: %s\n", what, engine::Excerpt(detail, 400).c_str());
  std::abort();
}

engine::Log& QuietLog() {
  static engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  return log;
}

std::unique_ptr<engine::Scene> BuildScene() {
  auto made = std::make_unique<engine::Scene>(QuietLog());
  brikora::LaunchOptions options;
  options.headless = true;
  options.seed = 5;
  options.assetDir = BRIKORA_SOURCE_DIR "/assets";
  options.clockStart = *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
  brikora::AddCoreServices(*made, options);
  // Nothing to reach on the network: no frame waits on it.
  auto& settings = made->Service<brikora::Settings>();
  settings.gamesServerUrl.clear();
  settings.timeServerHost = "127.0.0.1";
  settings.timeServerPort = 9;
  brikora::AddEngineServices(*made, options, nullptr);
  brikora::BuildGameScene(*made);
  return made;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(line)};
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// Seconds of frames (or of real time) the line may take, as far as a quick look tells; a
// negative value for a line left out whatever its time.
double Cost(const std::vector<std::string>& words) {
  if (words.empty()) return 0;
  const std::string& command = words[0];
  if (command == "quit" || command == "wait-time-query") return -1;
  // Back twice within two seconds quits, and the scene would have to be built again.
  if (command == "key" && words.size() == 2 && words[1] == "back") return -1;
  std::size_t timeArg = 0;
  if (command == "advance" || command == "wait-network") timeArg = 1;
  if (command == "hold") timeArg = 2;
  if (command == "drag") {
    if (words.size() == 5) return 0.3;
    timeArg = 5;
  }
  if (timeArg == 0 || words.size() <= timeArg) return 0;
  const double seconds = std::strtod(words[timeArg].c_str(), nullptr);
  return std::isfinite(seconds) ? std::fabs(seconds) : 0;
}

bool CleanLine(std::string_view text) {
  if (text.empty() || engine::ValidUtf8(text) != text) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

constexpr int kInputsPerScene = 20000;
constexpr std::string_view kReplayMark = "#replay\n";
constexpr std::string_view kSegmentMark = "#input ";

// The scene and the replay file of the lines run on it.
class Session {
 public:
  void SetReplayPath(std::string path) { m_replayPath = std::move(path); }

  // Runs one input's lines as a script on the scene; `stripMark` skips a byte-order mark first.
  void RunInput(std::string_view script, bool stripMark) {
    if (!m_scene || m_inputs >= kInputsPerScene) Rebuild();
    ++m_inputs;
    if (stripMark && script.starts_with("\xEF\xBB\xBF")) script.remove_prefix(3);
    std::vector<std::string_view> lines;
    double budget = 0.2;
    std::size_t start = 0;
    for (int count = 0; start <= script.size() && count < 64; ++count) {
      const std::size_t end = std::min(script.find('\n', start), script.size());
      const std::string_view line = script.substr(start, end - start);
      start = end + 1;
      const double cost = Cost(Words(line));
      if (cost < 0 || cost > budget) continue;
      budget -= cost;
      lines.push_back(line);
    }
    Record(lines, 0);
    std::ostringstream out;
    std::ostringstream errors;
    auto driver = std::make_unique<brikora::ScriptDriver>(*m_scene, out, errors);
    bool background = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::vector<std::string> words = Words(lines[i]);
      if (!words.empty() && words[0] == "background") background = true;
      if (const auto error = driver->Execute(lines[i])) {
        if (!CleanLine(*error)) Fail("an error that is no clean line", *error);
      }
      if (driver->HasQuit()) {
        // The game quit by itself (a quit button): the rest runs on a new scene, as its own entry.
        driver.reset();
        Rebuild();
        m_inputs = 1;
        Record(lines, i + 1);
        driver = std::make_unique<brikora::ScriptDriver>(*m_scene, out, errors);
        background = false;
      }
    }
    if (background) (void)driver->Execute("foreground");
    std::istringstream dumped(out.str());
    for (std::string line; std::getline(dumped, line);) {
      if (!nlohmann::json::accept(line)) Fail("a dump or inspect line is no JSON", line);
    }
  }

  // A replay file: its inputs in order, on a new scene.
  void Replay(std::string_view file) {
    Rebuild();
    if (!file.starts_with(kReplayMark)) Fail("no replay file", file.substr(0, 40));
    file.remove_prefix(kReplayMark.size());
    while (file.starts_with(kSegmentMark)) {
      file.remove_prefix(kSegmentMark.size());
      const std::size_t newline = file.find('\n');
      std::size_t size = 0;
      const auto parsed = std::from_chars(file.data(), file.data() + std::min(newline, file.size()), size);
      if (newline == std::string_view::npos || parsed.ec != std::errc() || size > file.size() - newline - 1) {
        return;
      }
      RunInput(file.substr(newline + 1, size), false);
      file.remove_prefix(std::min(file.size(), newline + 1 + size + 1));
    }
  }

  void RemoveReplayFile() {
    if (m_replayFd >= 0) ::close(m_replayFd);
    m_replayFd = -1;
    if (!m_replayPath.empty()) ::unlink(m_replayPath.c_str());
  }

 private:
  void Rebuild() {
    m_scene.reset();
    brikora::GameManager::Current = nullptr;
    m_scene = BuildScene();
    m_inputs = 0;
    if (m_replayPath.empty()) return;
    if (m_replayFd < 0) {
      m_replayFd = ::open(m_replayPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (m_replayFd < 0 || ::ftruncate(m_replayFd, 0) != 0 || ::lseek(m_replayFd, 0, SEEK_SET) != 0) return;
    Write(kReplayMark);
  }

  // The lines from `first` on as one entry of the replay file, written before they run.
  void Record(const std::vector<std::string_view>& lines, std::size_t first) {
    if (m_replayFd < 0) return;
    std::string entry;
    for (std::size_t i = first; i < lines.size(); ++i) {
      if (i > first) entry += '\n';
      entry += lines[i];
    }
    std::string framed = std::string(kSegmentMark) + std::to_string(entry.size()) + "\n";
    framed += entry;
    framed += '\n';
    Write(framed);
  }

  void Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = ::write(m_replayFd, bytes.data(), bytes.size());
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  std::unique_ptr<engine::Scene> m_scene;
  int m_inputs = 0;
  std::string m_replayPath;
  int m_replayFd = -1;
};

Session& TheSession() {
  static Session session;
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string prefix;
  bool leaksAsked = false;
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = (*argv)[i];
    if (arg.starts_with("-artifact_prefix=")) {
      prefix = arg.substr(std::string_view("-artifact_prefix=").size());
    }
    if (arg.starts_with("-detect_leaks=")) leaksAsked = true;
  }
  TheSession().SetReplayPath(prefix + "replay-" + std::to_string(::getpid()));
  std::atexit([] { TheSession().RemoveReplayFile(); });
  if (const char* replay = std::getenv("BRIKORA_FUZZ_REPLAY")) {
    std::ifstream in(replay, std::ios::binary);
    if (!in) Fail("cannot read the replay file", replay);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TheSession().Replay(file);
  }
  if (!leaksAsked) {
    // Inputs share the scene, so most end with more blocks than they began with: the leak check
    // after each would run it twice and scan the whole heap, a third of the time. Leaks are still
    // found by the check at the end of the run.
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static std::string noLeakCheck = "-detect_leaks=0";
    args.push_back(noLeakCheck.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TheSession().RunInput(std::string_view(reinterpret_cast<const char*>(data), size), true);
  return 0;
}
