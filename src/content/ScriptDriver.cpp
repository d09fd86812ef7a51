/*
 * Plays a text script against a running scene, one command to a line, and prints the state as JSON
 * on request. Run reads the lines and Execute looks up the first word among the handlers that the
 * constructor registers. A handler that refuses its arguments throws CommandError, which Execute
 * turns into a message and Run into an error line and status 2. Game time passes in Advance and
 * WaitNetwork, which obey the shared m_paused and m_quit flags. A tap, key or wheel command hands
 * its input to the scripted source and runs no frame itself, so an advance has to follow before
 * frames see it.
 */
#include "content/ScriptDriver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/ScreenDump.h"
#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/GameManager.h"
#include "core/Saturating.h"
#include "economy/EconomyManager.h"
#include "economy/GemManager.h"
#include "engine/app/AppControl.h"
#include "engine/app/Clipboard.h"
#include "engine/app/Runner.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/log/LogText.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "field/HitBall.h"
#include "field/HitBallManager.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "levelmode/Gem.h"
#include "levelmode/LevelManager.h"
#include "levelmode/PlayerManager.h"
#include "levelmode/TextMeshScript.h"
#include "levelmode/ThrowBall.h"
#include "platform/Clock.h"
#include "platform/RewardedVideo.h"
#include "platform/UrlOpener.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/GiftCanvas.h"
#include "screens/InGameCanvas.h"
#include "screens/MoreGamesCanvas.h"
#include "screens/ShopCanvas.h"
#include "screens/VortanyGame.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"

namespace brikora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Larger magnitudes are refused in ParseCoordinate before the cast to float; anything below it
// still has to pass the check against the real screen size.
constexpr double kCoordinateLimit = 1e7;

// Splits at whitespace, with no quoting or escapes, so an argument cannot contain a space. Runs of
// blanks collapse, and the '\r' of a CRLF line vanishes as whitespace. A blank line gives an empty
// list, which Execute takes as nothing to do.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(line)};
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// What the script said, fit for an error line: short, escaped, valid UTF-8.
std::string Shown(std::string_view text) { return engine::Excerpt(text); }

// ASCII only and independent of the locale. Unlike std::isdigit it is well defined for negative
// char values, which bytes above 0x7F can be.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal notation only: an optional '-', digits with at most one point (at least one digit in
// all), an optional exponent. No '+', no "inf" or "nan", no hexadecimal, nothing around it.
bool IsDecimalNumber(std::string_view text) {
  // For "-1.5e3" the index passes the sign, counts two digits around the point, then takes the
  // exponent and ends at the text's size. Any leftover character, as in "12px", makes the last
  // comparison fail.
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Refuses "", "-" and ".", while "5." and ".5" pass because the digits on both sides of the
  // point are counted together.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent needs a digit of its own: for "1e+" the index is still at `start` after the
    // loop, so the text is refused.
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == start) return false;
  }
  return i == text.size();
}

// Gives a finite double or throws CommandError with `what` naming the argument. Negative values
// pass, so each caller applies its own range.
double ParseNumber(const std::string& text, std::string_view what) {
  double value = 0;
  const auto* end = text.data() + text.size();
  // The notation is tested first because from_chars by itself accepts "inf" and "nan". A failed
  // test is dressed as a from_chars error, so that the single condition below covers both cases.
  // "1e999" has the right notation but comes back as out of range, and ends in the same message.
  const auto [ptr, ec] = IsDecimalNumber(text)
                             ? std::from_chars(text.data(), end, value)
                             : std::from_chars_result{text.data(), std::errc::invalid_argument};
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    throw ScriptDriver::CommandError{std::string(what) + " is not a number: " + Shown(text)};
  }
  return value;
}

// Far above any reachable amount; a longer text would only cost time.
constexpr std::size_t kAmountDigitLimit = 1'000'000;

// Amounts may be far larger than any built-in integer, so the digits go to BigInteger as text.
// Nothing but digits is accepted: no '+', no point, no exponent.
BigInteger ParseAmount(const std::string& text) {
  // Only a minus followed by digits earns this message. A lone "-" or "-5x" falls through to "not
  // a whole number".
  if (!text.empty() && text.front() == '-' && text.size() > 1 &&
      std::all_of(text.begin() + 1, text.end(), IsDigit)) {
    throw ScriptDriver::CommandError{"the amount must not be negative: " + Shown(text)};
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) {
    throw ScriptDriver::CommandError{"not a whole number: " + Shown(text)};
  }
  // Checked before the conversion, which is the costly part. The message gives the number of
  // digits instead of the amount.
  if (text.size() > kAmountDigitLimit) {
    throw ScriptDriver::CommandError{
        fmt::format("the amount has {} digits, more than {}", text.size(), kAmountDigitLimit)};
  }
  return BigInteger(text);
}

// A minus is accepted and a '+' is not. Trailing characters ("12x") and values that do not fit an
// int ("3000000000") get the same error. The meaning of the range is left to the caller.
int ParseInt(const std::string& text, std::string_view what) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) {
    throw ScriptDriver::CommandError{std::string(what) + " is not a whole number: " + Shown(text)};
  }
  return value;
}

// A pixel coordinate: checked before it becomes a float, which a huge double cannot.
float ParseCoordinate(const std::string& text, std::string_view what) {
  const double value = ParseNumber(text, what);
  if (std::fabs(value) > kCoordinateLimit) throw ScriptDriver::CommandError{"the point is off the screen"};
  return static_cast<float>(value);
}

