#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/TempDir.h"

// Driving the windowed game from a test: xdotool on its window, and its log to see what a press
// did.
namespace testing_support {

inline int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// xdotool on the game's window: "click X Y", "wheel X Y N" (N notches towards the player),
// "key NAME".
inline int Xdo(const std::string& what, int x = 0, int y = 0, int times = 1) {
  // Bounded: a search for a window that has closed would wait for ever.
  const std::string window = "timeout 10 xdotool search --sync --name Brikora ";
  const std::string quiet = " >/dev/null 2>&1";
  if (what == "key") return Shell(window + "windowfocus --sync %1 key Escape" + quiet);
  std::string command = window + "mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y);
  for (int i = 0; i < times; ++i) command += what == "wheel" ? " click 5" : " click 1";
  return Shell(command + quiet);
}

inline void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

inline std::string ReadLog(const TempDir& data) {
  std::ifstream in((data / "brikora.log").string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::size_t CountInLog(const TempDir& data, const std::string& text) {
  const std::string log = ReadLog(data);
  std::size_t count = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// Does `act` (a click, a key) until the game's log holds `text` more often than before, as a
// player tries again when the screen was not ready: a slow machine (a sanitizer) then costs time,
// not the test. False after `seconds`.
template <class Act>
bool UntilLogged(const TempDir& data, const std::string& text, Act act, double seconds = 8.0) {
  const std::size_t before = CountInLog(data, text);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (act() != 0) return false;
    for (int i = 0; i < 5; ++i) {
      Wait(0.1);
      if (CountInLog(data, text) > before) return true;
    }
  }
  return false;
}

// Waits until the log holds `text` at least `count` times; false after `seconds`.
inline bool WaitForLog(const TempDir& data, const std::string& text, std::size_t count,
                       double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (CountInLog(data, text) < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Wait(0.1);
  }
  return true;
}

}  // namespace testing_support
