#include "content/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/app/AppControl.h"
#include "engine/app/Runner.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"

namespace brikora {
namespace {

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(line)};
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

double ParseNumber(const std::string& text, std::string_view what) {
  double value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    throw ScriptDriver::CommandError{std::string(what) + " is not a number: " + text};
  }
  return value;
}

void ExpectArgs(const std::vector<std::string>& args, std::size_t count, std::string_view usage) {
  if (args.size() != count) throw ScriptDriver::CommandError{"usage: " + std::string(usage)};
}

}  // namespace

bool ParseIsoLocal(std::string_view text, long long& ticksOut) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  const auto value = platform::DateTime::FromParts(y, mo, d, h, mi, s, 0, platform::DateTimeKind::Local);
  if (!value) return false;
  ticksOut = value->Ticks();
  return true;
}

ScriptDriver::ScriptDriver(engine::Scene& scene, std::ostream& out, std::ostream& errors)
    : m_scene(scene), m_out(out), m_errors(errors) {
  AddCommand("advance", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "advance SECONDS");
    const double seconds = ParseNumber(args[0], "SECONDS");
    if (seconds < 0) throw CommandError{"SECONDS must not be negative"};
    Advance(seconds);
  });
  AddCommand("clock", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "clock +SECONDS | clock -SECONDS | clock YYYY-MM-DDTHH:MM:SS");
    auto* fake = dynamic_cast<platform::FakeClock*>(m_scene.FindService<platform::Clock>());
    if (fake == nullptr) throw CommandError{"the clock is the real one; start with --clock to move it"};
    const std::string& arg = args[0];
    if (!arg.empty() && (arg[0] == '+' || arg[0] == '-')) {
      fake->AdvanceSeconds(ParseNumber(arg[0] == '+' ? arg.substr(1) : arg, "SECONDS"));
      return;
    }
    long long ticks = 0;
    if (!ParseIsoLocal(arg, ticks)) throw CommandError{"not a local time YYYY-MM-DDTHH:MM:SS: " + arg};
    fake->Set(platform::DateTime(ticks, platform::DateTimeKind::Local));
  });
  AddCommand("background", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 0, "background");
    SendPause(true);
  });
  AddCommand("foreground", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 0, "foreground");
    SendPause(false);
  });
  AddCommand("quit", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 0, "quit");
    Quit();
  });
  AddCommand("dump", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 0, "dump");
    Dump();
  });
}

void ScriptDriver::AddCommand(std::string name, Command command) { m_commands[std::move(name)] = std::move(command); }

void ScriptDriver::Advance(double seconds) {
  if (m_paused) {
    // A suspended application runs no frames; only the device clock moves on.
    if (auto* fake = dynamic_cast<platform::FakeClock*>(m_scene.FindService<platform::Clock>())) {
      fake->AdvanceSeconds(seconds);
    }
    return;
  }
  const auto frames = static_cast<long long>(std::llround(seconds / engine::kHeadlessFrameSeconds));
  for (long long i = 0; i < frames && !m_quit; ++i) {
    if (!engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds)) m_quit = true;
  }
}

void ScriptDriver::SendPause(bool paused) {
  m_paused = paused;
  m_scene.SendApplicationPause(paused);
}

void ScriptDriver::Quit() {
  if (m_quit) return;
  m_quit = true;
  m_scene.SendApplicationQuit();
}

void ScriptDriver::Dump() {
  nlohmann::json state;
  const GameManager* game = GameManager::Current;
  state["level"] = game != nullptr ? game->Score() : 0;
  state["play"] = game != nullptr && game->play;
  state["timeScale"] = m_scene.GetTime().TimeScale();
  state["log"] = m_scene.GetLog().TakeCaptured();
  m_out << state.dump() << std::endl;
}

int ScriptDriver::Run(std::istream& script) {
  std::string line;
  int number = 0;
  int status = 0;
  while (!m_quit && std::getline(script, line)) {
    ++number;
    const auto words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    const auto it = m_commands.find(words[0]);
    try {
      if (it == m_commands.end()) throw CommandError{"unknown command: " + words[0]};
      it->second(std::vector<std::string>(words.begin() + 1, words.end()));
    } catch (const CommandError& e) {
      m_errors << "error: line " << number << ": " << e.message << std::endl;
      status = 2;
      break;
    }
  }
  Quit();
  return status;
}

}  // namespace brikora