// "#RRGGBBAA", each channel clamped to 0..1 first.
std::string HexColor(const glm::vec4& colour) {
  // Clamping comes before scaling so that each channel fits two hexadecimal digits. For example
  // 0.5 becomes 127.5, rounds to 128 and prints as 80, and 1.7 is clamped to 1 and prints as FF.
  auto channel = [](float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
  };
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", channel(colour.r), channel(colour.g), channel(colour.b),
                     channel(colour.a));
}

// Strings rather than JSON numbers, because many readers hold numbers as doubles and would lose
// the digits of a large amount. Starting from json::array() makes an empty list print as [] and
// not as null.
nlohmann::json DecimalStrings(const std::vector<BigInteger>& values) {
  nlohmann::json list = nlohmann::json::array();
  for (const BigInteger& value : values) list.push_back(value.ToString());
  return list;
}

// `count` leaves out the command word, which Execute has already removed.
void ExpectArgs(const std::vector<std::string>& args, std::size_t count, std::string_view usage) {
  if (args.size() != count) throw ScriptDriver::CommandError{"usage: " + std::string(usage)};
}

// Appends the "Z" without converting anything, so the value passed in must already be UTC.
// Fractions of a second are dropped.
std::string UtcIsoText(const platform::DateTime& utc) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.Year(), utc.Month(), utc.Day(), utc.Hour(),
                     utc.Minute(), utc.Second());
}

}  // namespace

// Returns false and leaves `ticksOut` alone when the text does not match or FromParts gives no
// value for the parts. The text is copied first because sscanf needs a terminated string, which a
// string_view does not promise.
bool ParseIsoLocal(std::string_view text, long long& ticksOut) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string copy(text);
  // The seventh conversion detects leftovers: a text ending in "10:00:00Z" fills `tail` too, so
  // sscanf returns 7 and the text is refused. Exactly 6 means that all the fields were read and
  // nothing followed them.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) {
    return false;
  }
  const auto value = platform::DateTime::FromParts(y, mo, d, h, mi, s, 0, platform::DateTimeKind::Local);
  if (!value) return false;
  ticksOut = value->Ticks();
  return true;
}

