/*
 * Checks the options, then plays the simulation in one of two roles. As the parent it starts this
 * program once per policy with hidden worker options, polls the pipes for progress and summary
 * lines, then merges the workers' part files into the CSV, the chart and one closing line. As a
 * worker it plays a single policy, with rows going to its part file and standard output kept for
 * the lines the parent parses. Run puts Check before both roles, because Check also fills the
 * policy list, the plot size and the asset folder they use.
 */
#include "sim/SimulateCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "content/GameSetup.h"
#include "content/ScriptDriver.h"
#include "economy/EconomyManager.h"
#include "sim/AbsenceSchedule.h"
#include "sim/Chart.h"
#include "sim/Policy.h"
#include "sim/SimSession.h"

namespace brikora::sim {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Ten years: far past anything the economy's pacing needs, well inside every counter.
constexpr double kMostHours = 87600.0;
constexpr int kMostTaps = 60;  // a touch lasts a frame, and a frame is 1/120 s
constexpr int kSmallestPlot = 200;
constexpr int kLargestPlot = 8000;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return status;
}

// Keeps empty items so that Check sees them as names: "a,,b" gives three items. An empty text
// gives an empty list.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) items.push_back(item);
  // getline yields nothing after a final comma, so "greedy," would otherwise pass as the single
  // item "greedy".
  if (!text.empty() && text.back() == ',') items.emplace_back();
  return items;
}

// Whether `path` can be written, without changing it: an existing file is opened for writing
// and left as it is; a missing one is created and removed again.
bool CanWrite(const std::string& path, std::string& reason) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    reason = "it is a folder";
    return false;
  }
  // Must be asked before the open, which creates a missing file; afterwards the two cases look the
  // same and a user's own file could be unlinked.
  const bool existed = std::filesystem::exists(path, ec);
  // There is no O_TRUNC here, which is what keeps an existing file's contents.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  if (!existed) ::unlink(path.c_str());
  return true;
}

// The rounded value picks the form, so 59.7 prints as "1m00s" and not "59.7s". From an hour up the
// seconds are dropped: 3725 prints as "1h02m".
std::string ShortTime(double seconds) {
  const auto whole = static_cast<long long>(std::llround(seconds));
  if (whole < 60) return fmt::format("{:.1f}s", seconds);
  if (whole < 3600) return fmt::format("{}m{:02}s", whole / 60, whole % 60);
  return fmt::format("{}h{:02}m", whole / 3600, whole / 60 % 60);
}

// The tolerance lets a whole number that carries a little rounding error still print without
// decimals: 24.0 gives "24 h", 1.5 gives "1.5 h".
std::string HoursText(double hours) {
  return std::fabs(hours - std::round(hours)) < 1e-9 ? fmt::format("{} h", static_cast<long long>(hours))
                                                     : fmt::format("{:.3g} h", hours);
}

