/*
 * Tests records kept as XML text under one key of a preference store, written by StoreRecord and
 * read by LoadRecord through a DataManager. When a text is damaged, the fields that can be read
 * are kept, the others are mended and named in the log, and the original text is copied to a
 * ".corrupt" key while the damaged one stays in place. Most tests use the fixture's memory store
 * and capturing log; the last one closes and reopens a database file.
 */
#include "core/RecordStore.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/BigInteger.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "support/TempDir.h"

namespace {

using brikora::BigInteger;
using brikora::DataManager;
using brikora::LoadRecord;
using brikora::StoreRecord;

// A record shaped like the game's: an amount, its decimal mirror, and plain fields.
struct Level {
  // Name of the root element. A text with another root is not accepted as this record, as the case
  // with Other's text shows.
  static constexpr std::string_view kXmlName = "Level";
  // These initial values are also what a missing or unreadable field falls back to, so the tests
  // that expect isNull true and liveWallCount 10 depend on them.
  std::vector<float> xPositions = std::vector<float>(3, 0.0f);
  BigInteger TargetHealth;
  std::optional<std::string> TargetHealthString;
  std::int32_t Score = 0;
  bool isNull = true;
  std::int32_t liveWallCount = 10;
  // Passes every field to the visitor with its element name. Both writing and reading rely on this
  // list, and its order is the order in which mended fields are expected in the log.
  template <class V>
  static void Fields(V& v, Level& r) {
    v("xPositions", r.xPositions);
    v("TargetHealth", r.TargetHealth);
    v("TargetHealthString", r.TargetHealthString);
    v("Score", r.Score);
    v("isNull", r.isNull);
    v("liveWallCount", r.liveWallCount);
  }
};

// Differs from Level in root name and content, to stand for a valid record of the wrong class.
struct Other {
  static constexpr std::string_view kXmlName = "Other";
  std::vector<std::vector<std::int32_t>> BlockArray;
  template <class V>
  static void Fields(V& v, Other& r) {
    v("BlockArray", r.BlockArray);
  }
};

class RecordStoreTest : public ::testing::Test {
 protected:
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true}};
  engine::MemoryPrefStore store;
  // Constructed from store, so it must stay declared after it.
  DataManager data{store};
};