// Each handler captures `this`, so the table of commands is bound to this object's address; a
// copied or moved driver would hold handlers that still act on the old one.
ScriptDriver::ScriptDriver(engine::Scene& scene, std::ostream& out, std::ostream& errors)
    : m_scene(scene), m_context(scene.Service<GameContext>()), m_out(out), m_errors(errors) {
  AddCommand("advance", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "advance SECONDS");
    const double seconds = ParseNumber(args[0], "SECONDS");
    if (seconds < 0) throw CommandError{"SECONDS must not be negative"};
    // Bounds the frames one command can ask for, since Advance turns seconds into a frame count
    // and runs them all before the next line is read.
    if (seconds > kAdvanceLimitSeconds) {
      throw CommandError{fmt::format("SECONDS must be at most {}, not {}",
                                     static_cast<long long>(kAdvanceLimitSeconds), Shown(args[0]))};
    }
    Advance(seconds);
  });
  // The seconds here are a limit in real time, whereas those of advance are game time. Running
  // into the limit is no error: the script simply goes on.
  AddCommand("wait-network", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "wait-network SECONDS");
    const double seconds = ParseNumber(args[0], "SECONDS");
    if (seconds < 0) throw CommandError{"SECONDS must not be negative"};
    WaitNetwork(seconds);
  });
  AddCommand("clock", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "clock +SECONDS | clock -SECONDS | clock YYYY-MM-DDTHH:MM:SS");
    // Only a FakeClock can be moved, so the command depends on how the scene was set up and fails
    // under a real clock.
    auto* fake = dynamic_cast<platform::FakeClock*>(m_scene.FindService<platform::Clock>());
    if (fake == nullptr) throw CommandError{"the clock is the real one; start with --clock to move it"};
    const std::string& arg = args[0];
    // The sign chooses between a relative move and an absolute time. A '+' is cut off because
    // ParseNumber refuses it, while a '-' stays as part of the number: "+60" moves by 60 and "-60"
    // by -60.
    if (!arg.empty() && (arg[0] == '+' || arg[0] == '-')) {
      fake->AdvanceSeconds(ParseNumber(arg[0] == '+' ? arg.substr(1) : arg, "SECONDS"));
      return;
    }
    long long ticks = 0;
    if (!ParseIsoLocal(arg, ticks)) throw CommandError{"not a local time YYYY-MM-DDTHH:MM:SS: " + Shown(arg)};
    fake->Set(platform::DateTime(ticks, platform::DateTimeKind::Local));
  });
  // Until a foreground command, advance runs no frames and moves just a fake clock, which is how a
  // script plays time away from the game.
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
  AddCommand("tap", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 2, "tap X Y");
    Tap({ParseCoordinate(args[0], "X"), ParseCoordinate(args[1], "Y")});
  });
  AddCommand("tap-object", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "tap-object NAME");
    TapObject(args[0]);
  });
  AddCommand("upgrade", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "upgrade N");
    const int id = ParseInt(args[0], "N");
    // This has to come before the id is used as an index into updateCosts below. Item 0 is the
    // tap, so the ids and the indexes of the list agree without an offset.
    if (id < 0 || id > EconomyManager::kLastBallType) {
      throw CommandError{
          fmt::format("N must be 0 (the tap) to {}, not {}", EconomyManager::kLastBallType, Shown(args[0]))};
    }
    EconomyManager& economy = *m_context.economy;
    const EconomyPack& pack = economy.EcoPack();
    const BigInteger& cost = pack.updateCosts[static_cast<std::size_t>(id)];
    // Having exactly the cost is enough. An upgrade that the bank cannot pay stops the script with
    // both amounts in the error.
    if (pack.BankMoney < cost) {
      throw CommandError{"the bank (" + pack.BankMoney.ToString() + ") does not cover item " +
                         Shown(args[0]) + " (" + cost.ToString() + ")"};
    }
    // As the row's buy button does.
    m_context.inGame->BallsUpgradeButton_Click(id);
  });
  // Calls the button directly, with no touch and no test of what lies over it; hold is the command
  // that respects covering objects. A false result from Click is reported as a button that is not
  // interactable.
  AddCommand("click", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "click NAME | click NAME/CHILD/...");
    if (!FindButton(args[0]).Click()) {
      throw CommandError{"the button " + Shown(args[0]) + " is not interactable"};
    }
  });
  AddCommand("hold", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 2, "hold NAME[/CHILD...] SECONDS");
    const double seconds = ParseNumber(args[1], "SECONDS");
    if (seconds <= 0) throw CommandError{"SECONDS must be positive"};
    Hold(args[0], seconds);
  });
  AddCommand("wheel", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 3, "wheel X Y DY");
    const glm::vec2 at{static_cast<float>(ParseNumber(args[0], "X")),
                       static_cast<float>(ParseNumber(args[1], "Y"))};
    const auto notches = static_cast<float>(ParseNumber(args[2], "DY"));
    engine::ScriptedInputSource& source = ScriptedInput();
    const glm::vec2 size = source.ScreenSize();
    // The edges count as on the screen: with a width of 1080, x = 1080 is accepted and 1080.5 is
    // not. Tap and Drag use the same rule.
    if (at.x < 0 || at.y < 0 || at.x > size.x || at.y > size.y) {
      throw CommandError{"the point is off the screen"};
    }
    source.Scroll(at.x, at.y, notches);
  });
  // Calls the handler of the collect button directly, so the button need not be visible or
  // reachable by a touch.
  AddCommand("collect", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 0, "collect");
    m_context.inGame->CollectButton_CLick();
  });
  AddCommand("grant", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 2, "grant bank N | grant gems N");
    if (args[0] == "bank") {
      EconomyManager& economy = *m_context.economy;
      // EcoPack gives access to the live pack, so the sum changes the game's state at once.
      // StoreEcoPack has to come after it, to store the new amount, and the panel is refreshed
      // last so that it shows the new bank.
      economy.EcoPack().BankMoney = economy.EcoPack().BankMoney + ParseAmount(args[1]);
      economy.StoreEcoPack();
      // The buy buttons follow the bank at once, as after a collect.
      m_context.inGame->UpdateBallsPanel();
    } else if (args[0] == "gems") {
      // Gems are counted in an int, unlike the bank, so the number goes through ParseInt and the
      // sum needs a guard against overflow.
      GemManager& gems = *m_context.gems;
      const int count = ParseInt(args[1], "N");
      if (count < 0) throw CommandError{"N must not be negative"};
      const int before = gems.GemCount();
      const int after = SaturatingAdd(before, count);
      // Detects that the sum was capped. If the cap were 1000 and the wallet held 995, a grant of
      // 10 would give 1000, and the warning would say that 5 of 10 were added. The command still
      // succeeds.
      if (after - before != count) {
        m_scene.GetLog().Warnf("grant gems: the wallet holds at most {}; {} of {} gems added", after,
                               after - before, count);
      }
      gems.SetGemCount(after);
    } else {
      throw CommandError{"grant bank N | grant gems N, not grant " + Shown(args[0])};
    }
  });
  AddCommand("ad", [this](const std::vector<std::string>& args) {
    const char* usage =
        "ad ready | ad unready | ad autoready on|off | ad reward | ad close | ad fail [REASON]";
    if (args.empty()) throw CommandError{std::string("usage: ") + usage};
    // These commands play the part of the video provider, so they need the fake one in the scene.
    auto* fake = dynamic_cast<platform::FakeRewardedVideoProvider*>(
        m_scene.FindService<platform::RewardedVideoProvider>());
    if (fake == nullptr) throw CommandError{"the scene has no scripted video provider"};
    const std::string& what = args[0];
    // Stays true for the commands that merely set up the provider. The outcomes reward, close and
    // fail replace it with the provider's answer, and false there means that no video was showing.
    bool done = true;
    // Each branch tests the number of words together with the word itself, so a stray argument, as
    // in "ad ready now", falls to the usage error instead of being ignored.
    if (what == "ready" && args.size() == 1) {
      fake->SetReady(true);
    } else if (what == "unready" && args.size() == 1) {
      fake->SetReady(false);
    } else if (what == "autoready" && args.size() == 2 && (args[1] == "on" || args[1] == "off")) {
      fake->SetReadyOnLoad(args[1] == "on");
    } else if (what == "reward" && args.size() == 1) {
      done = fake->CompleteShow();
    } else if (what == "close" && args.size() == 1) {
      done = fake->CloseShow();
    } else if (what == "fail" && args.size() <= 2) {
      done = args.size() == 2 ? fake->FailShow(args[1]) : fake->FailShow();
    } else {
      throw CommandError{std::string("usage: ") + usage};
    }
    if (!done) throw CommandError{"no video is showing"};
  });
  AddCommand("key", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "key back");
    if (args[0] != "back") throw CommandError{"the only key is back, not " + Shown(args[0])};
    // The back key enters the game as Escape. The press takes no frame of its own.
    ScriptedInput().Press(engine::Key::Escape);
  });
  AddCommand("show", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "show NAME");
    CanvasManager& canvases = *m_context.canvases;
    // Two levels of pointer tell two mistakes apart: a null slot means that the name is unknown,
    // and a slot holding null means that the screen is known but absent from this scene.
    BaseCanvas** slot = canvases.Slot(args[0]);
    if (slot == nullptr) throw CommandError{"no screen is named " + Shown(args[0])};
    if (*slot == nullptr) throw CommandError{"the screen " + Shown(args[0]) + " is not in this scene"};
    canvases.ShowCanvasWhenReady(args[0]);
    // As the home screen's shop button does: the shop opens on its skins.
    if (auto* shop = dynamic_cast<ShopCanvas*>(*slot)) shop->Init(1, false);
  });
  AddCommand("inspect", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 1, "inspect NAME | inspect NAME/CHILD/...");
    Inspect(args[0]);
  });
  AddCommand("wait-time-query", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 0, "wait-time-query");
    // Real time passes, no frame runs: the next frame sees the query's outcome.
    m_context.gift->WaitForQuery();
  });
  AddCommand("start", [this](const std::vector<std::string>& args) {
    const char* usage = "usage: start throwball [LEVEL]";
    if (args.empty() || args.size() > 2 || args[0] != "throwball") throw CommandError{usage};
    // Zero stands for "no level given". It cannot be confused with a request, because an explicit
    // LEVEL below 1 is refused.
    int level = 0;
    if (args.size() == 2) {
      level = ParseInt(args[1], "LEVEL");
      const int count = m_context.levels->levelCount;
      if (level < 1 || level > count) {
        throw CommandError{fmt::format("LEVEL must be 1 to {}, not {}", count, Shown(args[1]))};
      }
    }
    // As the home screen's button would: the home screen leaves first.
    m_context.canvases->HideCanvas("HomeCanvas");
    m_context.game->StartGame(0.0F, GameMode::ThrowBall, level);
  });
  AddCommand("drag", [this](const std::vector<std::string>& args) {
    if (args.size() != 4 && args.size() != 5) throw CommandError{"usage: drag X1 Y1 X2 Y2 [SECONDS]"};
    const glm::vec2 from{ParseCoordinate(args[0], "X1"), ParseCoordinate(args[1], "Y1")};
    const glm::vec2 to{ParseCoordinate(args[2], "X2"), ParseCoordinate(args[3], "Y2")};
    // The default of 0.3 s comes to 36 frames in Drag, at 1/120 s a frame.
    const double seconds = args.size() == 5 ? ParseNumber(args[4], "SECONDS") : 0.3;
    if (seconds <= 0 || seconds > kAdvanceLimitSeconds) throw CommandError{"SECONDS must be positive"};
    Drag(from, to, seconds);
  });
  AddCommand("dump", [this](const std::vector<std::string>& args) {
    ExpectArgs(args, 0, "dump");
    Dump();
  });
}