// A folder of the run's own, in memory where the machine offers it (the store writes every
// change through to its file, and a disk would make the run wait for each), removed with what
// is in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    std::vector<std::filesystem::path> roots;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
      roots.emplace_back("/dev/shm");
    }
    roots.push_back(std::filesystem::temp_directory_path(ec));
    // The first root where mkdtemp succeeds wins. If none does, m_path stays empty and Ok() is
    // false.
    for (const auto& root : roots) {
      std::string pattern = (root / "brikora-sim-XXXXXX").string();
      // mkdtemp replaces the X's in place, so the pattern has to be a writable string and holds
      // the real name afterwards.
      if (::mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
        return;
      }
    }
  }
  ~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool Ok() const { return !m_path.empty(); }
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// A worker process: this program again, its standard output a pipe read here. Killed and
// reaped when dropped while it runs.
class WorkerProcess {
 public:
  // Returns null with `error` set when the pipe or the fork fails. A failed exec shows only later,
  // as exit status 127 from Wait.
  static std::unique_ptr<WorkerProcess> Start(const std::vector<std::string>& argv, std::string& error) {
    int fds[2];
    // Close-on-exec keeps a worker from inheriting the pipe ends of workers started before it. The
    // copy that dup2 makes on standard output doesn't carry the flag, so that one survives the
    // exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      return nullptr;
    }
    // Built before the fork so that the child has nothing to allocate. The pointers refer to the
    // strings in `argv`, and execv needs the closing null.
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const std::string& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      ::close(fds[0]);
      ::close(fds[1]);
      return nullptr;
    }
    // The child leaves through _exit, so it neither runs the parent's exit handlers nor flushes
    // stdio buffers copied from it.
    if (pid == 0) {
      // A worker whose parent is gone has no one to report to.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      // The parent may have died between the fork and the prctl call, and then the death signal
      // would never come. A changed parent id reveals that case.
      if (::getppid() != parent) ::_exit(kExitFailure);
      ::dup2(fds[1], STDOUT_FILENO);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now. While it held one, the read end would never
    // report the end of the output.
    return std::unique_ptr<WorkerProcess>(new WorkerProcess(pid, fds[0]));
  }

  ~WorkerProcess() {
    // Wait sets m_pid to -1, so a process already reaped is not signalled again under an id the
    // system may have reused. Otherwise this blocks until the worker has ended.
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
    }
    if (m_fd >= 0) ::close(m_fd);
  }
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  int Fd() const { return m_fd; }
  bool Open() const { return m_fd >= 0; }

  // Reads what is there; complete lines go to `lines`. False at the end of the output.
  bool Read(std::vector<std::string>& lines) {
    char buffer[4096];
    const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
    // An interrupted or empty read is not the end; the caller polls again.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // Zero bytes mean that the write end is closed, and other errors are treated the same way.
    // With m_fd at -1, Open() turns false and the parent stops polling this worker.
    if (got <= 0) {
      ::close(m_fd);
      m_fd = -1;
      return false;
    }
    // A read can stop in the middle of a line, so the rest waits here for the next call: "progress
    // 60\nprog" delivers one line and keeps "prog".
    m_pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
      lines.push_back(m_pending.substr(0, end));
      m_pending.erase(0, end + 1);
    }
    return true;
  }

  // Waits for the worker's end: its exit status, or 128 + the signal that ended it.
  int Wait() {
    int status = 0;
    // A signal to this process can interrupt the wait before the worker has ended, so it is
    // retried.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the worker as reaped for the destructor.
    m_pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A worker ended by SIGTERM, signal 15, gives 143, so it can't be mistaken for success.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : kExitFailure;
  }

 private:
  WorkerProcess(pid_t pid, int fd) : m_pid(pid), m_fd(fd) {}

  pid_t m_pid;
  int m_fd;
  std::string m_pending;
};

// The bar on a terminal: elapsed, game hours done, the time left.
class ProgressBar {
 public:
  explicit ProgressBar(double totalHours) : m_totalHours(totalHours), m_start(Clock::now()) {}

  void Show(double hoursDone) {
    const auto now = Clock::now();
    // Limits drawing to five times a second however often the parent's loop comes round.
    if (now - m_lastDrawn < std::chrono::milliseconds(200)) return;
    m_lastDrawn = now;
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    // A run of zero hours counts as complete, which avoids dividing by zero. The clamp also keeps
    // both string lengths below from going negative.
    const double share = m_totalHours > 0 ? std::clamp(hoursDone / m_totalHours, 0.0, 1.0) : 1.0;
    constexpr int kWidth = 24;
    const int filled = static_cast<int>(share * kWidth);
    // Assumes the pace so far holds: 30 s elapsed at a share of 0.25 means 120 s in total and 90 s
    // left. Up to one percent the guess would be wild, and at zero it would divide by zero.
    std::string left = share > 0.01 ? ShortTime(elapsed / share - elapsed) : std::string("?");
    // The carriage return and the erase sequence redraw the bar on the same terminal line.
    std::fprintf(stderr, "\r\033[K[%s%s] %3.0f%%  %s elapsed, %.1f of %g game hours, about %s left",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), share * 100.0,
                 ShortTime(elapsed).c_str(), hoursDone, m_totalHours, left.c_str());
    std::fflush(stderr);
  }

  void Clear() {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  double m_totalHours;
  Clock::time_point m_start;
  Clock::time_point m_lastDrawn{};
};

// The parent's record of one worker. Owning the process makes it movable but not copyable, and
// dropping it stops a worker that is still running.
struct PolicyRun {
  std::string policy;
  std::string partPath;
  std::string dataDir;
  std::unique_ptr<WorkerProcess> process;
  // Game seconds from the latest progress line; 0 until the first arrives.
  long long secondsDone = 0;
  std::optional<std::string> summary;  // the worker's "summary ..." line, without the word
  // Stays -1 until the worker's output has ended and Wait has returned.
  int status = -1;
};

