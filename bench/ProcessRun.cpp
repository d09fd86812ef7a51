/*
 * Forks and execs one program, waits for that child alone, and takes its peak memory from the
 * resource usage that wait4 returns.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace bench {

ProcessRun RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // Everything the child needs is built before the fork.
  std::vector<std::string> assignments = env;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    // putenv keeps the pointer it is given, so these strings must stay alive until execv replaces
    // the process.
    for (std::string& assignment : assignments) ::putenv(assignment.data());
    execv(argv[0], argv.data());
    _exit(127);
  }
  // A failed fork leaves the defaults: 0 seconds and a peak of -1.
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A failed execv arrives here as exit code 127.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.peakKb = usage.ru_maxrss;
  return run;
}

}  // namespace bench