// Registering a name a second time replaces the earlier handler.
void ScriptDriver::AddCommand(std::string name, Command command) {
  m_commands[std::move(name)] = std::move(command);
}

// Moves the game on by whole frames, or the device clock alone while the application is paused.
// Every timed gesture goes through here, so a hold or drag during a pause runs no frames either.
void ScriptDriver::Advance(double seconds) {
  if (m_paused) {
    // A suspended application runs no frames; only the device clock moves on.
    if (auto* fake = dynamic_cast<platform::FakeClock*>(m_scene.FindService<platform::Clock>())) {
      fake->AdvanceSeconds(seconds);
    }
    // With a real clock, a paused advance therefore changes nothing.
    return;
  }
  // Rounds to the nearest frame, which also absorbs the floating-point error of the division. At
  // 1/120 s a frame, 0.5 s gives 60 frames, 0.005 s gives one (0.6 rounded up) and 0.004 s none
  // (0.48 rounded down).
  const auto frames = static_cast<long long>(std::llround(seconds / engine::kHeadlessFrameSeconds));
  for (long long i = 0; i < frames && !m_quit; ++i) {
    // A false result ends the run: the flag stops this loop, later calls of Advance and the
    // reading of the script. Quit then finds the flag set and returns without notifying the scene.
    if (!engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds)) m_quit = true;
  }
}

void ScriptDriver::WaitNetwork(double seconds) {
  // The network runs in real time, so these frames do too: 1/120 s of game time each, at most
  // 120 a second, until nothing is in flight or `seconds` of real time have passed.
  using Clock = std::chrono::steady_clock;
  // May be null in a scene without a network client; the gift screen's query is then the one thing
  // to wait for.
  const auto* http = m_scene.FindService<engine::HttpClient>();
  const auto frame = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(engine::kHeadlessFrameSeconds));
  const auto end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  const GiftCanvas* gift = &*m_context.gift;
  // The gift screen's time query is asked for separately, next to the client's count of active
  // requests. Work of either kind keeps the frames running.
  auto inFlight = [http, gift] {
    return (http != nullptr && http->ActiveCount() > 0) || gift->IsQueryRunning();
  };
  // Tested before each frame, so nothing runs when nothing is in flight, or while the application
  // is paused.
  while (inFlight() && !m_paused && !m_quit && Clock::now() < end) {
    // The deadline is taken before the frame, so the sleep covers just what the frame left over.
    // After a slow frame the deadline has passed and the loop goes on at once, without trying to
    // catch up.
    const auto next = Clock::now() + frame;
    if (!engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds)) m_quit = true;
    std::this_thread::sleep_until(next);
  }
}

