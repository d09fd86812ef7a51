/*
 * Checks how DataManager turns typed values into preference entries and back. Most tests write
 * through the manager and read the store, or write the store and read through the manager, so the
 * stored form is pinned as well as the round trip. A memory store serves these, while one test
 * writes an SQLite file in a child process and reads it in the parent. The parameterised suite at
 * the end covers the checked integer read, which repairs a bad entry, logs the repair and keeps
 * the old value under a second key.
 */
#include "core/DataManager.h"

#include <sys/wait.h>
#include <unistd.h>
#include <ostream>

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/DateText.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "support/TempDir.h"

namespace {

using brikora::DataManager;
using platform::DateTime;
using platform::DateTimeKind;

class DataManagerTest : public ::testing::Test {
 protected:
  // Declared before the manager because members are built in declaration order and the manager
  // takes the store in its constructor.
  engine::MemoryPrefStore store;
  DataManager data{store};
};

TEST_F(DataManagerTest, BoolIsStoredAsText) {
  data.SetBool("isMute", true);
  EXPECT_TRUE(data.GetBool("isMute"));
  // Reading the store directly pins the stored word itself; a round trip alone would still pass if
  // both directions changed together.
  EXPECT_EQ(store.GetString("isMute"), "True");
  data.SetBool("isMute", false, true);
  EXPECT_FALSE(data.GetBool("isMute", true));
  EXPECT_EQ(store.GetString("isMute"), "False");
}

TEST_F(DataManagerTest, BoolParsing) {
  // Each text is read with both defaults. Where the two columns agree, the text was recognised;
  // where they differ, the default came through, as with "yes", which gives false and then true.
  const struct {
    const char* stored;
    bool whenDefaultFalse;
    bool whenDefaultTrue;
  } cases[] = {
      {"True", true, true},       {"true", true, true},    {" TRUE\n", true, true},
      {"\tfAlSe ", false, false}, {"False", false, false}, {"yes", false, true},
      {"1", false, true},         {"", false, true},       {"Truee", false, true},
  };
  for (const auto& c : cases) {
    store.SetString("flag", c.stored);
    EXPECT_EQ(data.GetBool("flag", false), c.whenDefaultFalse) << '"' << c.stored << '"';
    EXPECT_EQ(data.GetBool("flag", true), c.whenDefaultTrue) << '"' << c.stored << '"';
  }
  // An integer entry is not a stored bool, so even 1 yields whatever default the caller passed.
  store.SetInt("flag", 1);
  EXPECT_TRUE(data.GetBool("flag", true));
  EXPECT_FALSE(data.GetBool("flag"));
}

TEST_F(DataManagerTest, DefaultsForMissingKeysAndOtherKinds) {
  EXPECT_EQ(data.GetInt("GemCount"), -1);
  EXPECT_EQ(data.GetInt("GemCount", 0), 0);
  EXPECT_EQ(data.GetFloat("f"), -1.0f);
  EXPECT_EQ(data.GetString("s"), "");
  EXPECT_EQ(data.GetString("s", "fallback"), "fallback");
  EXPECT_FALSE(data.GetBool("b"));
  EXPECT_EQ(data.GetDate("d"), DateTime::MinValue());

  // Kinds are not converted by the plain getters: the text "5" read as an integer gives the passed
  // 9, and the integer 5 read as text gives "x".
  data.SetString("five", "5");
  EXPECT_EQ(data.GetInt("five", 9), 9);
  data.SetInt("n", 5);
  EXPECT_EQ(data.GetString("n", "x"), "x");
  EXPECT_EQ(data.GetFloat("n", 2.5f), 2.5f);

  data.SetInt("n", -7);
  data.SetFloat("f", 0.25f);
  data.SetString("s", "");
  EXPECT_EQ(data.GetInt("n"), -7);
  EXPECT_EQ(data.GetFloat("f"), 0.25f);
  // A stored empty text counts as a value, so the fallback is not used.
  EXPECT_EQ(data.GetString("s", "fallback"), "");
}

TEST_F(DataManagerTest, EmptyKeyIsIgnored) {
  data.SetInt("", 1);
  data.SetFloat("", 1.0f, true);
  data.SetString("", "x");
  data.SetBool("", true);
  data.SetDate("", DateTime::MinValue());
  // The size is taken from the store, which shows that none of the five setters wrote an entry.
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_FALSE(data.HasKey(""));
  EXPECT_EQ(data.GetInt("", 3), 3);
  EXPECT_EQ(data.GetString("", "d"), "d");
  EXPECT_TRUE(data.GetBool("", true));
  // Nothing is checked after this call; it only has to return without failing.
  data.DeleteKey("");
}

TEST_F(DataManagerTest, DateIsStoredInTheGeneralPattern) {
  // The fraction and the Utc kind have no place in the stored pattern. What comes back is the
  // whole second with the Unspecified kind.
  const DateTime when = *DateTime::FromParts(2024, 12, 3, 19, 4, 5, 1234, DateTimeKind::Utc);
  data.SetDate("lastGivenGiftDate", when, true);
  EXPECT_EQ(store.GetString("lastGivenGiftDate"), "12/03/2024 19:04:05");
  const DateTime back = data.GetDate("lastGivenGiftDate");
  EXPECT_EQ(back, *DateTime::FromParts(2024, 12, 3, 19, 4, 5));
  EXPECT_EQ(back.Kind(), DateTimeKind::Unspecified);

  const DateTime fallback = *DateTime::FromParts(2000, 1, 1, 0, 0, 0);
  // None of these texts fits the pattern, and a date that cannot be read gives the default, which
  // is MinValue when the caller passes none.
  for (const char* text : {"03.12.2024 19:04:05", "2024-12-03T19:04:05Z", "", "soon"}) {
    store.SetString("LastServerRefresh", text);
    EXPECT_EQ(data.GetDate("LastServerRefresh"), DateTime::MinValue()) << text;
    EXPECT_EQ(data.GetDate("LastServerRefresh", fallback), fallback) << text;
  }
}

TEST_F(DataManagerTest, HasDeleteAndSave) {
  data.SetInt("a", 1);
  data.SetInt("b", 2);
  EXPECT_TRUE(data.HasKey("a"));
  data.DeleteKey("a");
  EXPECT_FALSE(data.HasKey("a"));
  EXPECT_TRUE(data.HasKey("b"));
  data.Save();
  data.DeleteAll();
  EXPECT_FALSE(data.HasKey("b"));
  EXPECT_EQ(store.Size(), 0u);
}

TEST(DataManagerSqliteTest, WritesReachANewProcess) {
  testing_support::TempDir dir;
  const auto path = dir / "prefs.db";
  // The fork comes before either process opens the database, because an SQLite connection must not
  // be carried across a fork.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
    auto store = engine::SqlitePrefStore::Open(path, log);
    // The exit code lets the parent tell a failed open from a failed write. Returning instead
    // would let the child carry on as a second test runner.
    if (!store) ::_exit(2);
    DataManager data(*store);
    data.SetInt("GemCount", 42);
    data.SetBool("isMusic", false);
    data.SetDate("lastGivenGiftDate", *DateTime::FromParts(2030, 1, 2, 3, 4, 5), true);
    // No Save(), no clean shutdown: the writes must already be on disk.
    ::_exit(0);
  }
  int status = 0;
  // Waiting first makes sure the child has finished writing before the parent opens the same file.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  auto store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  DataManager data(*store);
  EXPECT_EQ(data.GetInt("GemCount", 0), 42);
  EXPECT_FALSE(data.GetBool("isMusic", true));
  EXPECT_EQ(data.GetDate("lastGivenGiftDate"), *DateTime::FromParts(2030, 1, 2, 3, 4, 5));
}

}  // namespace