// Copies only the regular files directly inside `from`; subfolders are skipped. The folder `to`
// must already exist. The first failed copy ends the loop, and files copied before it remain.
bool CopySavedGame(const std::string& from, const std::string& to, std::string& error) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) break;
  }
  if (ec) error = fmt::format("cannot copy the saved game from {}: {}", from, ec.message());
  return !ec;
}

}  // namespace

SimulateCommand::SimulateCommand(CLI::App& cli) {
  // The options are bound to this object's fields and filled in during the parse, so the object
  // must stay in place until the parse is over.
  m_command =
      cli.add_subcommand("simulate",
                         "Play the real game headless under player policies and chart level, bank and "
                         "damage a second");
  m_command->add_option("--hours", m_hours, "Hours of the device's clock to play (default 1)")
      ->type_name("H");
  m_command
      ->add_option("--policy", m_policyList,
                   "NAME[,NAME...] of idle, greedy, tapper, boosters (default greedy); several run in "
                   "parallel processes")
      ->type_name("NAMES");
  m_command->add_option("--seed", m_seed, "Seed of the game's random source (default 1)")->type_name("N");
  m_command->add_option("--taps", m_taps, "Taps a second of the tapper policy (default 5)")->type_name("N");
  m_command
      ->add_option("--from", m_fromDir, "Start from a copy of the saved game in DIR (DIR is never written)")
      ->type_name("DIR");
  m_command
      ->add_option("--absences", m_absences,
                   "Periods away, \"HH:MM-HH:MM daily[,...]\": the game goes to the background and the "
                   "idle rules pay on return")
      ->type_name("PERIODS");
  m_command
      ->add_option("--clock", m_clock,
                   "Where the device's clock starts, YYYY-MM-DDTHH:MM:SS (default 2025-01-06T08:00:00, "
                   "or the saved game's last play)")
      ->type_name("TIME");
  m_command->add_option("--csv", m_csvPath, "Write a row per policy and minute to FILE")->type_name("FILE");
  m_command->add_option("--plot", m_plotPath, "Draw the chart to FILE.png or FILE.svg")->type_name("FILE");
  m_command
      ->add_option("--plot-size", m_plotSize, "The chart's size in pixels, WIDTHxHEIGHT (default 1200x900)")
      ->type_name("WxH");
  m_command
      ->add_option("--record", m_recordPath,
                   "Write the run's presses as a driver script to FILE (one policy only)")
      ->type_name("FILE");
  m_command->add_option("--asset-dir", m_assetDirOption, "Read the game's data from DIR")->type_name("DIR");
  // An empty group name hides an option from the help text. These three are what RunParent passes
  // to its workers.
  m_command->add_flag("--worker", m_worker)->group("");
  m_command->add_option("--part", m_partPath)->group("");
  m_command->add_option("--data-dir", m_dataDir)->group("");
}

bool SimulateCommand::Chosen() const { return m_command->parsed(); }