// Sets the flag before telling the scene, so that it already holds while the scene's objects
// react. Repeating the same command notifies them again.
void ScriptDriver::SendPause(bool paused) {
  m_paused = paused;
  m_scene.SendApplicationPause(paused);
}

// Safe to call twice, as happens when a script has a quit line and Run then ends. The flag is set
// before the scene is told, so a call arriving from within that notification returns at once.
void ScriptDriver::Quit() {
  if (m_quit) return;
  m_quit = true;
  m_scene.SendApplicationQuit();
}

// Throws instead of returning null, so the callers can use the reference directly, and a scene
// without scripted input gives an ordinary script error.
engine::ScriptedInputSource& ScriptDriver::ScriptedInput() const {
  auto* input = m_scene.FindService<engine::Input>();
  auto* source = input != nullptr ? input->FindSource<engine::ScriptedInputSource>() : nullptr;
  if (source == nullptr) throw CommandError{"the scene takes no scripted input"};
  return *source;
}

// Takes pixels with y counted from the top, the same form in which Dump reports screenX and
// screenY. The frames that see the tap come from a later advance.
void ScriptDriver::Tap(glm::vec2 topDownPixel) {
  engine::ScriptedInputSource& source = ScriptedInput();
  const glm::vec2 size = source.ScreenSize();
  if (topDownPixel.x < 0 || topDownPixel.y < 0 || topDownPixel.x > size.x || topDownPixel.y > size.y) {
    throw CommandError{"the point is off the screen"};
  }
  source.Tap(topDownPixel.x, topDownPixel.y);
}

engine::ui::Button& ScriptDriver::FindButton(const std::string& path) const {
  // "Shop/Panel/Buy" is looked up as the object "Shop" and then its child "Panel/Buy". Without a
  // slash the position is npos, and substr(0, npos) gives the whole name.
  const std::size_t slash = path.find('/');
  engine::GameObject* object = m_scene.Find(path.substr(0, slash));
  if (object != nullptr && slash != std::string::npos) object = object->FindChild(path.substr(slash + 1));
  // Tested on the final object, after the step down to the child, so a button inside a hidden
  // panel is refused even when its root is active.
  if (object == nullptr || !object->ActiveInHierarchy()) {
    throw CommandError{"no active object " + Shown(path)};
  }
  auto* button = object->GetComponent<engine::ui::Button>();
  if (button == nullptr) throw CommandError{path + " is not a button"};
  return *button;
}

// Presses the middle of a button for a length of game time, as a real finger would. Everything
// that can be refused about the button is checked before the touch begins.
void ScriptDriver::Hold(const std::string& path, double seconds) {
  engine::ui::Button& button = FindButton(path);
  if (!button.IsInteractable()) throw CommandError{"the button " + Shown(path) + " is not interactable"};
  auto* ui = m_scene.FindService<engine::ui::UiSystem>();
  const auto* rect = engine::ui::RectTransform::Of(button.GetGameObject());
  if (ui == nullptr || rect == nullptr) {
    throw CommandError{"the scene has no UI to hold " + Shown(path) + " in"};
  }
  // The rectangle is read right below, so the layout must first take in whatever has changed since
  // it was last computed.
  ui->UpdateLayout();
  const glm::vec2 centre = rect->ScreenRect().Center();
  // A finger goes where the player's would: whatever lies on top takes it.
  if (ui->PressTargetAt(centre) != &button) throw CommandError{"something covers " + Shown(path)};
  engine::ScriptedInputSource& source = ScriptedInput();
  // The UI measures y from the bottom and the input source from the top. On a screen 1920 high, a
  // centre at y = 500 becomes 1420.
  const glm::vec2 topDown{centre.x, source.ScreenSize().y - centre.y};
  source.TouchBegin(kHoldFingerId, topDown);
  // The lift lands in the last frame of the hold.
  Advance(std::max(seconds - engine::kHeadlessFrameSeconds, 0.0));
  // A hold of 0.5 s is 59 frames with the finger down and this one for the lift, 60 in all. For a
  // hold of a single frame the first Advance runs nothing, and the touch begins and ends within
  // the same frame.
  source.TouchEnd(kHoldFingerId, topDown);
  Advance(engine::kHeadlessFrameSeconds);
}

void ScriptDriver::Drag(glm::vec2 from, glm::vec2 to, double seconds) {
  engine::ScriptedInputSource& source = ScriptedInput();
  const glm::vec2 size = source.ScreenSize();
  // Both ends are checked before the finger goes down, so a refused drag leaves no touch behind.
  // The points between need no check: a straight line between two points of a rectangle stays
  // inside it.
  for (const glm::vec2 point : {from, to}) {
    if (point.x < 0 || point.y < 0 || point.x > size.x || point.y > size.y) {
      throw CommandError{"the point is off the screen"};
    }
  }
  // Down in the first frame, a move in every frame after it, lifted at the end in the last.
  const auto frames =
      std::max<long long>(2, static_cast<long long>(std::llround(seconds / engine::kHeadlessFrameSeconds)));
  source.TouchBegin(kDragFingerId, from);
  Advance(engine::kHeadlessFrameSeconds);
  // For 36 frames, t runs from 1/35 to 34/35, and the move to the very end follows after the loop.
  // With the minimum of 2 the loop is skipped, which leaves the touch, one move and the lift.
  for (long long i = 1; i < frames - 1 && !m_quit; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames - 1);
    source.TouchMove(kDragFingerId, from + (to - from) * t);
    Advance(engine::kHeadlessFrameSeconds);
  }
  // Sets the end point exactly instead of relying on the rounding of the interpolation. If the
  // game has quit meanwhile, the calls of Advance below run no frames.
  source.TouchMove(kDragFingerId, to);
  Advance(engine::kHeadlessFrameSeconds);
  source.TouchEnd(kDragFingerId, to);
  Advance(engine::kHeadlessFrameSeconds);
}