namespace {

// One starting state of the "GemCount" entry and its outcome when read with default 7 and range 0
// to 1000. The logged text is a fragment to search for, not the whole line.
struct CheckedIntCase {
  const char* name;
  std::function<void(engine::MemoryPrefStore&)> stored;
  int expected;
  const char* logged;  // empty: no line
  const char* copy;    // the old value kept under "GemCount.corrupt"; empty: none
};

// Readable in test listings instead of a byte dump.
void PrintTo(const CheckedIntCase& c, std::ostream* os) { *os << c.name; }

class CheckedIntTest : public ::testing::TestWithParam<CheckedIntCase> {};

TEST_P(CheckedIntTest, ReadsMendsOnceAndKeepsTheOldValue) {
  engine::MemoryPrefStore store;
  DataManager data(store);
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  GetParam().stored(store);

  EXPECT_EQ(data.GetCheckedInt("GemCount", 7, 0, 1000, log), GetParam().expected);
  // Taking the lines also empties the log, so the last check of the test sees only what the second
  // read adds.
  const auto lines = log.TakeCaptured();
  // An empty fragment would be found in any line, so the silent cases need a branch of their own.
  if (std::string(GetParam().logged).empty()) {
    EXPECT_TRUE(lines.empty());
  } else {
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find(GetParam().logged), std::string::npos) << lines[0];
  }
  // The copy is kept as text even when the old entry was a number: -5 becomes "-5". An absent copy
  // is read as empty.
  EXPECT_EQ(store.GetString("GemCount.corrupt").value_or(""), GetParam().copy);

