/*
 * Sends pause, resume and quit events to a scene holding a game session and counts what the
 * session asks of its neighbours. Leaving leads to saves, and coming back may lead to an offer of
 * idle money. The fixture's constructor wakes the scene and runs one frame, so each test starts
 * from a session that is already running.
 */
#include "core/GameSession.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameFixture.h"

namespace {

// The session over stand-ins for the economy, the field, the reminders and the screens.
class GameSessionTest : public testing_support::GameFixture {
 protected:
  GameSessionTest() {
    session = &root->AddComponent<brikora::GameSession>(*context);
    Wake();
    Frames(1);
  }

  // What the session asked of the others, in short.
  struct Asked {
    // Grouping the three counters lets a test compare them at once and print one failure. Where an
    // Asked is written inside a macro, the extra parentheses keep its commas from splitting the
    // arguments.
    int transfers;
    int fieldSaves;
    int reminderRefreshes;
    bool operator==(const Asked&) const = default;
  };
  Asked SavesAsked() const { return {links.transfers, links.fieldSaves, links.reminderRefreshes}; }

  brikora::GameSession* session = nullptr;
};

TEST_F(GameSessionTest, LeavingSavesOnlyAfterTheFirstFiveSecondsButAlwaysFreezesTheLastPlay) {
  scene->SendApplicationPause(true);
  EXPECT_EQ(links.lastPlayedFreezes, 1);
  EXPECT_EQ(SavesAsked(), (Asked{0, 0, 0})) << "a run cut within its first seconds stores nothing";
  scene->SendApplicationPause(false);
  Advance(5.0);
  scene->SendApplicationPause(true);
  // The counters add up over the test, so 2 means one freeze for each pause.
  EXPECT_EQ(links.lastPlayedFreezes, 2);
  EXPECT_EQ(SavesAsked(), (Asked{1, 1, 1}));
}

TEST_F(GameSessionTest, QuittingSavesWhateverTheRunsLength) {
  // Only one frame has run, far less than the five seconds that a pause needs before it saves.
  scene->SendApplicationQuit();
  EXPECT_EQ(SavesAsked(), (Asked{1, 1, 1}));
  EXPECT_TRUE(log.Contains("Application ending after"));
}

TEST_F(GameSessionTest, ComingBackOffersIdleMoneyAfterFiveSecondsOfPlayWithTheIdleScreenClosed) {
  struct Case {
    const char* name;
    float playSeconds;
    bool idleOpen;
    bool counted;
    int counts;
    bool offered;
  };
  const Case cases[] = {
      {"early", 4.0F, false, true, 0, false},
      {"offered", 6.0F, false, true, 1, true},
      {"nothing earned", 6.0F, false, false, 1, false},
      {"already open", 6.0F, true, true, 0, false},
  };
  // The rows share one session, so the counter and the list of shown screens are cleared first.
  // Counting and offering are checked separately: "nothing earned" counts once but opens no
  // screen.
  for (const Case& c : cases) {
    links.idleCounts = 0;
    links.shown.clear();
    game->gamePlayTime = c.playSeconds;
    links.idleScreenOpen = c.idleOpen;
    links.idleMoneyCounted = c.counted;
    scene->SendApplicationPause(false);
    EXPECT_EQ(links.idleCounts, c.counts) << c.name;
    EXPECT_EQ(links.shown, c.offered ? std::vector<std::string>{"IdleCanvas"} : std::vector<std::string>{})
        << c.name;
  }
}

}  // namespace