// Projects the object's position through the main camera and turns y over, since the camera counts
// from the bottom and Tap from the top. An object outside the view ends in Tap's "off the screen"
// error. The tap goes to the pixel, not to the object, so something else at that place may receive
// it.
void ScriptDriver::TapObject(const std::string& name) {
  engine::GameObject* object = m_scene.Find(name);
  if (object == nullptr) throw CommandError{"no active object named " + Shown(name)};
  const glm::vec2 screen = m_context.mainCamera->WorldToScreenPoint(object->GetTransform().Position());
  Tap({screen.x, ScriptedInput().ScreenSize().y - screen.y});
}

void ScriptDriver::Inspect(const std::string& path) {
  // As click names objects, and hidden screens by their root's name too: "active" tells.
  const std::size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  engine::GameObject* object = m_scene.Find(first);
  // The fallback for a screen that Find does not return because it is inactive.
  if (object == nullptr) object = m_scene.FindRoot(first);
  if (object != nullptr && slash != std::string::npos) object = object->FindChild(path.substr(slash + 1));
  if (object == nullptr) throw CommandError{"no object " + Shown(path)};
  // Every key is present from the start, so a reader can tell "no such component" (null) from an
  // empty text or a false value.
  nlohmann::json state{{"active", object->ActiveInHierarchy()},
                       {"interactable", nullptr},
                       {"color", nullptr},
                       {"sprite", nullptr},
                       {"text", nullptr}};
  if (const auto* button = object->GetComponent<engine::ui::Button>()) {
    state["interactable"] = button->IsInteractable();
  }
  if (const auto* text = object->GetComponent<engine::ui::Text>()) {
    state["color"] = HexColor(text->Color());
    state["text"] = text->GetText();
  }
  // Comes after the text, so an object with both components reports the image's colour. Without a
  // UiSystem the sprite's name is empty rather than null.
  if (const auto* image = object->GetComponent<engine::ui::Image>()) {
    state["color"] = HexColor(image->Color());
    const auto* ui = m_scene.FindService<engine::ui::UiSystem>();
    state["sprite"] = ui != nullptr ? std::string(ui->SpriteName(image->ActiveSprite())) : std::string();
  }
  m_out << state.dump() << std::endl;
}

