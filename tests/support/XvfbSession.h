/*
 * Runs a private X server as a child process and points DISPLAY at it for the object's lifetime.
 * The constructor forks, the child becomes Xvfb, and the parent waits on a pipe for the display
 * number before it touches the environment. A non-empty m_display marks success, and both Ok() and
 * the destructor's restore rest on it. Windows must open after the session starts and close before
 * it ends.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace testing_support {

// An X server of its own for a test or a benchmark: Xvfb on a display it picks itself
// (-displayfd, so parallel tests never collide), with DISPLAY pointing at it until the session
// ends. Check Ok(); Error() says why not (Xvfb missing, failed to start).
class XvfbSession {
 public:
  explicit XvfbSession(const std::string& screen = "540x960x24") {
    if (!OnPath("Xvfb")) {
      m_error = "Xvfb is not installed (apt-get install xvfb)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      m_error = "pipe failed";
      return;
    }
    m_pid = fork();
    if (m_pid == 0) {
      close(fds[0]);
      const int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
      }
      // The write end stays open across exec, and Xvfb writes its display number there as digits
      // and a newline, such as "99\n".
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // Reached only when exec fails. _exit skips the exit handlers and buffered output inherited
      // from the parent.
      _exit(127);
    }
    // With this copy closed, a child that dies early gives end of file at once instead of a wait
    // until the deadline.
    close(fds[1]);
    if (m_pid < 0) {
      close(fds[0]);
      m_error = "fork failed";
      return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      const ssize_t n = read(fds[0], &c, 1);
      if (n <= 0 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      m_error = "Xvfb did not start";
      Stop();
      return;
    }
    if (const char* old = std::getenv("DISPLAY")) m_oldDisplay = old;
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
  }

  ~XvfbSession() {
    Stop();
    if (!m_display.empty()) {
      if (m_oldDisplay) {
        setenv("DISPLAY", m_oldDisplay->c_str(), 1);
      } else {
        unsetenv("DISPLAY");
      }
    }
  }
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  bool Ok() const { return !m_display.empty(); }
  const std::string& Error() const { return m_error; }
  const std::string& Display() const { return m_display; }

 private:
  static bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
      if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
  }

  void Stop() {
    // Keeps kill away from 0, which would signal the whole process group, and from -1, which would
    // signal every process it may reach.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

  pid_t m_pid = -1;
  std::string m_display;
  std::string m_error;
  // Stays empty when DISPLAY was unset, so the destructor unsets it again.
  std::optional<std::string> m_oldDisplay;
};

}  // namespace testing_support