TEST_F(RecordStoreTest, MissingTextGivesANewRecordAndWritesNothing) {
  const Level level = LoadRecord<Level>(data, "LastSavedLevel", log);
  EXPECT_TRUE(level.isNull);
  EXPECT_EQ(level.liveWallCount, 10);
  // A read must not write the default record back.
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(RecordStoreTest, RoundTrip) {
  Level level;
  level.xPositions = {1.25f, -3.5f, 0.0f};
  // Thirty digits, far beyond 64 bits, so the amount survives only if its decimal text is carried
  // unchanged.
  level.TargetHealth = BigInteger("123456789012345678901234567890");
  level.TargetHealthString = level.TargetHealth.ToString();
  level.Score = 17;
  level.isNull = false;
  level.liveWallCount = 4;
  StoreRecord(data, "LastSavedLevel", level);

  const Level back = LoadRecord<Level>(data, "LastSavedLevel", log);
  EXPECT_EQ(back.xPositions, level.xPositions);
  EXPECT_EQ(back.TargetHealth, BigInteger(0));  // amounts travel in their mirrors only
  EXPECT_EQ(back.TargetHealthString, level.TargetHealthString);
  EXPECT_EQ(back.Score, 17);
  EXPECT_FALSE(back.isNull);
  EXPECT_EQ(back.liveWallCount, 4);
  EXPECT_TRUE(log.Captured().empty());
}

std::string LevelText(const Level& level) { return brikora::Helpers::XmlSerializeObject(level); }

// SalvageCases searches the written text for these values. If 12 or -2 changes here, its search
// there finds nothing and replace throws, so change both together.
Level SavedLevel() {
  Level level;
  level.xPositions = {1.5f, -2.0f, 3.25f};
  level.TargetHealthString = "1234567";
  level.Score = 12;
  level.isNull = false;
  level.liveWallCount = 3;
  return level;
}

TEST_F(RecordStoreTest, ATextThatIsNoRecordAtAllIsKeptAsideAndOnlyThatKeyIsAdded) {
  const std::string otherClass = brikora::Helpers::XmlSerializeObject(Other{{{1, 2}, {3}}});
  // The huge text also checks that the copy is kept whole while the log line stays under 400
  // characters.
  const std::string cases[] = {
      "plain text",
      otherClass,  // the other mode's record under the shared key
      std::string(std::size_t{10} * 1024 * 1024, '<'),
  };
  for (const std::string& bad : cases) {
    // A copy left from the case before would otherwise be moved to a further key and raise the
    // count checked at the end.
    store.DeleteAll();
    store.SetString("LastSavedLevel", bad);
    store.SetString("EcoPack", "<EconomyPack />");
    store.SetInt("GemCount", 5);
    log.TakeCaptured();

    const Level level = LoadRecord<Level>(data, "LastSavedLevel", log);
    EXPECT_TRUE(level.isNull);
    EXPECT_EQ(level.liveWallCount, 10);
    const auto lines = log.TakeCaptured();
    // One line for the whole text: nothing was read, so no field is named. The message shows only
    // 60 characters because one case is 10 MiB long.
    ASSERT_EQ(lines.size(), 1u) << bad.substr(0, 60);
    EXPECT_NE(lines[0].find("Stored \"LastSavedLevel\" cannot be read"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept under \"LastSavedLevel.corrupt\""), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 400u);
    EXPECT_EQ(store.GetString("LastSavedLevel.corrupt"), bad);
    EXPECT_EQ(store.GetString("LastSavedLevel"), bad) << "the next save replaces it, not the read";
    EXPECT_EQ(store.GetString("EcoPack"), "<EconomyPack />");
    EXPECT_EQ(store.GetInt("GemCount"), 5);
    // The three keys set above and the ".corrupt" copy.
    EXPECT_EQ(store.Size(), 4u);
  }
}

// An empty name in mended stands for a log line about the record as a whole, which has no field
// part.
struct SalvageCase {
  const char* name;
  std::string text;
  Level expected;
  std::vector<std::string> mended;  // fields named in the log, in order
};

// Readable in test listings instead of a byte dump.
void PrintTo(const SalvageCase& c, std::ostream* os) { *os << c.name; }

std::vector<SalvageCase> SalvageCases() {
  const Level saved = SavedLevel();
  const std::string text = LevelText(saved);
  std::vector<SalvageCase> cases;

  Level badScore = saved;
  badScore.Score = 0;
  std::string badScoreText = text;
  // The angle brackets matter: a bare 12 would also match the start of 1234567.
  badScoreText.replace(badScoreText.find(">12<"), 4, ">twelve<");
  cases.push_back({"AValueThatDoesNotParse", badScoreText, badScore, {"Score"}});

  Level badItem = saved;
  // A bad item becomes NaN instead of being dropped, so the items after it keep their index.
  badItem.xPositions[1] = std::numeric_limits<float>::quiet_NaN();
  std::string badItemText = text;
  badItemText.replace(badItemText.find(">-2<"), 4, ">minus two<");
  cases.push_back({"AnArrayItemThatDoesNotParse", badItemText, badItem, {"xPositions[1]"}});

  // Cut inside the target life's mirror: the fields before it are kept, the cut value is not
  // trusted, the fields after it keep the constructor's values.
  Level cut;
  cut.xPositions = saved.xPositions;
  // Leaves "1234", which would parse as a number but is only the start of the real value.
  std::string cutText = text.substr(0, text.find("1234567") + 4);
  // The empty name is the line about the broken text itself; xPositions is not listed because it
  // was complete before the cut.
  cases.push_back({"CutShort", cutText, cut, {"", "TargetHealthString", "Score", "isNull", "liveWallCount"}});

  Level misspelt = saved;
  misspelt.TargetHealthString.reset();
  std::string misspeltText = text;
  // 20 and 21 are the lengths of the opening and closing tags. Only the field that is now missing
  // is expected in the log, not the unknown element.
  misspeltText.replace(misspeltText.find("<TargetHealthString>"), 20, "<TargetHealthStrin>");
  misspeltText.replace(misspeltText.find("</TargetHealthString>"), 21, "</TargetHealthStrin>");
  cases.push_back({"AMisspeltElement", misspeltText, misspelt, {"TargetHealthString"}});

  Level empty;
  // TargetHealth is absent from the list: amounts are never written, so a missing one is no
  // damage.
  cases.push_back({"AnEmptyRecord",
                   "<Level />",
                   empty,
                   {"xPositions", "TargetHealthString", "Score", "isNull", "liveWallCount"}});
  return cases;
}

// Inherits the fixture, so each case starts with its own empty store and log.
class RecordSalvageTest : public RecordStoreTest, public ::testing::WithParamInterface<SalvageCase> {};

TEST_P(RecordSalvageTest, KeepsEveryReadableFieldAndNamesTheOthers) {
  const SalvageCase& c = GetParam();
  store.SetString("LastSavedLevel", c.text);
  store.SetInt("GemCount", 5);
  const Level level = LoadRecord<Level>(data, "LastSavedLevel", log);

  // The loop indexes both vectors by the loaded size, so a mismatch has to end the test first.
  ASSERT_EQ(level.xPositions.size(), c.expected.xPositions.size());
  for (std::size_t i = 0; i < level.xPositions.size(); ++i) {
    // NaN is unequal to itself, so EXPECT_EQ would fail on a correctly mended item.
    if (std::isnan(c.expected.xPositions[i])) {
      EXPECT_TRUE(std::isnan(level.xPositions[i])) << i;
    } else {
      EXPECT_EQ(level.xPositions[i], c.expected.xPositions[i]) << i;
    }
  }
  EXPECT_EQ(level.TargetHealthString, c.expected.TargetHealthString);
  EXPECT_EQ(level.Score, c.expected.Score);
  EXPECT_EQ(level.isNull, c.expected.isNull);
  EXPECT_EQ(level.liveWallCount, c.expected.liveWallCount);

  const auto lines = log.TakeCaptured();
  // A single problem shares its line with the note about the kept copy. Several get a line each
  // and then a closing one, so CutShort with its five entries gives six lines.
  ASSERT_EQ(lines.size(), c.mended.size() == 1 ? 1u : c.mended.size() + 1);
  for (std::size_t i = 0; i < c.mended.size(); ++i) {
    const std::string named = c.mended[i].empty() ? "Stored \"LastSavedLevel\": "
                                                  : "Stored \"LastSavedLevel\" field " + c.mended[i] + ": ";
    // rfind with position 0 matches only at the start of the line.
    EXPECT_EQ(lines[i].rfind(named, 0), 0u) << lines[i];
  }
  EXPECT_NE(lines.back().find("kept under \"LastSavedLevel.corrupt\""), std::string::npos) << lines.back();
  EXPECT_EQ(store.GetString("LastSavedLevel.corrupt"), c.text);
  EXPECT_EQ(store.GetInt("GemCount"), 5);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Damage, RecordSalvageTest, ::testing::ValuesIn(SalvageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordStoreTest, AWholeRecordReadsWithoutALogLine) {
  store.SetString("LastSavedLevel", LevelText(SavedLevel()));
  const Level level = LoadRecord<Level>(data, "LastSavedLevel", log);
  EXPECT_EQ(level.Score, 12);
  EXPECT_TRUE(log.Captured().empty());
  EXPECT_FALSE(store.HasKey("LastSavedLevel.corrupt"));
}

TEST_F(RecordStoreTest, TheLastThreeDamagedCopiesAreKept) {
  // After "third" the copies are third, second, first; "fourth" shifts them along and "first"
  // drops out. The repeated "second" adds nothing, otherwise it would fill two places.
  for (const char* bad : {"first", "second", "second", "third", "fourth"}) {
    store.SetString("LastSavedLevel", bad);
    LoadRecord<Level>(data, "LastSavedLevel", log);
  }
  EXPECT_EQ(store.GetString("LastSavedLevel.corrupt"), "fourth");
  EXPECT_EQ(store.GetString("LastSavedLevel.corrupt.2"), "third");
  EXPECT_EQ(store.GetString("LastSavedLevel.corrupt.3"), "second") << "the same damage twice is kept once";
  EXPECT_FALSE(store.HasKey("LastSavedLevel.corrupt.4"));
}

TEST(RecordStoreSqliteTest, RecordSurvivesReopening) {
  // Declared before the stores, so it is destroyed after them and the directory outlives the open
  // database.
  testing_support::TempDir dir;
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  Level level;
  level.Score = 99;
  level.TargetHealthString = "7";
  {
    // The inner scope destroys this store before the file is opened again, so the values below
    // must come from disk.
    auto store = engine::SqlitePrefStore::Open(dir / "prefs.db", log);
    ASSERT_TRUE(store);
    DataManager data(*store);
    StoreRecord(data, "LastSavedLevel", level);
  }
  auto store = engine::SqlitePrefStore::Open(dir / "prefs.db", log);
  ASSERT_TRUE(store);
  DataManager data(*store);
  const Level back = LoadRecord<Level>(data, "LastSavedLevel", log);
  EXPECT_EQ(back.Score, 99);
  EXPECT_EQ(back.TargetHealthString, "7");
}

}  // namespace
