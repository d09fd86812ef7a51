#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace testing_support {

// Script lines of a player leaving the home screen for the field: its play button, then the
// time it takes to move away (the field takes taps once it has gone).
inline constexpr const char* kPressPlay = "advance 0.1\nclick PlayButton\nadvance 1.2\n";

// Whether a dump's log (the lines since the previous dump) has a line holding `part`.
inline bool Logged(const nlohmann::json& dump, const std::string& part) {
  for (const auto& line : dump["log"]) {
    if (line.get<std::string>().find(part) != std::string::npos) return true;
  }
  return false;
}

// Whether a dump's sounds (those played since the previous dump) name `sound`.
inline bool Played(const nlohmann::json& dump, const std::string& sound) {
  for (const auto& played : dump["sounds"]) {
    if (played.get<std::string>() == sound) return true;
  }
  return false;
}

// One run of the real game binary, headless, driven by a script.
struct GameRun {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<nlohmann::json> dumps;  // every "dump" line, in order
};

// How the child process starts, beyond its arguments.
struct RunOptions {
  std::optional<mode_t> umask;                           // the child's umask
  std::vector<std::pair<std::string, std::string>> env;  // set (an empty value unsets)
  std::optional<uid_t> user;                             // run as this user (and group of the same number)
};

// The XDG config home of the runs in `scratch`: the game's settings live in its "brikora" folder.
// Runs never read or write the real one.
inline std::string ConfigHome(const TempDir& scratch) { return (scratch / "config").string(); }

// Runs `argv` (argv[0] is the program's path) with its output in files of `scratch` and the XDG
// config home of ConfigHome(scratch).
inline GameRun RunProgram(std::vector<std::string> argv, const TempDir& scratch,
                          const RunOptions& options = {}) {
  const std::string outPath = (scratch / "stdout.txt").string();
  const std::string errPath = (scratch / "stderr.txt").string();
  const std::string configHome = ConfigHome(scratch);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    for (const auto& [name, value] : options.env) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    if (options.umask) umask(*options.umask);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (options.user && (setgid(*options.user) != 0 || setuid(*options.user) != 0)) _exit(125);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  GameRun run;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.front() == '{')
      run.dumps.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return run;
}

// Runs build/brikora headless with `args`; the script goes through a file in `scratch`. No
// games server unless `args` names one ("--set", "gamesServerUrl=..."): a network answer would
// reach the log at a frame no script can know.
inline GameRun RunGame(const std::vector<std::string>& args, const std::string& script,
                       const TempDir& scratch, const RunOptions& options = {}) {
  const std::string scriptPath = (scratch / "script.txt").string();
  std::ofstream(scriptPath, std::ios::binary) << script;
  std::vector<std::string> argv = {BRIKORA_BINARY, "--headless", "--script",
                                   scriptPath,     "--set",      "gamesServerUrl="};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(std::move(argv), scratch, options);
}

}  // namespace testing_support
