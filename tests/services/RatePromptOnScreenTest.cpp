/*
 * Runs the rating prompt through the full game scene, where the dialog is made of real screen
 * objects and the answer comes from a button click or the Escape key. The fixture brings the game
 * to start 3 and opens the prompt before each test body. The tests then check the texts on screen,
 * and for each answer the next target, the removal of the dialog and whether the store page was
 * opened.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RatingDialog.h"
#include "platform/UrlOpener.h"
#include "services/RateManager.h"
#include "support/GameSceneFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using brikora::RateManager;
using testing_support::ButtonAt;
using testing_support::FindPath;
using testing_support::TextAt;

// The desktop's rate prompt in the scene the game builds: a dialog on screen whose answer is the
// player's click.
class RatePromptOnScreenTest : public testing_support::GameSceneFixture {
 protected:
  // The first advance lets the scene start before its start count is overwritten. Count 3 meets
  // the default target, so the prompt opens, and the second advance gives it time to appear. Links
  // opened so far are discarded, so that any found later come from the answer.
  RatePromptOnScreenTest() {
    Advance(0.2);
    game->SetGameStartCount(3);
    game->rateManager->TryOpeningRatePopup();
    Advance(0.1);
    scene->Service<platform::UrlOpener>().TakeOpened();
  }
  platform::RatingDialog& Dialog() { return scene->Service<platform::RatingDialog>(); }
};

TEST_F(RatePromptOnScreenTest, TheDialogShowsItsTitleMessageAndThreeButtons) {
  ASSERT_TRUE(Dialog().IsOpen());
  EXPECT_EQ(TextAt(*scene, "RateDialog/Window/Header/Title"), "Like Brikora?");
  EXPECT_EQ(TextAt(*scene, "RateDialog/Window/Message"), "Please rate to support future updates!");
  EXPECT_EQ(TextAt(*scene, "RateDialog/Window/RateAppButton/Text"), "Rate app");
  EXPECT_EQ(TextAt(*scene, "RateDialog/Window/LaterButton/Text"), "Later");
  EXPECT_EQ(TextAt(*scene, "RateDialog/Window/NoThanksButton/Text"), "No, thanks");
  EXPECT_EQ(game->rateManager->NextRatePopupTarget(), 3) << "nothing is settled before the click";
}

// One way to answer, with the target and the store visit it must lead to.
struct Answer {
  const char* button;  // empty: the back key
  int nextTarget;
  bool opensStore;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const Answer& c, std::ostream* os) { *os << (*c.button != 0 ? c.button : "back key"); }

class RatePromptAnswerTest : public RatePromptOnScreenTest, public testing::WithParamInterface<Answer> {};

TEST_P(RatePromptAnswerTest, TheClickIsTheAnswer) {
  const Answer& answer = GetParam();
  // The back key has no button to look up, so an empty name is sent as a press of Escape.
  if (std::string(answer.button).empty()) {
    testing_support::ScriptedInput(*scene).Press(engine::Key::Escape);
  } else {
    ASSERT_TRUE(ButtonAt(*scene, std::string("RateDialog/Window/") + answer.button)->Click());
  }
  // Gives the scene time to handle the input and take the dialog away before the checks.
  Advance(0.05);
  EXPECT_FALSE(Dialog().IsOpen());
  EXPECT_EQ(FindPath(*scene, "RateDialog"), nullptr) << "off the screen";
  EXPECT_EQ(game->rateManager->NextRatePopupTarget(), answer.nextTarget);
  const auto opened = scene->Service<platform::UrlOpener>().TakeOpened();
  if (answer.opensStore) {
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_NE(opened[0].find("com.vortany.brikora"), std::string::npos) << opened[0];
  } else {
    EXPECT_TRUE(opened.empty());
  }
}

// From target 3, later gives 3 + 3 = 6 and no thanks gives 3 + 6 = 9. The back key ends the prompt
// for good just as rating does, but must not open the store.
INSTANTIATE_TEST_SUITE_P(Buttons, RatePromptAnswerTest,
                         testing::Values(Answer{"LaterButton", 6, false}, Answer{"NoThanksButton", 9, false},
                                         Answer{"RateAppButton", RateManager::kNeverAgain, true},
                                         Answer{"", RateManager::kNeverAgain, false}),
                         [](const testing::TestParamInfo<Answer>& info) {
                           // GoogleTest does not accept an empty test name, so the back key case
                           // needs one of its own.
                           const std::string name = info.param.button;
                           return name.empty() ? std::string("BackKey") : name;
                         });

}  // namespace
