/*
 * Runs the game's network time query against a real chronyd on the loopback address. The test
 * finds the program, picks a free port, starts the server as a child process and repeats the query
 * until a time arrives or the tries run out. Without chronyd, or if it never serves, the test is
 * skipped; if it answered and the reply was refused, the test fails.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "core/NetworkTime.h"
#include "engine/log/Log.h"
#include "engine/net/UdpSocket.h"
#include "platform/DateTime.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// Takes the first executable match in a fixed list of folders, without consulting PATH. An empty
// string means none was found.
std::string FindChronyd() {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/usr/local/sbin"}) {
    const std::filesystem::path path = std::filesystem::path(dir) / "chronyd";
    if (::access(path.c_str(), X_OK) == 0) return path.string();
  }
  return {};
}

// Binding to port 0 lets the system choose a free port, which is then read back from the socket.
// Returns 0 on failure, which the test asserts against.
std::uint16_t FreeLocalPort() {
  engine::UdpSocket probe;
  if (!probe.Open() || !probe.Bind(engine::UdpEndpoint{{127, 0, 0, 1}, 0})) return 0;
  const auto local = probe.LocalEndpoint();
  return local ? local->port : 0;
}

// chronyd as a plain local server on a free port: it never touches the system clock (-x), and
// started by root it drops to its own user.
class LocalChrony {
 public:
  LocalChrony(const std::string& chronyd, const TempDir& dir, std::uint16_t port)
      : m_logPath(dir / "chronyd.log") {
    const std::string config = (dir / "chrony.conf").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // chronyd reads it.
    std::ofstream(config) << "port " << port << "\n"
                          << "bindaddress 127.0.0.1\n"
                          << "local stratum 8\n"
                          << "allow 127.0.0.1\n"
                          << "cmdport 0\n"
                          << "bindcmdaddress /\n"
                          << "pidfile " << (dir / "chronyd.pid").string() << "\n";
    // With -d chronyd stays in the foreground, so the forked pid remains the server's and its
    // messages go to the redirected output.
    std::vector<std::string> args = {chronyd, "-d", "-x", "-f", config};
    // Without root, -U turns off chronyd's check that it was started as root.
    if (::geteuid() != 0) args.emplace_back("-U");
    // Built before the fork: the child of a threaded process should not allocate.
    std::vector<char*> raw;
    // These pointers lead into the strings of args, which must not change from here on. execv
    // needs the null entry at the end.
    raw.reserve(args.size() + 1);
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string logPath = m_logPath.string();
    m_pid = ::fork();
    if (m_pid == 0) {
      const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
      }
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
  }
  // Stops the server and waits for it, so no zombie is left. In the test the folder is declared
  // first and so outlives the server that writes to it.
  ~LocalChrony() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
  // A copy would signal and reap the same process a second time.
  LocalChrony(const LocalChrony&) = delete;
  LocalChrony& operator=(const LocalChrony&) = delete;

  // waitpid with WNOHANG returns 0 while the child runs. Any other result means it has ended or
  // cannot be waited for; the pid is then forgotten, so the destructor does not signal a number
  // the system may have reused.
  bool Running() {
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) != 0) m_pid = -1;
    return m_pid > 0;
  }
  std::string LogText() const {
    std::ifstream in(m_logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path m_logPath;
  // Zero or less means there is no child to stop, which also covers a failed fork.
  pid_t m_pid = -1;
};

platform::DateTime SystemUtcNow() {
  const double unix =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  return platform::DateTime::FromUnixSeconds(unix, platform::DateTimeKind::Utc);
}

TEST(ChronyTimeServerTest, ARealServersReplyPassesEveryCheckAndGivesTheMachinesTime) {
  const std::string chronyd = FindChronyd();
  if (chronyd.empty()) GTEST_SKIP() << "chronyd is not installed (scripts/setup.sh installs chrony)";
  TempDir dir;
  const std::uint16_t port = FreeLocalPort();
  ASSERT_NE(port, 0);
  LocalChrony chrony(chronyd, dir, port);

  brikora::Settings settings;
  settings.timeServerHost = "127.0.0.1";
  settings.timeServerPort = port;
  engine::Log log({.toStderr = false, .filePath = {}, .capture = true});
  platform::DateTime got;
  platform::DateTime asked;
  // chronyd needs a moment before it listens (until then the port refuses at once); each try is
  // a query of its own.
  for (int attempt = 0; attempt < 50 && got == platform::DateTime::MinValue(); ++attempt) {
    // A server that has exited will not answer, so the remaining tries are dropped.
    if (!chrony.Running()) break;
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Taken anew for each try, so the final comparison uses the moment of the query that
    // succeeded, not the start of the test.
    asked = SystemUtcNow();
    auto query = brikora::Helpers::GetNetworkTime(settings, asked, std::chrono::milliseconds(250));
    query->WaitForWorker();
    query->Poll(log);
    got = query->Result();
  }
  // Still MinValue, so no try gave a time. The captured log tells a refused reply, which fails the
  // test, from a server that never answered, which skips it.
  if (got == platform::DateTime::MinValue()) {
    for (const std::string& line : log.Captured()) {
      ASSERT_EQ(line.find("no usable answer"), std::string::npos)
          << "chrony answered, the checks refused it: " << line;
    }
    GTEST_SKIP() << "chronyd did not start as a local server: " << chrony.LogText();
  }
  EXPECT_EQ(got.Kind(), platform::DateTimeKind::Utc);
  // The server runs on this machine's clock, so the two times should differ by little more than
  // the query took.
  EXPECT_LT(std::abs((got - asked).TotalSeconds()), 2.0)
      << "chrony says " << got.ToDebugString() << ", this machine " << asked.ToDebugString();
}

}  // namespace