// Checks that need only the option text come before those that touch the disk. Workers run all of
// this too, on the options the parent hands them.
int SimulateCommand::Check() {
  // NaN would slip through both range comparisons, so finiteness is tested on its own.
  if (!std::isfinite(m_hours) || m_hours < 0) {
    return Fail(kExitUsage, fmt::format("--hours must be 0 or more, not {}", m_hours));
  }
  if (m_hours > kMostHours) return Fail(kExitUsage, fmt::format("--hours must be at most {}", kMostHours));
  m_policies = SplitList(m_policyList);
  if (m_policies.empty()) return Fail(kExitUsage, "--policy names no policy");
  std::string known;
  for (const std::string_view name : PolicyNames()) known += (known.empty() ? "" : ", ") + std::string(name);
  for (std::size_t i = 0; i < m_policies.size(); ++i) {
    const std::string& name = m_policies[i];
    // The policy made here is dropped at once; only whether the name is known matters.
    if (!MakePolicy(name, m_taps)) {
      return Fail(kExitUsage, fmt::format("no policy is named \"{}\" ({})", name, known));
    }
    // Searches only the names before position i. RunParent builds the part file and data folder
    // from the policy name, so two equal names would write into the same places.
    if (std::find(m_policies.begin(), m_policies.begin() + static_cast<long>(i), name) !=
        m_policies.begin() + static_cast<long>(i)) {
      return Fail(kExitUsage, fmt::format("the policy {} is named twice", name));
    }
  }
  if (m_taps < 0 || m_taps > kMostTaps) {
    return Fail(kExitUsage, fmt::format("--taps must be 0 to {}, not {}", kMostTaps, m_taps));
  }
  std::string error;
  // Only the validity counts here. RunWorker parses the text again and dereferences the result
  // without a test, relying on this check.
  if (!AbsenceSchedule::Parse(m_absences, error)) return Fail(kExitUsage, "--absences: " + error);
  long long ticks = 0;
  if (!m_clock.empty() && !ParseIsoLocal(m_clock, ticks)) {
    return Fail(kExitUsage, "--clock wants a local time YYYY-MM-DDTHH:MM:SS, not " + m_clock);
  }
  if (!m_plotPath.empty()) {
    const std::string ext = std::filesystem::path(m_plotPath).extension().string();
    if (ext != ".png" && ext != ".svg") {
      return Fail(kExitUsage, "--plot wants a .png or .svg file, not " + m_plotPath);
    }
  }
  char x = 0;
  char tail = 0;
  // Exactly three conversions mean number, character, number and nothing after: "1200x900" gives
  // 3, "1200x900px" gives 4 and "1200" gives 1. The numbers land directly in the fields the chart
  // uses.
  if (std::sscanf(m_plotSize.c_str(), "%d%c%d%c", &m_plotWidth, &x, &m_plotHeight, &tail) != 3 || x != 'x' ||
      m_plotWidth < kSmallestPlot || m_plotHeight < kSmallestPlot || m_plotWidth > kLargestPlot ||
      m_plotHeight > kLargestPlot) {
    return Fail(kExitUsage, fmt::format("--plot-size wants WIDTHxHEIGHT, each {} to {}, not {}",
                                        kSmallestPlot, kLargestPlot, m_plotSize));
  }
  // Each worker is given the same recording path, so several would overwrite one another.
  if (!m_recordPath.empty() && m_policies.size() != 1) return Fail(kExitUsage, "--record takes one policy");

  // Tried before the run, so that a bad path doesn't surface only after hours of game time have
  // been played.
  for (const std::string* path : {&m_csvPath, &m_plotPath, &m_recordPath}) {
    if (!path->empty() && !CanWrite(*path, error)) {
      return Fail(kExitFailure, fmt::format("cannot write {}: {}", *path, error));
    }
  }
  if (!m_fromDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(m_fromDir, ec)) {
      return Fail(kExitFailure, "--from: " + m_fromDir + " is not a folder");
    }
    if (!std::filesystem::is_regular_file(std::filesystem::path(m_fromDir) / "prefs.db", ec)) {
      return Fail(kExitFailure, "--from: " + m_fromDir + " holds no saved game (prefs.db)");
    }
  }
  // The parent passes the folder found here to its workers, so they all read the same data.
  m_assetDir = FindAssetDir(m_assetDirOption, ExecutablePath());
  if (m_assetDir.empty()) {
    return Fail(kExitFailure, "cannot find the game's assets; name them with --asset-dir");
  }
  return kExitSuccess;
}

int SimulateCommand::Run() {
  if (const int status = Check(); status != kExitSuccess) return status;
  return m_worker ? RunWorker() : RunParent();
}

