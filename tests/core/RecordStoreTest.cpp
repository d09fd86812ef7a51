#include "core/RecordStore.h"

#include <gtest/gtest.h>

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
  static constexpr std::string_view kXmlName = "Level";
  std::vector<float> xPositions = std::vector<float>(3, 0.0f);
  BigInteger TargetHealth;
  std::optional<std::string> TargetHealthString;
  std::int32_t Score = 0;
  bool isNull = true;
  std::int32_t liveWallCount = 10;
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
  DataManager data{store};
};

TEST_F(RecordStoreTest, MissingTextGivesANewRecordAndWritesNothing) {
  const Level level = LoadRecord<Level>(data, "LastSavedLevel", log);
  EXPECT_TRUE(level.isNull);
  EXPECT_EQ(level.liveWallCount, 10);
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(RecordStoreTest, RoundTrip) {
  Level level;
  level.xPositions = {1.25f, -3.5f, 0.0f};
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

TEST_F(RecordStoreTest, UnreadableTextIsKeptAsideAndOnlyThatKeyIsAdded) {
  const std::string otherClass = brikora::Helpers::XmlSerializeObject(Other{{{1, 2}, {3}}});
  const std::string cases[] = {
      "<Level><Score>12",                      // cut short
      "<Level><Score>twelve</Score></Level>",  // a value that does not parse
      "plain text",
      otherClass,  // the other mode's record under the shared key
      std::string(10 * 1024 * 1024, '<'),
  };
  for (const std::string& bad : cases) {
    store.DeleteAll();
    store.SetString("LastSavedLevel", bad);
    store.SetString("EcoPack", "<EconomyPack />");
    store.SetInt("GemCount", 5);
    log.TakeCaptured();

    const Level level = LoadRecord<Level>(data, "LastSavedLevel", log);
    EXPECT_TRUE(level.isNull);
    EXPECT_EQ(level.liveWallCount, 10);
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u) << bad.substr(0, 60);
    EXPECT_NE(lines[0].find("\"LastSavedLevel\""), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 400u);
    EXPECT_EQ(store.GetString("LastSavedLevel.corrupt"), bad);
    EXPECT_EQ(store.GetString("LastSavedLevel"), bad);
    EXPECT_EQ(store.GetString("EcoPack"), "<EconomyPack />");
    EXPECT_EQ(store.GetInt("GemCount"), 5);
    EXPECT_EQ(store.Size(), 4u);
  }
}

TEST_F(RecordStoreTest, FieldsMissingFromTheTextKeepTheConstructorValues) {
  store.SetString("LastSavedLevel", "<Level><Score>3</Score></Level>");
  const Level level = LoadRecord<Level>(data, "LastSavedLevel", log);
  EXPECT_EQ(level.Score, 3);
  EXPECT_FALSE(level.TargetHealthString);
  EXPECT_EQ(level.xPositions, std::vector<float>(3, 0.0f));
  EXPECT_EQ(level.liveWallCount, 10);
}

TEST(RecordStoreSqliteTest, RecordSurvivesReopening) {
  testing_support::TempDir dir;
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  Level level;
  level.Score = 99;
  level.TargetHealthString = "7";
  {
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
