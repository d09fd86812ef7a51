/*
 * Checks when RateManager opens the rating prompt and how each answer moves the stored start count
 * at which it opens next. The fixture registers a fake dialog, adds the manager and wakes the
 * scene, which counts as start 1. Tests then raise the start count, give the prompt its chance and
 * answer through the fake. The results are read back from the manager, the preference store and
 * the log. A second fixture registers no dialog service, to cover the path where the prompt is
 * skipped.
 */
#include "services/RateManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RatingDialog.h"
#include "support/GameFixture.h"

namespace {

using brikora::RateManager;
using platform::RateDialogResult;

// The rate prompt over the fake dialog. Waking the controller counts the first start.
class RateManagerTest : public testing_support::GameFixture {
 protected:
  // The cast holds because the service registered here is the fake itself. The manager sits on an
  // object of its own, so that a test can destroy it without touching the root. The dialog is
  // registered before Wake, so it is there from the first start.
  RateManagerTest() {
    dialog = &static_cast<platform::FakeRatingDialog&>(
        scene->AddService<platform::RatingDialog>(std::make_unique<platform::FakeRatingDialog>()));
    rateObject = &scene->CreateObject("RateManager");
    rate = &rateObject->AddComponent<RateManager>(*context);
    context->rate.Set(*rate);
    Wake();
  }

  // One more start of the game, as the controller counts it, then the prompt's chance.
  void NextStart() {
    game->SetGameStartCount(game->GameStartCount() + 1);
    rate->TryOpeningRatePopup();
  }
  // Reading takes the captured lines out of the log, so a second call sees only what was logged
  // since the first.
  bool Logged(const std::string& line) {
    const auto lines = log.TakeCaptured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(line) != std::string::npos; });
  }

  platform::FakeRatingDialog* dialog = nullptr;
  engine::GameObject* rateObject = nullptr;
  RateManager* rate = nullptr;
};

// With nothing stored the target is 3. Starts 1 and 2 stay below it and show nothing, and start 3
// reaches it. Reading the default must not write the key.
TEST_F(RateManagerTest, FirstOpensAtTheThirdStartWithTheGamesTexts) {
  ASSERT_EQ(game->GameStartCount(), 1);
  EXPECT_EQ(rate->NextRatePopupTarget(), 3) << "a target never stored reads as the interval";
  EXPECT_FALSE(data->HasKey(RateManager::kNextTargetKey));
  rate->TryOpeningRatePopup();
  NextStart();
  EXPECT_TRUE(dialog->Shown().empty());
  NextStart();
  ASSERT_EQ(dialog->Shown().size(), 1U);
  const platform::RateDialogRequest& shown = dialog->Shown()[0];
  EXPECT_EQ(shown.title, "Like Brikora?");
  EXPECT_EQ(shown.message, "Please rate to support future updates!");
  EXPECT_EQ(shown.storeLink, "market://details?id=com.vortany.brikora");
  EXPECT_EQ(shown.rateButton, "Rate app");
  EXPECT_EQ(shown.laterButton, "Later");
  EXPECT_EQ(shown.declineButton, "No, thanks");
  EXPECT_TRUE(dialog->IsOpen());
}

struct AnswerCase {
  int storedTarget;
  int startCount;
  RateDialogResult answer;
  int expectedTarget;
  const char* logLine;
};