int SimulateCommand::RunWorker() {
  if (m_policies.size() != 1 || m_partPath.empty() || m_dataDir.empty()) {
    return Fail(kExitUsage, "a worker plays one policy into --part with a --data-dir");
  }
  std::string error;
  if (!EnsureDirectory(m_dataDir)) return Fail(kExitFailure, "cannot make " + m_dataDir);
  // Comes before the session is built, which is given only the copy as its data folder.
  if (!m_fromDir.empty() && !CopySavedGame(m_fromDir, m_dataDir, error)) return Fail(kExitFailure, error);
  std::ofstream part(m_partPath, std::ios::binary | std::ios::trunc);
  if (!part) return Fail(kExitFailure, "cannot write " + m_partPath);

  SessionOptions options;
  options.policy = m_policies[0];
  options.tapsPerSecond = m_taps;
  options.seed = m_seed;
  // Rounds to the nearest second, so a product a hair below a whole number doesn't lose one: 1.5
  // hours gives 5400.
  options.seconds = std::llround(m_hours * 3600.0);
  options.dataDir = m_dataDir;
  options.assetDir = m_assetDir;
  // Without --clock the option keeps its default.
  if (long long ticks = 0; !m_clock.empty() && ParseIsoLocal(m_clock, ticks)) {
    options.clockStart = platform::DateTime(ticks, platform::DateTimeKind::Local);
  }
  options.absences = *AbsenceSchedule::Parse(m_absences, error);
  options.recordPath = m_recordPath;
  try {
    SimSession session(options);
    const SessionSummary summary = session.Run([&part](const SimRow& row) { part << FormatRow(row) << '\n'; },
                                               [](long long done) {
                                                 std::printf("progress %lld\n", done);
                                                 // Standard output is a pipe here and so fully
                                                 // buffered. Without the flush, progress would reach
                                                 // the parent in late bursts.
                                                 std::fflush(stdout);
                                               });
    // A stream that failed on an earlier row stays failed, so one test after the flush covers
    // every row. It comes before the summary, which is therefore sent only once the rows are
    // written out.
    part.flush();
    if (!part) return Fail(kExitFailure, "cannot write " + m_partPath);
    // RunParent reads these fields back by position, separated by spaces: level, bank, money a
    // minute, balls, seconds played. Change both together.
    std::printf("summary %d %s %s %d %lld\n", summary.level, summary.bank.ToString().c_str(),
                summary.moneyPerMinute.ToString().c_str(), summary.ballsOwned, summary.playedSeconds);
    std::fflush(stdout);
  } catch (const SimError& e) {
    return Fail(kExitFailure, fmt::format("{}: {}", m_policies[0], e.what()));
  }
  return kExitSuccess;
}

