/*
 * Tests screens at two levels: the manager, which finds them by name and decides whether a request
 * goes through, and the screen itself, which moves its panel, switches touch on listed canvases
 * and deactivates its object. Hiding takes one second of scene time, so many tests stop just
 * before and just after that moment. CountingCanvas counts the shows and hides that reach a
 * screen, which tells a refused request from one that was carried out.
 */
#include "screens/CanvasManager.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "screens/ScreenFixture.h"

namespace {

using engine::ui::UiAnimation;
using screens_testing::CountingCanvas;

class CanvasManagerTest : public screens_testing::ScreenFixture {
 protected:
  CanvasManagerTest() {
    manager = &scene->CreateObject("CanvasManager").AddComponent<brikora::CanvasManager>();
    pause = &MakeScreen("PauseCanvas");
    // The fixture assigns this reference alone, so a name such as ShopCanvas is known to the
    // manager but leads to an empty reference.
    manager->PauseCanvas = pause;
    Frames(1);
  }

  brikora::CanvasManager* manager = nullptr;
  CountingCanvas* pause = nullptr;
};

TEST_F(CanvasManagerTest, ScreensSetTheAnimationSpeedAndTurnAutomaticAnimationOff) {
  ui->SetAnimationSpeed(1.0F);
  EXPECT_TRUE(ui->AutoAnimation());
  MakeScreen("HomeCanvas", true);
  EXPECT_FLOAT_EQ(ui->AnimationSpeed(), 4.0F);
  EXPECT_FALSE(ui->AutoAnimation());

  ui->SetAnimationSpeed(1.0F);
  engine::GameObject& object = scene->CreateObject("Disabled");
  object.SetActive(false);
  // The component is disabled while its object is inactive, so it is never active and enabled
  // together and does not touch the UI settings.
  object.AddComponent<CountingCanvas>(*context).SetEnabled(false);
  object.SetActive(true);
  EXPECT_FLOAT_EQ(ui->AnimationSpeed(), 1.0F) << "a disabled screen leaves the settings alone";
}

TEST_F(CanvasManagerTest, ShowActivatesAndMovesInHideMovesOutAndDeactivatesAfterASecond) {
  manager->ShowCanvas("PauseCanvas");
  EXPECT_TRUE(pause->IsShowing());
  EXPECT_EQ(PanelAnimation(*pause).GetState(), UiAnimation::State::MovingIn);

  manager->HideCanvas("PauseCanvas");
  EXPECT_EQ(PanelAnimation(*pause).GetState(), UiAnimation::State::MovingOut);
  // 0.95 is just short of the one-second deactivation, and the next 0.1 brings the total to 1.05,
  // just past it.
  Advance(0.95);
  EXPECT_TRUE(pause->IsShowing()) << "still leaving";
  Advance(0.1);
  EXPECT_FALSE(pause->IsShowing());
}

TEST_F(CanvasManagerTest, ShowOnAShowingOrLeavingScreenAndHideOnAHiddenOneDoNothing) {
  manager->HideCanvas("PauseCanvas");
  EXPECT_EQ(pause->hides, 0) << "hidden already";

  manager->ShowCanvas("PauseCanvas");
  manager->ShowCanvas("PauseCanvas");
  EXPECT_EQ(pause->shows, 1) << "showing";

  manager->HideCanvas("PauseCanvas");
  Advance(0.5);
  // Half a second into the hide the object is still active, so the manager drops this request
  // instead of queueing it. At 0.5 + 0.6 = 1.1 seconds the screen is gone and no show follows.
  manager->ShowCanvas("PauseCanvas");
  EXPECT_EQ(pause->shows, 1) << "leaving counts as showing";
  Advance(0.6);
  EXPECT_FALSE(pause->IsShowing());
  manager->HideCanvas("PauseCanvas");
  EXPECT_EQ(pause->hides, 1);
}

TEST_F(CanvasManagerTest, WhenReadyWaitsForAJustHiddenScreenToGoBeforeShowingIt) {
  manager->ShowCanvas("PauseCanvas");
  Advance(0.2);
  manager->HideCanvas("PauseCanvas");
  // Emptying the log here ensures that a match below comes from the when-ready request and not
  // from the earlier calls.
  log.TakeCaptured();
  manager->ShowCanvasWhenReady("PauseCanvas");
  EXPECT_TRUE(log.Contains("PauseCanvas")) << "the name goes to the debug log";

  Advance(0.95);
  EXPECT_EQ(pause->shows, 1) << "not while it is leaving";
  Advance(0.1);
  EXPECT_EQ(pause->shows, 2) << "once its deactivation is over";
  EXPECT_TRUE(pause->IsShowing());
}

// The first request shows the screen and is used up; the second keeps waiting as long as the
// screen is active. After the first Hide the screen leaves for a second, and the waiting request
// then shows it again, bringing the count to 2. After the second Hide nothing is left to bring it
// back.
TEST_F(CanvasManagerTest, TwoWhenReadyRequestsInOneFrameShowOnceThenAgainAfterTheNextHide) {
  manager->ShowCanvasWhenReady("PauseCanvas");
  manager->ShowCanvasWhenReady("PauseCanvas");
  Frames(1);
  EXPECT_EQ(pause->shows, 1);
  Advance(2.0);
  EXPECT_EQ(pause->shows, 1) << "the second waits while the screen shows";

  pause->Hide();
  Advance(1.05);
  EXPECT_EQ(pause->shows, 2);
  EXPECT_TRUE(pause->IsShowing());
  pause->Hide();
  Advance(2.0);
  EXPECT_EQ(pause->shows, 2) << "both requests are spent";
}

TEST_F(CanvasManagerTest, WhenReadyWaitsItsDelayInGameTime) {
  manager->ShowCanvasWhenReady("PauseCanvas", 0.2F);
  // 0.15 of the 0.2 delay passes here, the paused second adds nothing, and the last 0.1 brings
  // game time to 0.25, past the delay.
  Advance(0.15);
  EXPECT_FALSE(pause->IsShowing());
  scene->GetTime().SetTimeScale(0.0F);
  Advance(1.0);
  EXPECT_FALSE(pause->IsShowing()) << "paused game time";
  scene->GetTime().SetTimeScale(1.0F);
  Advance(0.1);
  EXPECT_TRUE(pause->IsShowing());
}

TEST_F(CanvasManagerTest, DelayedShowTestsOnResumingAndDelayedHideDoesNot) {
  manager->ShowCanvas("PauseCanvas", 0.5F);
  Advance(0.45);
  EXPECT_FALSE(pause->IsShowing());
  Advance(0.1);
  EXPECT_EQ(pause->shows, 1);

  // The test for a showing screen is made when the delay ends. The screen is still up at that
  // point, so the request is dropped and the count stays at 1.
  manager->ShowCanvas("PauseCanvas", 0.1F);
  Advance(0.2);
  EXPECT_EQ(pause->shows, 1) << "showing when it resumed";

  // HideNow does not add to the hides count, which is still 0 below. The later 1 therefore comes
  // from the delayed hide alone, which reaches the screen although it is already hidden.
  pause->HideNow();
  manager->HideCanvas("PauseCanvas", 0.3F);
  Advance(0.25);
  EXPECT_EQ(pause->hides, 0);
  Advance(0.1);
  EXPECT_EQ(pause->hides, 1) << "hidden or not";
}

TEST_F(CanvasManagerTest, UnknownNamesAreLoggedAndEmptyReferencesIgnored) {
  struct Case {
    const char* name;
    bool logged;
  };
  // Each name goes through all five ways of asking. A name outside the table is logged, while a
  // known name with an empty reference stays silent. The two frames let the delayed and waiting
  // requests run before the log is read.
  for (const Case& c : {Case{"NoSuchCanvas", true}, Case{"ShopCanvas", false}, Case{"", true}}) {
    log.TakeCaptured();
    manager->ShowCanvas(c.name);
    manager->HideCanvas(c.name);
    manager->ShowCanvas(c.name, 0.0F);
    manager->HideCanvas(c.name, 0.0F);
    manager->ShowCanvasWhenReady(c.name);
    Frames(2);
    EXPECT_EQ(log.Contains("No screen is named"), c.logged) << c.name;
  }
  EXPECT_EQ(pause->shows + pause->hides, 0);
}

TEST_F(CanvasManagerTest, EveryNameOfTheTableReachesItsOwnReference) {
  for (std::string_view name : brikora::CanvasManager::kCanvasNames) {
    // Slot gives the address of the reference field, so the mapping can be compared even for
    // screens that are not set. Comparing every pair catches two names that lead to the same
    // field.
    brikora::BaseCanvas** slot = manager->Slot(name);
    ASSERT_NE(slot, nullptr) << name;
    for (std::string_view other : brikora::CanvasManager::kCanvasNames) {
      if (other != name) {
        EXPECT_NE(manager->Slot(other), slot) << name << " and " << other;
      }
    }
  }
  EXPECT_EQ(manager->Slot("ModesCanvas"), &manager->ModesCanvas);
  EXPECT_EQ(manager->Slot("GameModesCanvas"), nullptr) << "the modes screen goes by ModesCanvas";
  EXPECT_EQ(manager->Slot("IdleCanvas"), &manager->IdleCanvas);
}

class BaseCanvasTest : public screens_testing::ScreenFixture {
 protected:
  BaseCanvasTest() {
    hud = &scene->CreateObject("Hud").AddComponent<engine::ui::Canvas>();
    other = &scene->CreateObject("Other").AddComponent<engine::ui::Canvas>();
    screen = &MakeScreen("OptionsCanvas");
    // The empty entry in the middle checks that a gap in the list is skipped and the canvas after
    // it is still handled.
    screen->m_CanvasesToDeactivated = {hud, nullptr, other};
    Frames(1);
  }

