/*
 * Plays a short session to get a genuine save, damages it while no game is running, then starts
 * the game twice on it and compares the JSON state, the log and the files left behind. One suite
 * edits single values inside an intact store; the other breaks the store file, its write-ahead log
 * or the folder around it. Both are driven by tables whose entries hold the damage as a function
 * and the expected outcome as text and a check. The first start has to report the fault, and the
 * second shows whether the mend was saved.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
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
using testing_support::RunOptions;
using testing_support::TempDir;

// Each start gets the same seed, clock and folder, so two starts differ only in what the store
// holds.
std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "6", "--clock", "2026-06-01T10:00:00", "--data-dir", data.Path().string()};
}

// A player of a few seconds: bank 777, 5 gems, ball 1 bought, brick 3 tapped once.
void PlayFirstSession(const TempDir& data) {
  // The final quit ends the session in an orderly way, and the exit status is checked before
  // anything is damaged.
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

// Matches any part of a line, so a case gives only the words it depends on.
bool Logged(const json& dump, const std::string& part) {
  const auto lines = LogLines(dump);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// One fault inside a readable store. An empty logged text skips the log check, and an empty
// keptKey skips the comparison of the copy.
struct RecordCase {
  const char* name;
  std::function<void(const std::filesystem::path& store)> damage;
  std::string logged;   // a line of the first start says this
  std::string keptKey;  // the damaged text is kept under this key + ".corrupt" (empty: no copy)
  // Must be set for each case, and must hold for the mended state in memory as well as for the
  // state read back from the store.
  std::function<void(const json& start)> check;  // the state of both starts
  // Takes precedence over reading the damaged value back. The gem cases that write an integer
  // through SQL use it, for example "5000000000".
  std::string keptText = {};                     // the copy's text when the damage was no text
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages in
// place of the raw bytes.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// The field: ten bricks, every one inside the field's rectangle.
void ExpectTenBricksInTheField(const json& start) {
  // A fatal failure here leaves only this helper; the caller's later checks still run.
  ASSERT_EQ(start["bricks"].size(), 10U);
  for (const auto& brick : start["bricks"]) {
    const double x = brick["x"].get<double>();
    const double y = brick["y"].get<double>();
    EXPECT_TRUE(x >= -8.25 && x <= 8.25 && y >= -3.0 && y <= 10.5) << brick.dump();
  }
}

void ExpectEconomyKept(const json& start) {
  // Amounts are decimal strings in the dump, unlike the level and the gems, so they are compared
  // with text.
  EXPECT_EQ(start["bank"], "777");
  EXPECT_EQ(start["damages"][1], "1") << "ball 1 is still owned";
}

// Replaces the text of the `index`-th <float> of `array` in the saved level.
void SetLevelFloat(const std::filesystem::path& store, const std::string& array, int index,
                   const std::string& text) {
  // Finds the array's opening tag, then steps to the next <float> index + 1 times, so index 3
  // stops at the fourth. The search does not end at the array's closing tag, so index has to be
  // below the array's length. The 7 is the length of "<float>": in "<float>1.5</float>" the text
  // starts at 7, ends at 10, and 3 characters are replaced.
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
  // Walks like SetLevelFloat, but "<string>" is 8 characters long. The new text goes in without
  // XML escaping.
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
  // Skips the tag's name and its two angle brackets: "BankMoneyString" has 15 characters, so the
  // text starts 17 after the tag. The first element of that name in the record is the one changed.
  const std::size_t from = at + element.size() + 2;
  record.replace(from, end - from, text);
  testing_support::StoreText(store, key, record);
}

constexpr std::size_t kTenMegabytes = 10'000'000;

std::vector<RecordCase> RecordCases() {
  using P = const std::filesystem::path&;
  std::vector<RecordCase> cases;
  // The first three are not finite; the last two are ordinary floats far outside the field, so the
  // range has to be checked as well as the number. Each lambda copies the pointer to a string
  // literal, which outlives the loop.
  for (const char* bad : {"NaN", "INF", "-INF", "1E+10", "-1E+10"}) {
    cases.push_back({nullptr, [bad](P s) { SetLevelFloat(s, "xPositions", 3, bad); },
                     "field xPositions[3]:", "LastSavedLevel",
                     [](const json& start) {
                       EXPECT_EQ(start["level"], 1);
                       ExpectTenBricksInTheField(start);
                       ExpectEconomyKept(start);
                     }});
  }
  // The names follow the order of the list above and rely on these cases being the first in the
  // vector. They are written out because a test name may not hold characters such as "-" or "+",
  // and a null name could not be turned into a std::string when the suite is instantiated.
  cases[0].name = "BrickXNaN";
  cases[1].name = "BrickXInfinite";
  cases[2].name = "BrickXMinusInfinite";
  cases[3].name = "BrickXFar";
  cases[4].name = "BrickXFarLeft";
  cases.push_back({"BrickYNaN", [](P s) { SetLevelFloat(s, "yPositions", 0, "NaN"); },
                   "field yPositions[0]:", "LastSavedLevel", ExpectTenBricksInTheField});
  // The text is no number at all, yet only this field is mended and the field still has ten
  // bricks.
  cases.push_back({"BrickXNotAFloat", [](P s) { SetLevelFloat(s, "xPositions", 5, "left"); },
                   "field xPositions[5]:", "LastSavedLevel", ExpectTenBricksInTheField});
  cases.push_back({"NegativeBank", [](P s) { SetElement(s, "EcoPack", "BankMoneyString", "-500"); },
                   "field BankMoneyString: \"-500\" is negative; 0 taken", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["bank"], "0");
                     EXPECT_EQ(start["damages"][1], "1");
                     EXPECT_EQ(start["level"], 1);
                   }});
  // The mended cost is 300, where a negative bank becomes 0, so a bad price does not turn into a
  // free one.
  cases.push_back({"NegativeCost", [](P s) { SetItem(s, "EcoPack", "updateCostsString", 2, "-300"); },
                   "field updateCostsString[2]: \"-300\" is negative; 300 taken", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["costs"][2], "300");
                     ExpectEconomyKept(start);
                   }});
  // The mend sets the damage at index 1 to 0, so ExpectEconomyKept, which wants "1" there, cannot
  // be used; the bank alone shows that the rest of the record was kept.
  cases.push_back({"NegativeDamage", [](P s) { SetItem(s, "EcoPack", "damagesString", 1, "-1"); },
                   "field damagesString[1]: \"-1\" is negative; 0 taken", "EcoPack",
                   [](const json& start) { EXPECT_EQ(start["bank"], "777"); }});
  // Index 0 is the damage of a tap and has to stay positive, so 0 is refused here although the
  // case above takes 0 for index 1.
  cases.push_back({"ZeroTapDamage", [](P s) { SetItem(s, "EcoPack", "damagesString", 0, "0"); },
                   "field damagesString[0]: \"0\" is not positive; 1 taken", "EcoPack",
                   [](const json& start) { EXPECT_EQ(start["damages"][0], "1"); }});
  // The level number is stored in the element called Score, and its lowest value is 1, not 0.
  cases.push_back({"NegativeLevel", [](P s) { SetElement(s, "LastSavedLevel", "Score", "-4"); },
                   "field Score: -4 is outside 1 to 2147483647; 1 taken", "LastSavedLevel",
                   [](const json& start) {
                     EXPECT_EQ(start["level"], 1);
                     ExpectEconomyKept(start);
                   }});
  cases.push_back({"NegativeBrickLife", [](P s) { SetItem(s, "LastSavedLevel", "pointsString", 4, "-6"); },
                   "field pointsString[4]: \"-6\" is negative; 0 taken", "LastSavedLevel",
                   [](const json& start) { EXPECT_EQ(start["bricks"][4]["life"], "0"); }});
  // With all ten lives at 0 the saved level is already finished, and the next number, 2147483647 +
  // 1, does not fit a signed 32-bit integer. The game has to stay on this level with a full set of
  // bricks. The stored values are in range, so no copy is expected.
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
  // Both tags are renamed so that the record remains well-formed XML and only the one field is
  // missing.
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
  // A well-formed record without any content: each field falls back to its default, and the
  // message gives the number of mended fields instead of naming one.
  cases.push_back({"EmptyEconomyRecord",
                   [](P s) { testing_support::StoreText(s, "EcoPack", "<EconomyPack />"); },
                   "\"EcoPack\": 9 fields mended", "EcoPack",
                   [](const json& start) {
                     EXPECT_EQ(start["bank"], "0");
                     EXPECT_EQ(start["level"], 1);
                     ExpectTenBricksInTheField(start);
                   }});
  // Cuts just before <CollectibleMoney />, which leaves the root element open. Damages and costs
  // come earlier and survive; the bank comes later and falls back to 0. The case depends on that
  // tag being present, since a failed find would leave the text whole.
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
  // The bytes FF and FE are not valid UTF-8, so the log shows each as the replacement character,
  // EF BF BD, and the control byte as a written-out \x01. This keeps the dump parsable, as JSON
  // text must be valid UTF-8.
  cases.push_back({"GarbageBytesInTheBank",
                   [](P s) { SetElement(s, "EcoPack", "BankMoneyString", "7\xFF\xFE\x01"); },
                   "field BankMoneyString: \"7\xEF\xBF\xBD\xEF\xBF\xBD\\x01\" is not a decimal amount",
                   "EcoPack", [](const json& start) { EXPECT_EQ(start["bank"], "0"); }});
  // One digit past the limit of 1000000, so the value is refused for its length although each
  // character is a digit.
  cases.push_back({"BankOfAMillionAndOneDigits",
                   [](P s) { SetElement(s, "EcoPack", "BankMoneyString", std::string(1'000'001, '9')); },
                   "field BankMoneyString: holds 1000001 digits, more than 1000000; 0 taken", "EcoPack",
                   [](const json& start) { EXPECT_EQ(start["bank"], "0"); }});
  // The message quotes the first 80 characters and gives the full size. The check on line length,
  // made at both starts, keeps the ten million bytes from reaching the log in some other line.
  cases.push_back(
      {"TenMegabyteValue",
       [](P s) { SetElement(s, "EcoPack", "CollectibleMoneyString", std::string(kTenMegabytes, 'x')); },
       "\"" + std::string(80, 'x') + "...\" (10000000 bytes) is not a decimal amount", "EcoPack",
       [](const json& start) {
         EXPECT_EQ(start["bank"], "777");
         for (const auto& line : start["log"]) EXPECT_LT(line.get<std::string>().size(), 1000U);
       }});
  // Nothing of this record can be used, so level 1 starts afresh; the economy is a separate record
  // and has to survive.
  cases.push_back({"NotARecord",
                   [](P s) { testing_support::StoreText(s, "LastSavedLevel", "\x01\x02 not xml"); },
                   "Stored \"LastSavedLevel\" cannot be read", "LastSavedLevel",
                   [](const json& start) {
                     EXPECT_EQ(start["level"], 1);
                     ExpectTenBricksInTheField(start);
                     ExpectEconomyKept(start);
                   }});
  // The value has the wrong type but can be read as a number, so it is converted and not reset to
  // 0.
  cases.push_back({"GemsAsText", [](P s) { testing_support::StoreText(s, "GemCount", "12"); },
                   "Stored \"GemCount\": a text \"12\" read as 12", "GemCount",
                   [](const json& start) { EXPECT_EQ(start["gems"], 12); }});
  // The store's integers can be wider than the game's, so SQL is used to write one past 32 bits.
  // It is held to the nearest limit, 2147483647, and not cut down to its low 32 bits; in the next
  // case -3 becomes 0 in the same way.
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
  // A counter of starts that is already at the largest 32-bit value must not stop the game or harm
  // the economy; no message or copy is asked for.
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
  // A fatal assertion leaves only the helper or lambda it is in, so this one check ends the test
  // for a failed first session as well as for failed damage.
  if (HasFatalFailure()) return;
  // Read before the first start, because that start puts the mended record under the same key.
  const std::string damaged = !c.keptText.empty() ? c.keptText
                              : c.keptKey.empty() ? ""
                                                  : testing_support::StoredText(store, c.keptKey);

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "second start");
    const GameRun run = RunGame(Args(data), "advance 0.5\ndump\n", data);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1U) << run.out;
    const json& state = run.dumps[0];
    // A discarded value means that the dump was not valid JSON. The message is cut because the
    // output can be very long.
    ASSERT_FALSE(state.is_discarded()) << run.out.substr(0, 2000);
    if (start == 0 && !c.logged.empty()) {
      EXPECT_TRUE(Logged(state, c.logged)) << state["log"].dump();
    }
    if (start == 1) {
      // A complaint about a stored value at the second start would mean that the mend had not
      // reached the store.
      EXPECT_FALSE(Logged(state, "Stored \"")) << "the mended record was saved: " << state["log"].dump();
    }
    c.check(state);
  }
  if (!c.keptKey.empty()) {
    // Compared after both starts, so it also shows that the second one did not overwrite the copy.
    EXPECT_EQ(testing_support::StoredText(store, c.keptKey + ".corrupt"), damaged)
        << "the damaged value is kept";
  }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordFaultTest, ::testing::ValuesIn(RecordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged or unusable stores. Each is started twice; the data folder is reached through
// --data-dir or through XDG_DATA_HOME (the default folder).
struct StoreCase {
  const char* name;
  // Runs after the first session has ended. The scratch folder is passed too, for cases that build
  // a second store beside the damaged one.
  std::function<void(const std::filesystem::path& dataDir, const TempDir& scratch)> damage;
  bool viaXdg = false;       // no --data-dir: the folder is $XDG_DATA_HOME/brikora
  bool permissions = false;  // a permission fault: run as an unprivileged user when the suite is root
  // When this is not 0 the game writes no dump, so check is never called and may be null; with 0
  // it has to be set.
  int status = 0;
  std::string logged;                            // the first start says this
  // A name that ends in "corrupt-1" is compared byte for byte with the damaged file; any other
  // name only has to exist.
  std::string copy;                              // a file of the data folder kept as it was found
  std::function<void(const json& start)> check;  // the state of both starts
  bool told = false;                             // the toast says progress will not be saved
};

void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.name; }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream closes with the statement, so the bytes are written before the game opens
  // the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Checks the gems as well as the economy, because damage to the store as a whole can reach both.
void ExpectProgressKept(const json& start) {
  EXPECT_EQ(start["bank"], "777");
  EXPECT_EQ(start["gems"], 5);
  EXPECT_EQ(start["damages"][1], "1");
}

void ExpectNewPlayer(const json& start) {
  EXPECT_EQ(start["bank"], "0");
  EXPECT_EQ(start["level"], 1);
  ExpectTenBricksInTheField(start);
}

constexpr uid_t kNobody = 65534;

void GiveTo(const std::filesystem::path& path, uid_t user) {
  // The recursive iterator leaves out the starting path, so that is changed first. lchown changes
  // a symbolic link itself and not the file it points to.
  ASSERT_EQ(::chown(path.c_str(), user, user), 0) << path;
  if (!std::filesystem::is_directory(path)) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), user, user), 0) << entry.path();
  }
}

std::vector<StoreCase> StoreCases() {
  using D = const std::filesystem::path&;
  using S = const TempDir&;
  std::vector<StoreCase> cases;
  // The header at the front survives but half of the contents is gone; the expected result is a
  // new player, with the cut file kept aside.
  cases.push_back({"CutShort",
                   [](D d, S) {
                     const std::string bytes = ReadBytes(d / "prefs.db");
                     WriteBytes(d / "prefs.db", bytes.substr(0, bytes.size() / 2));
                   },
                   false, false, 0, "is damaged", "prefs.db.corrupt-1", ExpectNewPlayer});
  cases.push_back({"GarbageFile", [](D d, S) { WriteBytes(d / "prefs.db", std::string(20000, '\x5a')); },
                   false, false, 0, "is damaged", "prefs.db.corrupt-1", ExpectNewPlayer});
  cases.push_back({"GarbageInTheLastPage",
                   [](D d, S) {
                     std::string bytes = ReadBytes(d / "prefs.db");
                     // Overwrites the last 4096 bytes, SQLite's default page size, and leaves the
                     // front of the file readable. The file has to be at least that long, or the
                     // starting position would wrap round.
                     bytes.replace(bytes.size() - 4096, 4096, std::string(4096, '\x5a'));
                     WriteBytes(d / "prefs.db", bytes);
                   },
                   false, false, 0, "values that could still be read", "prefs.db.corrupt-1",
                   [](const json& start) {
                     // The last page holds the economy record and the gems; the rows before it
                     // (the field among them) are carried over.
                     ExpectTenBricksInTheField(start);
                     // The expected message would also fit a recovery of 0 values, so that count
                     // is ruled out separately.
                     EXPECT_FALSE(Logged(start, "with the 0 values")) << start["log"].dump();
                     EXPECT_FALSE(Logged(start, "\"LastSavedLevel\" cannot be read"));
                   }});
  // A table of the right name with other columns counts as damage and is copied; in the next case
  // the table is gone, so there is nothing to keep.
  cases.push_back({"WrongSchema",
                   [](D d, S) {
                     testing_support::RunSql(d / "prefs.db", "DROP TABLE prefs; CREATE TABLE prefs (a, b);");
                   },
                   false, false, 0, "is damaged", "prefs.db.corrupt-1", ExpectNewPlayer});
  cases.push_back({"TableGone", [](D d, S) { testing_support::RunSql(d / "prefs.db", "DROP TABLE prefs;"); },
                   false, false, 0, "held no values", "", ExpectNewPlayer});
  // SQLite takes a file of 0 bytes for a new database without complaint, so the game has to notice
  // the loss itself.
  cases.push_back({"EmptyFile", [](D d, S) { WriteBytes(d / "prefs.db", ""); }, false, false, 0,
                   "was an empty file (0 bytes)", "", ExpectNewPlayer});
  cases.push_back({"HeaderMakesItReadOnly",
                   [](D d, S) {
                     // Opening for both reading and writing keeps the contents; an output stream
                     // alone would empty the file. Byte 18 of an SQLite header is the write
                     // version, and a value above 2 lets the file be read but not written.
                     std::fstream file(d / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
                     file.seekp(18);
                     file.put(3);
                   },
                   false, false, 0, "the file can only be read", "prefs.db.corrupt-1", ExpectProgressKept});
  cases.push_back({"AnotherStoresWal",
                   [](D d, S scratch) {
                     std::string wal;
                     {
                       auto other = testing_support::OpenStore(scratch / "other.db");
                       ASSERT_NE(other, nullptr);
                       other->SetString("EcoPack", std::string(20000, 'o'));
                       // Read while the other store is still open, because SQLite normally deletes
                       // the write-ahead log when the last connection closes.
                       wal = ReadBytes(scratch / "other.db-wal");
                     }
                     WriteBytes(d / "prefs.db-wal", wal);
                   },
                   false, false, 0, "belongs to another store", "prefs.db.corrupt-1-wal",
                   ExpectProgressKept});
  cases.push_back({"ReadOnlyFile",
                   [](D d, S) { std::filesystem::permissions(d / "prefs.db", std::filesystem::perms(0400)); },
                   false, true, 0, "the file cannot be written", "prefs.db.corrupt-1", ExpectProgressKept});
  // Mode 0500 lets the game enter the folder and read the store but create nothing there. In the
  // default folder this is tolerated, with a toast; the next case names the same folder with
  // --data-dir and has to end with status 1.
  cases.push_back({"UnwritableFolder",
                   [](D d, S) { std::filesystem::permissions(d, std::filesystem::perms(0500)); }, true, true,
                   0, "nothing will be saved", "", ExpectProgressKept, true});
  cases.push_back({"UnwritableFolderNamedOnTheCommandLine",
                   [](D d, S) { std::filesystem::permissions(d, std::filesystem::perms(0500)); }, false, true,
                   1, "", "", nullptr});
  // No old store is left to read, so play starts anew in memory. As above, the same fault ends the
  // game when the folder was named on the command line.
  cases.push_back({"FolderIsAFile",
                   [](D d, S) {
                     std::filesystem::remove_all(d);
                     WriteBytes(d, "a file where the folder goes");
                   },
                   true, false, 0, "Preferences are kept in memory", "", ExpectNewPlayer, true});
  cases.push_back({"FolderNamedOnTheCommandLineIsAFile",
                   [](D d, S) {
                     std::filesystem::remove_all(d);
                     WriteBytes(d, "a file where the folder goes");
                   },
                   false, false, 1, "", "", nullptr});
  return cases;
}

class StoreFaultTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreFaultTest, StartsTwiceAndKeepsWhatCouldBeRead) {
  const StoreCase& c = GetParam();
  TempDir scratch;
  const std::filesystem::path xdg = scratch / "xdg";
  // The store's folder lies under the XDG folder, so the same files can be reached by either
  // route. The first session uses --data-dir in each case, before anything is broken.
  const std::filesystem::path data = xdg / "brikora";
  std::filesystem::create_directories(data);
  {
    const GameRun first =
        RunGame({"--seed", "6", "--clock", "2026-06-01T10:00:00", "--data-dir", data.string()},
                "advance 0.5\ngrant bank 777\ngrant gems 5\nupgrade 1\nadvance 0.5\n"
                "tap-object targetBall3\nadvance 0.2\nquit\n",
                scratch);
    ASSERT_EQ(first.status, 0) << first.err;
  }
  c.damage(data, scratch);
  if (HasFatalFailure()) return;
  // Drops the suffix to get the name of the damaged file: "prefs.db.corrupt-1" gives "prefs.db".
  // It is read after the damage and before the first start, which may replace it.
  const std::string kept = c.copy.empty() ? "" : ReadBytes(data / c.copy.substr(0, c.copy.find(".corrupt")));
  RunOptions options;
  if (c.permissions && ::geteuid() == 0) {
    // Permissions do not stop the superuser: the game runs as an ordinary user instead.
    GiveTo(scratch.Path(), kNobody);
    options.user = kNobody;
  }
  std::vector<std::string> args = {"--seed", "6", "--clock", "2026-06-01T10:00:00"};
  if (c.viaXdg) {
    options.env.emplace_back("XDG_DATA_HOME", xdg.string());
  } else {
    args.insert(args.end(), {"--data-dir", data.string()});
  }

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "second start");
    const GameRun run = RunGame(args, "advance 0.5\ndump\n", scratch, options);
    ASSERT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
      // Both starts have to fail in the same way, with a message on standard error.
      EXPECT_NE(run.err.find("error: "), std::string::npos) << run.err;
      continue;
    }
    ASSERT_EQ(run.dumps.size(), 1U) << run.out << run.err;
    const json& state = run.dumps[0];
    if (start == 0 && !c.logged.empty()) {
      EXPECT_TRUE(Logged(state, c.logged)) << state["log"].dump();
    }
    // Where progress cannot be saved the fault is still there at the second start, so only the
    // other cases have to be quiet by then.
    if (start == 1 && !c.told) {
      EXPECT_FALSE(Logged(state, "Preference store")) << "the new store is whole: " << state["log"].dump();
    }
    // Compares two truth values, so the toast has to be absent in the other cases as well as
    // present in these.
    EXPECT_EQ(state["toast"] == "Your progress will not be saved", c.told) << state["toast"];
    c.check(state);
  }
  if (!c.copy.empty() && c.copy.ends_with("corrupt-1")) {
    EXPECT_EQ(ReadBytes(data / c.copy), kept) << "the damaged file is kept as it was found";
  } else if (!c.copy.empty()) {
    EXPECT_TRUE(std::filesystem::exists(data / c.copy));
  }
  // Without write permission on the folder an ordinary user cannot delete its contents, so the
  // owner's rights are given back before the scratch folder goes. The error codes keep this
  // clean-up from throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(data, ec)) {
    std::filesystem::permissions(data, std::filesystem::perms::owner_all, ec);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFaultTest, ::testing::ValuesIn(StoreCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
