/*
 * Feeds hand-made save records to CheckSaveRecords and looks at the repair lines it returns. An
 * empty list means the records were taken as they are; otherwise the first line must mention the
 * key that would be mended. Both tests go through Check, which makes new options for every call,
 * so no case sees another's records.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/GameSetup.h"
#include "content/SaveTransfer.h"
#include "core/GameManager.h"
#include "support/TestContent.h"

namespace {

using brikora::SaveRecord;

std::vector<std::string> Check(const std::vector<SaveRecord>& records) {
  brikora::LaunchOptions options;
  options.assetDir = BRIKORA_SOURCE_DIR "/assets";
  options.content = std::make_shared<const brikora::GameContent>(testing_support::TestContent());
  return brikora::CheckSaveRecords(records, options);
}

TEST(SaveCheckTest, ValuesTheGameTakesAsTheyAreAreAccepted) {
  EXPECT_EQ(Check({}), std::vector<std::string>{}) << "a store with nothing in it is a new game";
  // The C++ type of each value is part of the case: 40 is an integer, "True" a text, 0.5 a
  // floating value. The kept copy of a damaged record and the key of a later game must not produce
  // a repair line either.
  EXPECT_EQ(Check({{"GemCount", std::int64_t{40}},
                   {"highScore", std::int64_t{12}},
                   {"isMute", std::string("True")},
                   {"LevelLock3", std::string("False")},
                   {"EcoPack.corrupt", std::string("what a repair kept")},
                   {"SomethingOfALaterGame", 0.5}}),
            std::vector<std::string>{});
  // Current is global, so a scene left behind by a check would still be visible to whatever runs
  // next in this process.
  EXPECT_EQ(brikora::GameManager::Current, nullptr) << "the check's scene is gone";
}

struct MendCase {
  const char* name;
  SaveRecord record;
  const char* repair;  // a part of the first repair line
};

// Each reader of a checked value is asked: a value it would mend refuses the file.
TEST(SaveCheckTest, AValueTheGameWouldMendIsNamed) {
  const std::vector<MendCase> cases = {
      {"gems below 0", {"GemCount", std::int64_t{-1}}, "\"GemCount\": -1 is outside"},
      {"a count as text", {"GameStartCount", std::string("5")}, "\"GameStartCount\": a text"},
      {"a count as a float", {"highScore", 2.5}, "\"highScore\""},
      {"completed levels", {"CompletedLevelCount", std::int64_t{-3}}, "\"CompletedLevelCount\""},
      {"games played", {"gamesPlayedCount", std::string("many")}, "\"gamesPlayedCount\""},
      {"rate target", {"NextRatePopupTarget", std::int64_t{-2}}, "\"NextRatePopupTarget\""},
      {"gift count", {"givenGiftCount", std::string("x")}, "\"givenGiftCount\""},
      {"pending gift", {"pendingGiftIndex", std::string("x")}, "\"pendingGiftIndex\""},
      {"economy not XML", {"EcoPack", std::string("not a record")}, "\"EcoPack\" cannot be read"},
      {"economy amount",
       {"EcoPack", std::string("<EconomyPack><BankMoneyString>1x</BankMoneyString></EconomyPack>")},
       "\"EcoPack\""},
      {"brick level not XML",
       {"LastSavedLevel", std::string("<TargetBallLevel><Score>1</Sc")},
       "\"LastSavedLevel\""},
      {"throw-ball level",
       {"LastSavedBallsLevel", std::string("garbage")},
       "\"LastSavedBallsLevel\" cannot be read"},
      {"more-games list", {"VortanyGamesServerData", std::string("<nope")}, "\"VortanyGamesServerData\""},
  };
  for (const MendCase& c : cases) {
    // One record per call, so the first repair line can only come from the value under test.
    const std::vector<std::string> repairs = Check({c.record});
    // front() on an empty vector is undefined, hence an assertion that leaves the test instead of
    // an expectation.
    ASSERT_FALSE(repairs.empty()) << c.name;
    EXPECT_NE(repairs.front().find(c.repair), std::string::npos) << c.name << ": " << repairs.front();
  }
}

}  // namespace