// Prints the whole state as one line of JSON, ended and flushed by endl. The Add... helpers each
// write their own keys into the same object. nlohmann::json sorts its keys, so the order of the
// assignments does not show in the output.
void ScriptDriver::Dump() {
  nlohmann::json state;
  const GameManager& game = *m_context.game;
  state["level"] = game.Score();
  EconomyManager& economy = *m_context.economy;
  const EconomyPack& pack = economy.EcoPack();
  state["bank"] = pack.BankMoney.ToString();
  state["collectible"] = pack.CollectibleMoney.ToString();
  state["earned"] = economy.earnedMoneyForEcoPack.ToString();
  state["idle"] = pack.IdleMoney.ToString();
  state["damages"] = DecimalStrings(pack.damages);
  state["costs"] = DecimalStrings(pack.updateCosts);
  AddFieldState(state);
  state["adReady"] = m_context.admob->IsIncentivizedAdAvailable();
  state["adPlaying"] = m_context.admob->isRewardedPlaying;
  state["gems"] = m_context.gems->GemCount();
  state["stats"] = {{"highScore", m_context.stats->HighScore()},
                    {"gamesPlayed", m_context.stats->GamesPlayedCount()}};
  const auto* clipboard =
      dynamic_cast<const engine::RecordingClipboard*>(m_scene.FindService<engine::Clipboard>());
  // Null both when the clipboard is not a recording one and when it holds no text, so the key is
  // present either way.
  state["clipboard"] =
      clipboard != nullptr && clipboard->Text() ? nlohmann::json(*clipboard->Text()) : nlohmann::json();
  AddGiftState(state);
  state["timeScale"] = m_scene.GetTime().TimeScale();
  state["play"] = game.play;
  // Clips can be listed just with the null audio backend. With another backend, or no audio at
  // all, the list is empty but still a list.
  nlohmann::json sounds = nlohmann::json::array();
  if (auto* audio = m_scene.FindService<engine::Audio>()) {
    if (auto* null = dynamic_cast<engine::NullAudioBackend*>(&audio->Backend())) {
      for (const auto& played : null->TakePlayed()) sounds.push_back(played.clip);
    }
  }
  state["sounds"] = std::move(sounds);
  nlohmann::json opened = nlohmann::json::array();
  if (auto* opener = m_scene.FindService<platform::UrlOpener>()) {
    for (auto& address : opener->TakeOpened()) opened.push_back(std::move(address));
  }
  state["opened"] = std::move(opened);
  state["screens"] = DumpScreens(m_scene);
  state["texts"] = DumpTexts(m_scene);
  state["toast"] = DumpToast(m_scene);
  AddMoreGamesState(state);
  AddSkinsState(state);
  // Decided by whether the main field is suspended, not by the game's mode, which
  // AddThrowBallState uses for the score.
  state["mode"] = m_context.levels->IsMainFieldSuspended() ? "throwball" : "main";
  AddThrowBallState(state);
  state["log"] = m_scene.GetLog().TakeCaptured();
  // Replacing what is not UTF-8 rather than throwing: a dump must come out whatever the game
  // holds (names and log lines are already clean; this is the last guard).
  m_out << state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

void ScriptDriver::AddSkinsState(nlohmann::json& state) const {
  const CostumeManager& costumes = *m_context.costumes;
  nlohmann::json owned = nlohmann::json::array();
  // Inclusive: kLastCostume is itself a valid id.
  for (int id = 0; id <= kLastCostume; ++id) {
    if (costumes.IsCostumeAvailable(id)) owned.push_back(id);
  }
  state["skins"] = {{"chosen", static_cast<int>(costumes.PlayerCostumeType())}, {"owned", std::move(owned)}};
}

void ScriptDriver::AddMoreGamesState(nlohmann::json& state) const {
  nlohmann::json moreGames;
  moreGames["ready"] = m_context.data->IsMoreGamesDataReady;
  // The screen can be missing; the height is then 0 and the list empty, so the shape of the output
  // does not change.
  const MoreGamesCanvas* screen = &*m_context.moreGames;
  moreGames["height"] = screen != nullptr ? screen->ContentHeight() : 0.0F;
  nlohmann::json entries = nlohmann::json::array();
  if (screen != nullptr) {
    for (const VortanyGame* entry : screen->gamesList) {
      const auto* rect = engine::ui::RectTransform::Of(entry->GetGameObject());
      const glm::vec2 at = rect != nullptr ? rect->AnchoredPosition() : glm::vec2(0.0F);
      const bool icon = screen->HasOwnIcon(*entry);
      entries.push_back({{"index", entry->Data.Index},
                         {"name", entry->Data.Name.value_or("")},
                         {"x", at.x},
                         {"y", at.y},
                         {"icon", icon}});
    }
  }
  moreGames["entries"] = std::move(entries);
  state["moreGames"] = std::move(moreGames);
}

// Describes the throwing mode whatever mode is active. Without a player the status and position
// are null and the ball limit is 0, while the level, bricks, gems and labels are still read.
void ScriptDriver::AddThrowBallState(nlohmann::json& state) const {
  const GameManager& game = *m_context.game;
  const LevelManager& levels = *m_context.levels;
  const PlayerManager* player = game.activePlayerManager;
  nlohmann::json entry;
  entry["status"] =
      player != nullptr ? nlohmann::json(static_cast<int>(player->playerStatus)) : nlohmann::json(nullptr);
  // Score() is also what Dump reports as the level, so outside this mode it is left out here and 0
  // stands in its place.
  entry["score"] = game.Mode() == GameMode::ThrowBall ? game.Score() : 0;
  entry["ballLimit"] = player != nullptr ? player->BallLimit : 0;
  entry["level"] = levels.currentLevelID;
  // A full grid of strings, with "0" for a cell without a living brick. The lives are big numbers,
  // hence text.
  std::vector<std::vector<std::string>> rows(LevelManager::kRows,
                                             std::vector<std::string>(LevelManager::kColumns, "0"));
  for (const engine::GameObject* brick : levels.Bricks()) {
    const Wall* wall = LevelManager::WallOf(*brick);
    const glm::vec3 at = brick->GetTransform().Position();
    const int row = LevelManager::RowOf(at.y);
    const int column = LevelManager::ColumnOf(at.x);
    // The range test has to precede the casts to size_t below, where a negative row would turn
    // into a huge index. Bricks without life or outside the grid leave their cell at "0".
    if (wall == nullptr || wall->life.Sign() <= 0 || row < 0 || row >= LevelManager::kRows || column < 0 ||
        column >= LevelManager::kColumns) {
      continue;
    }
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = wall->life.ToString();
  }
  entry["rows"] = rows;
  int flying = 0;
  if (levels.throwBallObjects != nullptr) {
    for (const engine::GameObject* ball : levels.throwBallObjects->Children()) {
      const auto* throwBall = ball->GetComponent<ThrowBall>();
      // Children without a ThrowBall component are passed over, and a caught ball no longer counts
      // as flying.
      if (throwBall != nullptr && !throwBall->IsCaught()) ++flying;
    }
  }
  entry["balls"] = flying;
  nlohmann::json gems = nlohmann::json::array();
  for (const engine::GameObject* object : levels.Gems()) {
    const auto* gem = object->GetComponent<Gem>();
    const glm::vec3 at = object->GetTransform().Position();
    // Unlike the bricks, gems are not limited to the grid, so a row or column may lie outside it.
    // An object without a Gem component is reported as collected.
    gems.push_back({{"row", LevelManager::RowOf(at.y)},
                    {"column", LevelManager::ColumnOf(at.x)},
                    {"collected", gem == nullptr || gem->IsCollected()}});
  }
  entry["gems"] = std::move(gems);
  nlohmann::json labels = nlohmann::json::array();
  for (const TextMeshScript* label : m_scene.FindObjectsOfType<TextMeshScript>()) {
    // Labels named "dead" are out of use, and one without a text component has nothing to report.
    if (label->GetGameObject().Name() == "dead" || label->textMeshComponent == nullptr) continue;
    const glm::vec3 at = label->GetTransform().Position();
    labels.push_back({{"text", label->textMeshComponent->Text()},
                      {"alpha", label->textMeshComponent->Alpha()},
                      {"x", at.x},
                      {"y", at.y}});
  }
  entry["labels"] = std::move(labels);
  if (player != nullptr) {
    const glm::vec3 at = player->GetTransform().Position();
    entry["player"] = {{"x", at.x}, {"y", at.y}};
  } else {
    entry["player"] = nullptr;
  }
  state["throwball"] = std::move(entry);
}

void ScriptDriver::AddGiftState(nlohmann::json& state) const {
  const GiftCanvas* gift = &*m_context.gift;
  nlohmann::json entry;
  // Read without the screen's accessors, which would store a first date.
  if (gift->IsQueryRunning()) {
    // The running query is tested first because the waiting flag alone is ambiguous: with no query
    // running it means that the screen has not been shown yet, and the branch below reports null
    // for it.
    entry["state"] = GiftCanvas::kWaiting;
  } else if (gift->stateFlag == GiftCanvas::kWaiting) {
    entry["state"] = nullptr;  // never shown
  } else {
    entry["state"] = gift->stateFlag;
  }
  entry["showing"] = gift->IsShowing();
  entry["given"] = gift->givenGiftCount();
  entry["pending"] = gift->pendingGiftIndex();
  // Looks at the date without creating one. It may be absent, and "next" is then null and "ready"
  // false.
  const auto next = gift->PeekNextGiftDate();
  entry["next"] = next ? nlohmann::json(UtcIsoText(*next)) : nlohmann::json(nullptr);
  // What the home screen's shine would say, by the device clock.
  const auto* clock = m_scene.FindService<platform::Clock>();
  // The order matters, since the date may be read only after has_value. The comparison is strict:
  // at the exact moment of the date the gift is not ready yet.
  entry["ready"] = next.has_value() && clock != nullptr && *next < clock->UtcNow();
  state["gift"] = std::move(entry);
}

void ScriptDriver::AddFieldState(nlohmann::json& state) const {
  nlohmann::json bricks = nlohmann::json::array();
  const engine::Camera& camera = *m_context.mainCamera;
  if (const engine::GameObject* blocks = m_context.walls->blockObjects) {
    for (const engine::GameObject* brick : blocks->Children()) {
      const Wall* wall = brick->GetComponentInChildren<Wall>(true);
      // Bricks that carry the dead name stay among the children but are not part of the field any
      // more, so they are left out, as are children without a Wall.
      if (wall == nullptr || brick->Name() == WallManager::kDeadName) continue;
      const glm::vec3 at = brick->GetTransform().Position();
      nlohmann::json entry{{"name", brick->Name()},
                           {"x", at.x},
                           {"y", at.y},
                           {"life", wall->life.ToString()},
                           {"visible", wall->rnderer != nullptr && wall->rnderer->Enabled()}};
      // Where a player would tap it: pixels of the view, y from the top.
      const glm::vec2 screen = camera.WorldToScreenPoint(at);
      entry["screenX"] = screen.x;
      // Turned over to count from the top, so that a script can pass screenX and screenY straight
      // to tap.
      entry["screenY"] = camera.ScreenSize().y - screen.y;
      bricks.push_back(std::move(entry));
    }
  }
  state["bricks"] = std::move(bricks);
  nlohmann::json balls = nlohmann::json::array();
  for (const auto& [id, ball] : m_context.hitBalls->hitBallList) {
    const glm::vec3 at = ball->GetTransform().Position();
    balls.push_back({{"id", id}, {"damage", ball->damage.ToString()}, {"x", at.x}, {"y", at.y}});
  }
  state["balls"] = std::move(balls);
}

// An empty result means success, and a blank or comment line counts as success too. Only
// CommandError becomes a message; any other exception passes through to the caller.
std::optional<std::string> ScriptDriver::Execute(std::string_view line) {
  const auto words = SplitWords(line);
  // The extraction in SplitWords yields no empty words, so the first character exists. A '#'
  // starts a comment at the beginning of the first word and is an ordinary argument character
  // anywhere else.
  if (words.empty() || words[0][0] == '#') return std::nullopt;
  const auto it = m_commands.find(words[0]);
  try {
    if (it == m_commands.end()) throw CommandError{"unknown command: " + Shown(words[0])};
    it->second(std::vector<std::string>(words.begin() + 1, words.end()));
  } catch (const CommandError& e) {
    return e.message;
  }
  return std::nullopt;
}

// Returns 0 when the script ran to its end or to a quit, and 2 when a command failed. The first
// error stops the script, so later commands do not act on a state they did not expect.
int ScriptDriver::Run(std::istream& script) {
  std::string line;
  int number = 0;
  int status = 0;
  // The flag is tested before reading, so the lines after a quit are not read at all.
  while (!m_quit && std::getline(script, line)) {
    // Blank and comment lines count too, which keeps the number in an error equal to the line in
    // the script.
    ++number;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (auto error = Execute(line)) {
      m_errors << "error: line " << number << ": " << *error << std::endl;
      status = 2;
      break;
    }
  }
  // Runs after an error as well, so the scene is told of the end even if the script had no quit
  // line. It does nothing when the game has already quit.
  Quit();
  return status;
}

}  // namespace brikora