int SimulateCommand::RunParent() {
  // Declared before `runs` and so destroyed after it: on every return the workers are stopped and
  // reaped before the folder they write to is removed.
  ScratchDir scratch;
  if (!scratch.Ok()) return Fail(kExitFailure, "cannot make a scratch folder");
  const std::string self = ExecutablePath();
  if (self.empty()) return Fail(kExitFailure, "cannot tell where this program is, to start its workers");
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  std::optional<ProgressBar> bar;
  if (terminal) bar.emplace(m_hours);

  const auto wallStart = std::chrono::steady_clock::now();
  std::vector<PolicyRun> runs;
  for (const std::string& policy : m_policies) {
    PolicyRun run;
    run.policy = policy;
    run.partPath = scratch / (policy + ".csv");
    run.dataDir = scratch / (policy + "-data");
    // --csv and --plot are not passed on, as the parent writes those files itself. The "{}" format
    // prints the shortest text that reads back as the same double, so a worker plays exactly the
    // hours asked for.
    std::vector<std::string> argv = {self,
                                     "simulate",
                                     "--worker",
                                     "--policy",
                                     policy,
                                     "--hours",
                                     fmt::format("{}", m_hours),
                                     "--seed",
                                     std::to_string(m_seed),
                                     "--taps",
                                     std::to_string(m_taps),
                                     "--part",
                                     run.partPath,
                                     "--data-dir",
                                     run.dataDir,
                                     "--asset-dir",
                                     m_assetDir};
    for (const auto& [option, value] :
         {std::pair{"--from", &m_fromDir}, std::pair{"--absences", &m_absences},
          std::pair{"--clock", &m_clock}, std::pair{"--record", &m_recordPath}}) {
      if (!value->empty()) argv.insert(argv.end(), {option, *value});
    }
    std::string error;
    run.process = WorkerProcess::Start(argv, error);
    // Returning here drops `runs`, which stops the workers already started.
    if (!run.process) return Fail(kExitFailure, error);
    runs.push_back(std::move(run));
  }

  int failed = 0;
  while (std::any_of(runs.begin(), runs.end(), [](const PolicyRun& r) { return r.process->Open(); })) {
    std::vector<pollfd> fds;
    // owners[i] belongs to fds[i]. Both are rebuilt on each pass because finished workers drop
    // out, and the pointers hold because `runs` no longer grows.
    std::vector<PolicyRun*> owners;
    for (PolicyRun& run : runs) {
      if (!run.process->Open()) continue;
      fds.push_back({run.process->Fd(), POLLIN, 0});
      owners.push_back(&run);
    }
    // The timeout lets the bar's elapsed time move on while the workers are silent. After an
    // interruption the revents are still 0, so the loop below skips them all.
    if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) {
      return Fail(kExitFailure, "cannot wait for the workers");
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up without data also sets revents, and the read that follows then finds the end of
      // the output.
      if (fds[i].revents == 0) continue;
      PolicyRun& run = *owners[i];
      std::vector<std::string> lines;
      const bool open = run.process->Read(lines);
      for (const std::string& line : lines) {
        // The offsets 9 and 8 are the lengths of the two prefixes, space included. Lines with
        // neither prefix are ignored.
        if (line.starts_with("progress ")) run.secondsDone = std::atoll(line.c_str() + 9);
        if (line.starts_with("summary ")) run.summary = line.substr(8);
      }
      if (!open) {
        run.status = run.process->Wait();
        // Keeps the status of the first failure seen.
        if (run.status != kExitSuccess && failed == 0) failed = run.status;
      }
    }
    if (failed != 0) break;  // the worker said why; dropping the others stops them
    if (bar) {
      // The slowest worker sets the bar: with 7200 and 3600 seconds done it shows 1 hour.
      long long least = std::numeric_limits<long long>::max();
      for (const PolicyRun& run : runs) least = std::min(least, run.secondsDone);
      bar->Show(static_cast<double>(least) / 3600.0);
    }
  }
  if (bar) bar->Clear();
  // Whatever a worker's own status was, the command returns 1, before the CSV or the chart is
  // touched.
  if (failed != 0) return kExitFailure;
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  std::vector<SimRow> rows;
  std::string merged;
  // Goes in the order the policies were named, not the order they finished, so the merged rows
  // don't depend on timing.
  for (const PolicyRun& run : runs) {
    std::ifstream part(run.partPath, std::ios::binary);
    std::string line;
    while (std::getline(part, line)) {
      merged += line;
      merged += '\n';
      if (!m_plotPath.empty()) {
        // A line that doesn't parse is left out of the chart but stays in the CSV.
        if (auto row = ParseRow(line)) rows.push_back(std::move(*row));
      }
    }
  }
  if (!m_csvPath.empty()) {
    std::ofstream csv(m_csvPath, std::ios::binary | std::ios::trunc);
    // The parts hold rows only, so the header is written once here.
    csv << kCsvHeader << '\n' << merged;
    csv.flush();
    if (!csv) return Fail(kExitFailure, "cannot write " + m_csvPath);
  }
  if (!m_plotPath.empty()) {
    ChartOptions chart;
    chart.width = m_plotWidth;
    chart.height = m_plotHeight;
    std::string names;
    for (const std::string& policy : m_policies) names += (names.empty() ? "" : ", ") + policy;
    chart.title = fmt::format("Brikora economy: {} over {}", names, HoursText(m_hours));
    // The start time spelled out here repeats the default in the --clock help text; keep the two
    // the same.
    chart.subtitle = fmt::format(
        "seed {}, {} taps/s for tapper, absences {}, {}, clock from {}", m_seed, m_taps,
        m_absences.empty() ? std::string("none") : m_absences,
        m_fromDir.empty() ? std::string("a new game") : "a copy of " + m_fromDir,
        m_clock.empty() ? std::string(m_fromDir.empty() ? "2025-01-06T08:00:00" : "its last play") : m_clock);
    std::string error;
    if (!WriteChart(rows, chart, m_plotPath, error)) return Fail(kExitFailure, error);
  }

  std::string line = fmt::format("simulated {} each:", HoursText(m_hours));
  for (const PolicyRun& run : runs) {
    int level = 0;
    int balls = 0;
    long long played = 0;
    std::string text = run.summary.value_or("");
    std::istringstream in(text);
    std::string bankText;
    std::string moneyText;
    in >> level >> bankText >> moneyText >> balls >> played;
    // Only plain digits reach BigInteger. A missing or negative amount prints as "?".
    const auto amount = [](const std::string& digits) {
      return !digits.empty() &&
                     std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })
                 ? EconomyManager::GetAmountString(BigInteger(digits))
                 : std::string("?");
    };
    line += fmt::format(" {} level {}, bank {}, {} a minute, {} balls;", run.policy, level, amount(bankText),
                        amount(moneyText), balls);
  }
  // Counts one policy's game time, not the sum over parallel ones: 24 hours played in 60 s gives
  // 1440x. The wall time stops when the last worker ends, before merging and drawing.
  const double speed = wallSeconds > 0 ? m_hours * 3600.0 / wallSeconds : 0.0;
  line +=
      fmt::format(" wall {}, {:.0f}x real time{}", ShortTime(wallSeconds), speed,
                  runs.size() > 1 ? fmt::format(" ({} policies in parallel)", runs.size()) : std::string());
  std::printf("%s\n", line.c_str());
  return kExitSuccess;
}

}  // namespace brikora::sim