// Remind adds 3 to the old target and decline adds 6, whatever the current start count is. With
// target 5 at start 7, remind gives 5 + 3 = 8, not 10. With target 4 at start 10, decline gives
// 10, which the count has already reached. The other results, including closing the dialog, end
// the prompt for good and log the rate line.
TEST_F(RateManagerTest, EachAnswerMovesTheTargetFromTheOldTarget) {
  const std::vector<AnswerCase> cases = {
      {3, 3, RateDialogResult::REMIND, 6, "Remind button pressed"},
      {5, 7, RateDialogResult::REMIND, 8, "Remind button pressed"},
      {3, 3, RateDialogResult::DECLINED, 9, "Decline button pressed"},
      {4, 10, RateDialogResult::DECLINED, 10, "Decline button pressed"},
      {3, 3, RateDialogResult::RATED, RateManager::kNeverAgain, "Rate button pressed"},
      {3, 3, RateDialogResult::CLOSED, RateManager::kNeverAgain, "Rate button pressed"},
      {3, 3, RateDialogResult::YES, RateManager::kNeverAgain, "Rate button pressed"},
      {3, 3, RateDialogResult::NO, RateManager::kNeverAgain, "Rate button pressed"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // Both values are set afresh for each case, because the answer before it may have left the
    // target at kNeverAgain.
    data->SetInt(RateManager::kNextTargetKey, c.storedTarget);
    game->SetGameStartCount(c.startCount);
    rate->TryOpeningRatePopup();
    ASSERT_TRUE(dialog->IsOpen());
    // Drops the lines logged while opening, so that the match below can only come from the answer.
    log.TakeCaptured();
    ASSERT_TRUE(dialog->Answer(c.answer));
    EXPECT_EQ(rate->NextRatePopupTarget(), c.expectedTarget);
    EXPECT_EQ(data->GetInt(RateManager::kNextTargetKey), c.expectedTarget);
    EXPECT_TRUE(Logged(c.logLine));
  }
}

// The prompt opens at any start that has reached the target, not just on an exact match. Leaving
// it unanswered at start 6 keeps the target at 6, so it opens again at start 7. Declining there
// moves the target to 6 + 6 = 12, and closing it at 12 ends it.
TEST_F(RateManagerTest, LaterThenUnansweredThenDeclinedOverManyStarts) {
  std::vector<int> openedAt;
  auto startAndMaybeAnswer = [&](RateDialogResult answer, bool answerIt) {
    const std::size_t before = dialog->Shown().size();
    NextStart();
    // A start that adds no entry to the shown list opened no prompt, so there is nothing to answer
    // or record.
    if (dialog->Shown().size() == before) return;
    openedAt.push_back(game->GameStartCount());
    if (answerIt) {
      dialog->Answer(answer);
    } else {
      dialog->Abandon();
    }
  };
  rate->TryOpeningRatePopup();                            // start 1
  startAndMaybeAnswer(RateDialogResult::REMIND, true);    // 2
  startAndMaybeAnswer(RateDialogResult::REMIND, true);    // 3: later -> 6
  startAndMaybeAnswer(RateDialogResult::REMIND, true);    // 4
  startAndMaybeAnswer(RateDialogResult::REMIND, true);    // 5
  startAndMaybeAnswer(RateDialogResult::REMIND, false);   // 6: the game ends with it open
  startAndMaybeAnswer(RateDialogResult::DECLINED, true);  // 7: declined -> 6 + 6
  for (int i = 8; i <= 13; ++i) startAndMaybeAnswer(RateDialogResult::CLOSED, true);  // 12: closed
  // These starts would record further openings if closing the dialog had left a target within
  // reach.
  for (int i = 14; i <= 40; ++i) startAndMaybeAnswer(RateDialogResult::REMIND, true);
  EXPECT_EQ(openedAt, (std::vector<int>{3, 6, 7, 12}));
  EXPECT_EQ(rate->NextRatePopupTarget(), RateManager::kNeverAgain);
}

TEST_F(RateManagerTest, ARateButtonEndsThePromptForGood) {
  rate->RateButtonPressed();
  EXPECT_EQ(data->GetInt(RateManager::kNextTargetKey), RateManager::kNeverAgain);
  // The last value is one below the stored target, the highest count that must still not open the
  // prompt.
  for (const int startCount : {3, 6, 9, 1000, RateManager::kNeverAgain - 1}) {
    game->SetGameStartCount(startCount);
    rate->TryOpeningRatePopup();
  }
  EXPECT_TRUE(dialog->Shown().empty());
}

// The dialog belongs to the scene and outlives the manager's object. It still accepts the answer
// and returns true, but the answer must not reach the destroyed manager, which shows in the target
// key never being written.
TEST_F(RateManagerTest, AnAnswerAfterTheComponentIsGoneIsIgnored) {
  game->SetGameStartCount(3);
  rate->TryOpeningRatePopup();
  ASSERT_TRUE(dialog->IsOpen());
  scene->Destroy(*rateObject);
  // Lets a frame pass so that the destruction has taken effect before the answer arrives.
  Frames(1);
  EXPECT_TRUE(dialog->Answer(RateDialogResult::RATED));
  EXPECT_FALSE(data->HasKey(RateManager::kNextTargetKey));
}

class RateManagerWithoutDialogTest : public testing_support::GameFixture {};

// Start 5 is past the default target of 3, so the missing service is the only thing that holds the
// prompt back. The skip is logged and leaves the target as it was.
TEST_F(RateManagerWithoutDialogTest, NoDialogServiceSkipsThePrompt) {
  auto& rate = root->AddComponent<RateManager>(*context);
  Wake();
  game->SetGameStartCount(5);
  rate.TryOpeningRatePopup();
  const auto lines = log.TakeCaptured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("No rating dialog") != std::string::npos;
  }));
  EXPECT_EQ(rate.NextRatePopupTarget(), 3);
}

}  // namespace