  EXPECT_EQ(data.GetCheckedInt("GemCount", 7, 0, 1000, log), GetParam().expected);
  EXPECT_TRUE(log.Captured().empty()) << "the mended value was written back";
}

// Numbers outside the range go to the nearer end, so -5 gives 0 and 5000 gives 1000. Text holding
// a whole number is converted first and then limited, which is why "5000000000" also gives 1000.
// Values with no whole number in them, such as "many" or NaN, give the default 7. The case names
// become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Stored, CheckedIntTest,
    ::testing::Values(
        CheckedIntCase{"Missing", [](engine::MemoryPrefStore&) {}, 7, "", ""},
        CheckedIntCase{"InRange", [](engine::MemoryPrefStore& s) { s.SetInt("GemCount", 1000); }, 1000, "",
                       ""},
        CheckedIntCase{"Negative", [](engine::MemoryPrefStore& s) { s.SetInt("GemCount", -5); }, 0,
                       "Stored \"GemCount\": -5 is outside 0 to 1000; 0 taken", "-5"},
        CheckedIntCase{"TooLarge", [](engine::MemoryPrefStore& s) { s.SetInt("GemCount", 5000); }, 1000,
                       "5000 is outside 0 to 1000; 1000 taken", "5000"},
        CheckedIntCase{"WholeNumberText", [](engine::MemoryPrefStore& s) { s.SetString("GemCount", "12"); },
                       12, "a text \"12\" read as 12", "12"},
        CheckedIntCase{"WideText", [](engine::MemoryPrefStore& s) { s.SetString("GemCount", "5000000000"); },
                       1000, "a text \"5000000000\" read as 1000", "5000000000"},
        CheckedIntCase{"OtherText", [](engine::MemoryPrefStore& s) { s.SetString("GemCount", "many"); }, 7,
                       "a text \"many\" is not a whole number; 7 taken", "many"},
        CheckedIntCase{"WholeFloat", [](engine::MemoryPrefStore& s) { s.SetFloat("GemCount", 3.0F); }, 3,
                       "a float \"3\" read as 3", "3"},
        CheckedIntCase{"NaN", [](engine::MemoryPrefStore& s) { s.SetFloat("GemCount", NAN); }, 7,
                       "a float \"nan\" is not a whole number; 7 taken", "nan"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