  engine::ui::Canvas* ScreenCanvas() const { return screen->GetComponent<engine::ui::Canvas>(); }

  engine::ui::Canvas* hud = nullptr;
  engine::ui::Canvas* other = nullptr;
  CountingCanvas* screen = nullptr;
};

TEST_F(BaseCanvasTest, OpenTakesTouchFromTheListedCanvasesAndHideGivesItBack) {
  screen->Show();
  EXPECT_FALSE(hud->RaycastEnabled());
  EXPECT_FALSE(other->RaycastEnabled());
  EXPECT_TRUE(ScreenCanvas()->RaycastEnabled());

  screen->Hide();
  Advance(0.5);
  EXPECT_FALSE(hud->RaycastEnabled()) << "only once the screen has gone";
  Advance(0.6);
  EXPECT_TRUE(hud->RaycastEnabled());
  EXPECT_TRUE(other->RaycastEnabled());
  EXPECT_FALSE(ScreenCanvas()->RaycastEnabled());
}

TEST_F(BaseCanvasTest, ListedCanvasesStayOffWhenAskedOrAfterHideNow) {
  screen->m_ReactivateCanvasesWhenFinished = false;
  screen->Show();
  screen->Hide();
  Advance(1.1);
  EXPECT_FALSE(hud->RaycastEnabled());

  screen->m_ReactivateCanvasesWhenFinished = true;
  screen->Show();
  // HideNow deactivates at once and does not give touch back, even with the reactivation flag on.
  // A caller that uses it has to restore the listed canvases itself.
  screen->HideNow();
  EXPECT_FALSE(screen->IsShowing());
  EXPECT_FALSE(hud->RaycastEnabled());
}

// The deactivation started by Hide keeps its own time. It comes one second after the Hide, only
// half a second after the second Show, and takes the screen away although its panel was moving in.
// The manager's ShowCanvas does not pass on a show for a leaving screen, so this concerns direct
// calls.
TEST_F(BaseCanvasTest, AShowWhileLeavingDoesNotCancelTheDeactivation) {
  screen->Show();
  screen->Hide();
  Advance(0.5);
  screen->Show();
  EXPECT_EQ(PanelAnimation(*screen).GetState(), UiAnimation::State::MovingIn);
  Advance(0.6);
  EXPECT_FALSE(screen->IsShowing());
}

TEST_F(BaseCanvasTest, DelayedOpenAndHideRunInGameTimeAndEndWithTheScreen) {
  // The object is active before the delayed open, so IsShowing could not tell whether the open has
  // happened; touch on the listed canvas does.
  screen->GetGameObject().SetActive(true);
  screen->ShowWithDelay(0.5F);
  Advance(0.45);
  EXPECT_TRUE(hud->RaycastEnabled()) << "not opened yet";
  Advance(0.1);
  EXPECT_FALSE(hud->RaycastEnabled());

  screen->HideWithDelay(0.3F);
  Advance(0.35);
  EXPECT_EQ(screen->hides, 1);

  screen->HideNow();
  // HideNow left touch off, so it is switched on by hand. Only then would a surviving delayed open
  // be noticed, by turning it off again.
  hud->SetRaycastEnabled(true);
  screen->GetGameObject().SetActive(true);
  screen->ShowWithDelay(0.2F);
  screen->HideNow();
  screen->GetGameObject().SetActive(true);
  Advance(0.5);
  EXPECT_TRUE(hud->RaycastEnabled()) << "the delayed open ended with the deactivation";
}

TEST_F(BaseCanvasTest, WithoutAUiServiceScreensStillShowAndHide) {
  engine::Log bareLog(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  engine::Scene bare(bareLog);
  const brikora::GameContext bareContext;
  auto& lonely = bare.CreateObject("Lonely").AddComponent<CountingCanvas>(bareContext);
  lonely.Show();
  EXPECT_TRUE(lonely.IsShowing());
  lonely.Hide();
  // The bare scene is stepped directly, with enough frames to pass the one-second deactivation.
  for (int i = 0; i < 130; ++i) bare.Frame(kFrame);
  EXPECT_FALSE(lonely.IsShowing());
  EXPECT_TRUE(bareLog.Contains("no UI in the scene"));
}

}  // namespace
