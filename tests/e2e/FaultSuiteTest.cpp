#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/StoreEdit.h"

// Damaged saves, each started twice through the real game: the game starts every time, says what
// it mended, keeps a copy of what it could not use, and keeps every record it could read.
namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "6", "--clock", "2026-06-01T10:00:00", "--data-dir", data.Path().string()};
}

// A player of a few seconds: bank 777, 5 gems, ball 1 bought, brick 3 tapped once.
void PlayFirstSession(const TempDir& data) {
  const GameRun run = RunGame(Args(data),
                              "advance 0.5\ngrant bank 777\ngrant gems 5\nupgrade 1\nadvance 0.5\n"
                              "tap-object targetBall3\nadvance 0.2\nquit\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
}

std::vector<std::string> LogLines(const json& dump) {
  std::vector<std::string> lines;
  for (const auto& line : dump["log"]) lines.push_back(line.get<std::string>());
  return lines;
}

bool Logged(const json& dump, const std::string& part) {
  const auto lines = LogLines(dump);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

struct RecordCase {
  const char* name;
  std::function<void(const std::filesystem::path& store)> damage;
  std::string logged;   // a line of the first start says this
  std::string keptKey;  // the damaged text is kept under this key + ".corrupt" (empty: no copy)
  std::function<void(const json& start)> check;  // the state of both starts
  std::string keptText = {};                     // the copy's text when the damage was no text
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// The field: ten bricks, every one inside the field's rectangle.
void ExpectTenBricksInTheField(const json& start) {
  ASSERT_EQ(start["bricks"].size(), 10U);
  for (const auto& brick : start["bricks"]) {
    const double x = brick["x"].get<double>();
    const double y = brick["y"].get<double>();
    EXPECT_TRUE(x >= -8.25 && x <= 8.25 && y >= -3.0 && y <= 10.5) << brick.dump();
  }
}

void ExpectEconomyKept(const json& start) {
  EXPECT_EQ(start["bank"], "777");
  EXPECT_EQ(start["damages"][1], "1") << "ball 1 is still owned";
}

// Replaces the text of the `index`-th <float> of `array` in the saved level.
void SetLevelFloat(const std::filesystem::path& store, const std::string& array, int index,
                   const std::string& text) {
  std::string level = testing_support::StoredText(store, "LastSavedLevel");
  std::size_t at = level.find("<" + array + ">");
  ASSERT_NE(at, std::string::npos);
  for (int i = 0; i <= index; ++i) at = level.find("<float>", at + 1);
  const std::size_t end = level.find("</float>", at);
  level.replace(at + 7, end - at - 7, text);
  testing_support::StoreText(store, "LastSavedLevel", level);
}

// Replaces the text of the `index`-th <string> of `array` in `key`'s record.
void SetItem(const std::filesystem::path& store, const std::string& key, const std::string& array, int index,
             const std::string& text) {
  std::string record = testing_support::StoredText(store, key);
  std::size_t at = record.find("<" + array + ">");
  ASSERT_NE(at, std::string::npos);
  for (int i = 0; i <= index; ++i) at = record.find("<string>", at + 1);
  const std::size_t end = record.find("</string>", at);
  record.replace(at + 8, end - at - 8, text);
  testing_support::StoreText(store, key, record);
}

void SetElement(const std::filesystem::path& store, const std::string& key, const std::string& element,
                const std::string& text) {
  std::string record = testing_support::StoredText(store, key);
  const std::size_t at = record.find("<" + element + ">");
  ASSERT_NE(at, std::string::npos) << element;
  const std::size_t end = record.find("</" + element + ">", at);
  const std::size_t from = at + element.size() + 2;
  record.replace(from, end - from, text);
  testing_support::StoreText(store, key, record);
}

std::vector<RecordCase> RecordCases() {
  using P = const std::filesystem::path&;
  std::vector<RecordCase> cases;
  for (const char* bad : {"NaN", "INF", "-INF", "1E+10", "-1E+10"}) {
    cases.push_back({nullptr, [bad](P s) { SetLevelFloat(s, "xPositions", 3, bad); },
                     "field xPositions[3]:", "LastSavedLevel",
                     [](const json& start) {
                       EXPECT_EQ(start["level"], 1);
                       ExpectTenBricksInTheField(start);
                       ExpectEconomyKept(start);
                     }});
  }
  cases[0].name = "BrickXNaN";
  cases[1].name = "BrickXInfinite";
  cases[2].name = "BrickXMinusInfinite";
  cases[3].name = "BrickXFar";
  cases[4].name = "BrickXFarLeft";
  cases.push_back({"BrickYNaN", [](P s) { SetLevelFloat(s, "yPositions", 0, "NaN"); },
                   "field yPositions[0]:", "LastSavedLevel", ExpectTenBricksInTheField});
  cases.push_back({"BrickXNotAFloat", [](P s) { SetLevelFloat(s, "xPositions", 5, "left"); },
                   "field xPositions[5]:", "LastSavedLevel", ExpectTenBricksInTheField});
  cases.push_back({"NegativeBank", [](P s) { SetElement(s, "EcoPack", "BankMoneyString", "-500"); },
                   "field BankMoneyString: \"-500\" is negative; 0 taken", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["bank"], "0");
                     EXPECT_EQ(start["damages"][1], "1");
                     EXPECT_EQ(start["level"], 1);
                   }});
  cases.push_back({"NegativeCost", [](P s) { SetItem(s, "EcoPack", "updateCostsString", 2, "-300"); },
                   "field updateCostsString[2]: \"-300\" is negative; 300 taken", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["costs"][2], "300");
                     ExpectEconomyKept(start);
                   }});
  cases.push_back({"NegativeDamage", [](P s) { SetItem(s, "EcoPack", "damagesString", 1, "-1"); },
                   "field damagesString[1]: \"-1\" is negative; 0 taken", "EcoPack",
                   [](const json& start) { EXPECT_EQ(start["bank"], "777"); }});
  cases.push_back({"ZeroTapDamage", [](P s) { SetItem(s, "EcoPack", "damagesString", 0, "0"); },
                   "field damagesString[0]: \"0\" is not positive; 1 taken", "EcoPack",
                   [](const json& start) { EXPECT_EQ(start["damages"][0], "1"); }});
  cases.push_back({"NegativeLevel", [](P s) { SetElement(s, "LastSavedLevel", "Score", "-4"); },
                   "field Score: -4 is outside 1 to 2147483647; 1 taken", "LastSavedLevel",
                   [](const json& start) {
                     EXPECT_EQ(start["level"], 1);
                     ExpectEconomyKept(start);
                   }});
  cases.push_back({"NegativeBrickLife", [](P s) { SetItem(s, "LastSavedLevel", "pointsString", 4, "-6"); },
                   "field pointsString[4]: \"-6\" is negative; 0 taken", "LastSavedLevel",
                   [](const json& start) { EXPECT_EQ(start["bricks"][4]["life"], "0"); }});
  cases.push_back({"LastLevelNumberFinished",
                   [](P s) {
                     SetElement(s, "LastSavedLevel", "Score", "2147483647");
                     for (int i = 0; i < 10; ++i) SetItem(s, "LastSavedLevel", "pointsString", i, "0");
                   },
                   "level 2147483647 is the last level number", "",
                   [](const json& start) {
                     EXPECT_EQ(start["level"], 2147483647);
                     ASSERT_EQ(start["bricks"].size(), 10U);
                   }});
  cases.push_back({"MisspeltMoneyTags",
                   [](P s) {
                     testing_support::EditText(s, "EcoPack", "<BankMoneyString>", "<BankMoneySting>");
                     testing_support::EditText(s, "EcoPack", "</BankMoneyString>", "</BankMoneySting>");
                   },
                   "field BankMoneyString: missing", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["bank"], "0");
                     EXPECT_EQ(start["damages"][1], "1") << "the rest of the record is read";
                   }});
  cases.push_back({"EmptyEconomyRecord",
                   [](P s) { testing_support::StoreText(s, "EcoPack", "<EconomyPack />"); },
                   "\"EcoPack\": 9 fields mended", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["bank"], "0");
                     EXPECT_EQ(start["level"], 1);
                     ExpectTenBricksInTheField(start);
                   }});
  cases.push_back({"EconomyCutShort",
                   [](P s) {
                     const std::string text = testing_support::StoredText(s, "EcoPack");
                     testing_support::StoreText(s, "EcoPack",
                                                text.substr(0, text.find("<CollectibleMoney />")));
                   },
                   "the text breaks off", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["damages"][1], "1") << "the fields before the cut are read";
                     EXPECT_EQ(start["costs"][2], "300");
                     EXPECT_EQ(start["bank"], "0");
                   }});
  cases.push_back({"GarbageBytesInTheBank",
                   [](P s) { SetElement(s, "EcoPack", "BankMoneyString", "7\xFF\xFE\x01"); },
                   "field BankMoneyString: \"7\xEF\xBF\xBD\xEF\xBF\xBD\\x01\" is not a decimal amount",
                   "EcoPack", [](const json& start) { EXPECT_EQ(start["bank"], "0"); }});
  cases.push_back({"BankOfAMillionAndOneDigits",
                   [](P s) { SetElement(s, "EcoPack", "BankMoneyString", std::string(1'000'001, '9')); },
                   "field BankMoneyString: holds 1000001 digits, more than 1000000; 0 taken", "EcoPack",
                   [](const json& start) { EXPECT_EQ(start["bank"], "0"); }});
  cases.push_back(
      {"TenMegabyteValue",
       [](P s) { SetElement(s, "EcoPack", "CollectibleMoneyString", std::string(10'000'000, 'x')); },
       "\"" + std::string(80, 'x') + "...\" (10000000 bytes) is not a decimal amount", "EcoPack",
       [](const json& start) {
         EXPECT_EQ(start["bank"], "777");
         for (const auto& line : start["log"]) EXPECT_LT(line.get<std::string>().size(), 1000U);
       }});
  cases.push_back({"NotARecord",
                   [](P s) { testing_support::StoreText(s, "LastSavedLevel", "\x01\x02 not xml"); },
                   "Stored \"LastSavedLevel\" cannot be read", "LastSavedLevel",
                   [](const json& start) {
                     EXPECT_EQ(start["level"], 1);
                     ExpectTenBricksInTheField(start);
                     ExpectEconomyKept(start);
                   }});
  cases.push_back({"GemsAsText", [](P s) { testing_support::StoreText(s, "GemCount", "12"); },
                   "Stored \"GemCount\": a text \"12\" read as 12", "GemCount",
                   [](const json& start) { EXPECT_EQ(start["gems"], 12); }});
  cases.push_back(
      {"GemsPastThirtyTwoBits",
       [](P s) { testing_support::RunSql(s, "UPDATE prefs SET value = 5000000000 WHERE key = 'GemCount'"); },
       "Stored \"GemCount\": 5000000000 is outside 0 to 2147483647; 2147483647 taken", "GemCount",
       [](const json& start) { EXPECT_EQ(start["gems"], 2147483647); }, "5000000000"});
  cases.push_back(
      {"NegativeGems",
       [](P s) { testing_support::RunSql(s, "UPDATE prefs SET value = -3 WHERE key = 'GemCount'"); },
       "Stored \"GemCount\": -3 is outside 0 to 2147483647; 0 taken", "GemCount",
       [](const json& start) { EXPECT_EQ(start["gems"], 0); }, "-3"});
  cases.push_back({"StartCounterAtItsEnd",
                   [](P s) {
                     testing_support::RunSql(
                         s, "UPDATE prefs SET value = 2147483647 WHERE key = 'GameStartCount'");
                   },
                   "", "", ExpectEconomyKept});
  return cases;
}

class RecordFaultTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordFaultTest, StartsTwiceSaysWhatItMendedAndKeepsACopy) {
  const RecordCase& c = GetParam();
  TempDir data;
  PlayFirstSession(data);
  const auto store = data / "prefs.db";
  c.damage(store);
  if (HasFatalFailure()) return;
  const std::string damaged = !c.keptText.empty() ? c.keptText
                              : c.keptKey.empty() ? ""
                                                  : testing_support::StoredText(store, c.keptKey);

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "second start");
    const GameRun run = RunGame(Args(data), "advance 0.5\ndump\n", data);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1U) << run.out;
    const json& state = run.dumps[0];
    ASSERT_FALSE(state.is_discarded()) << run.out.substr(0, 2000);
    if (start == 0 && !c.logged.empty()) {
      EXPECT_TRUE(Logged(state, c.logged)) << state["log"].dump();
    }
    if (start == 1) {
      EXPECT_FALSE(Logged(state, "Stored \"")) << "the mended record was saved: " << state["log"].dump();
    }
    c.check(state);
  }
  if (!c.keptKey.empty()) {
    EXPECT_EQ(testing_support::StoredText(store, c.keptKey + ".corrupt"), damaged)
        << "the damaged value is kept";
  }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordFaultTest, ::testing::ValuesIn(RecordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
