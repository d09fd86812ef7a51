/*
 * Checks the links between the parts of the fully built game scene, by comparing the pointers held
 * in the context, the controller and the screens, and in some tests by playing an action through
 * to its result. The tests take the scene and the controller from the fixture and reach the other
 * parts through Context(). An ASSERT mostly guards what later lines dereference, index or build
 * on, while an EXPECT lets the rest of a test still report. Where a test calls Advance, the frames
 * it runs come before the checks because components and animations need them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/GameSession.h"
#include "economy/EconomyManager.h"
#include "engine/app/Clipboard.h"
#include "engine/app/Runner.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "field/HitBallManager.h"
#include "field/WallManager.h"
#include "levelmode/Gem.h"
#include "levelmode/LevelManager.h"
#include "platform/RewardedVideo.h"
#include "screens/AndroidQuit.h"
#include "screens/BreakPointCanvas.h"
#include "screens/CameraResizer.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/GameModesCanvas.h"
#include "screens/GameOverCanvas.h"
#include "screens/HomeCanvas.h"
#include "screens/IdleCanvas.h"
#include "screens/InGameCanvas.h"
#include "screens/ScreenConfetti.h"
#include "screens/UnlockLevelCanvas.h"
#include "services/AdmobManager.h"
#include "services/NotificationManager.h"
#include "services/RateManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"
#include "support/GameSceneFixture.h"

namespace {

// The scene the game runs, as brikora builds it: a part, link or hook left unset here is a
// feature that fails in silence, whatever its own unit test wires by hand.
class GameSceneWiringTest : public testing_support::GameSceneFixture {
 protected:
  // Looks the context up among the scene's services at each call, so a test compares against the
  // one the scene itself registered.
  const brikora::GameContext& Context() const { return scene->Service<brikora::GameContext>(); }
};

TEST_F(GameSceneWiringTest, EveryRequiredPartAndLinkIsSet) {
  // Compared with an empty list instead of checked for emptiness, so that a failure prints the
  // names of the missing parts.
  EXPECT_EQ(Context().MissingParts(), std::vector<std::string_view>{});
}

TEST_F(GameSceneWiringTest, EveryGameComponentHasTheScenesContext) {
  Advance(0.5);  // the first frames add the balls' and bricks' components too
  const auto components = scene->FindObjectsOfType<brikora::GameComponent>(true);
  // Without a floor on the count, the loop below would pass on a scene in which no components were
  // found.
  ASSERT_GT(components.size(), 20U);
  for (const brikora::GameComponent* component : components) {
    // Addresses are compared, not contents: a component holding a context of its own fails even if
    // its links look the same.
    EXPECT_EQ(&component->Context(), &Context()) << component->GetGameObject().Name();
  }
}

TEST_F(GameSceneWiringTest, TheFrontDoorMatchesTheContext) {
  const brikora::GameContext& context = Context();
  // Dereferencing the link and taking the address gives a plain pointer to compare. This one stops
  // the test on a mismatch, as every line below reads through the controller.
  ASSERT_EQ(game, &*context.game);
  EXPECT_EQ(game->dataManager, &*context.data);
  EXPECT_EQ(game->soundManager, &*context.sound);
  EXPECT_EQ(game->economyManager, &*context.economy);
  EXPECT_EQ(game->gemManager, &*context.gems);
  EXPECT_EQ(game->wallManager, &*context.walls);
  EXPECT_EQ(game->hitballManager, &*context.hitBalls);
  EXPECT_EQ(game->canvasManager, &*context.canvases);
  EXPECT_EQ(game->admobManager, &*context.admob);
  EXPECT_EQ(game->rateManager, &*context.rate);
  EXPECT_EQ(game->notificationManager, &*context.notifications);
  EXPECT_EQ(game->statsManager, &*context.stats);
  EXPECT_EQ(game->colorChanger, &*context.colors);
  EXPECT_EQ(game->hsvColorChanger, &*context.hsv);
  EXPECT_EQ(game->mainCamera, &*context.mainCamera);
  // The materials are compared with nothing in the context, so here they only have to be set.
  EXPECT_NE(game->bgMaterial, nullptr);
  EXPECT_NE(game->lavaMaterial, nullptr);
  EXPECT_EQ(context.canvases->InGameCanvas, &*context.inGame);
  EXPECT_EQ(context.canvases->IdleCanvas, &*context.idle);
}

TEST_F(GameSceneWiringTest, TheRemainingHooksAreConnected) {
  const brikora::GameContext& context = Context();
  EXPECT_NE(context.stats->androidStatsManager, nullptr);
  EXPECT_NE(context.stats->iosStatsManager, nullptr);
  EXPECT_TRUE(context.home->isGiftReady);
}

// The unlock reward reaches the level marks and the modes screen only through the scene's hooks.
TEST_F(GameSceneWiringTest, TheUnlockRewardUnlocksTheOfferedLevelAndRedrawsTheGrid) {
  const brikora::GameContext& context = Context();
  // The cast gives null for an unset link and for a screen of another type alike, so one check
  // covers both.
  EXPECT_NE(dynamic_cast<brikora::GameModesCanvas*>(context.canvases->ModesCanvas), nullptr);
  EXPECT_NE(dynamic_cast<brikora::UnlockLevelCanvas*>(context.canvases->UnlockLevelCanvas), nullptr);
  brikora::AdmobManager& admob = *context.admob;
  // These three only have to be set here. Their effect shows further down, when the reward unlocks
  // a level and the grid changes.
  EXPECT_TRUE(admob.unlockLevel);
  EXPECT_TRUE(admob.prepareLevels);
  EXPECT_TRUE(admob.onRewardGranted);
  const auto quits = scene->FindObjectsOfType<brikora::AndroidQuit>(true);
  // Exactly one, and checked with an ASSERT because the next line reads the first element.
  ASSERT_EQ(quits.size(), 1U);
  EXPECT_TRUE(quits[0]->closeScreen) << "the back key leaves the modes screens";

  Advance(0.5);
  // A cast to a reference throws on a screen of another type; the pointer cast above reports one
  // without stopping the test.
  auto& modes = dynamic_cast<brikora::GameModesCanvas&>(*context.canvases->ModesCanvas);
  // The modes screen is shown while level 2 is still locked, so the look checked after the reward
  // has to come from a redraw.
  context.canvases->ShowCanvas("ModesCanvas");
  Advance(0.1);
  brikora::LevelManager& levels = *context.levels;
  // Level 2 has to start locked, or finding it unlocked later would prove nothing.
  ASSERT_FALSE(levels.GetLevelLockStatus(2));
  // GiveReward takes no arguments: the level and the kind of reward come from these two fields, so
  // both are set before the call.
  levels.levelToUnlockID = 2;
  admob.activeIncentivizedType = brikora::IncentivizedType::UnlockLevel;
  admob.GiveReward();
  EXPECT_TRUE(levels.GetLevelLockStatus(2));
  // The neighbour stays locked, so the reward opened the offered level and not a range.
  EXPECT_FALSE(levels.GetLevelLockStatus(3));
  const auto looks = modes.LevelLooks();
  ASSERT_EQ(looks.size(), 50U);
  // Levels count from 1 and the looks from 0, so level 2 is looks[1] and the last level, 50, is
  // looks[49].
  EXPECT_EQ(looks[1], brikora::GameModesCanvas::LevelLook::Unlocked) << "the grid shows the unlocked level";

  // A reward with no level on offer unlocks nothing.
  levels.levelToUnlockID = 0;
  // 0 lies just below the first level and 51 just past the last of the 50, so both edges of the
  // range are tried.
  admob.GiveReward();
  levels.levelToUnlockID = 51;
  admob.GiveReward();
  EXPECT_FALSE(levels.GetLevelLockStatus(51));
  EXPECT_FALSE(levels.GetLevelLockStatus(0));
}

// The idle screen's doubling goes through the scene's ads manager to the rewarded video, whose
// reward takes the idle money twice.
TEST_F(GameSceneWiringTest, TheIdleScreensDoublingPlaysTheScenesVideo) {
  const brikora::GameContext& context = Context();
  // The provider is registered under its interface; the cast to the fake gives the test control
  // over when a video is ready and when it ends.
  auto* ads = dynamic_cast<platform::FakeRewardedVideoProvider*>(
      scene->FindService<platform::RewardedVideoProvider>());
  ASSERT_NE(ads, nullptr) << "headless runs use the fake video";
  Advance(0.5);
  brikora::IdleCanvas& idle = *context.idle;
  brikora::EconomyManager& economy = *context.economy;
  economy.EcoPack().IdleMoney = brikora::BigInteger(60);
  // The money already collected is kept as a baseline, so the last checks measure only what the
  // reward adds.
  const brikora::BigInteger before = economy.EcoPack().CollectibleMoney;
  idle.Show();
  Advance(0.2);
  ASSERT_TRUE(idle.isAnimDone);
  EXPECT_FALSE(idle.takeX2Button->Interactable()) << "no video ready yet";
  ads->SetReady(true);
  Advance(0.2);
  ASSERT_TRUE(idle.takeX2Button->Interactable());
  ASSERT_TRUE(idle.takeX2Button->Click());
  ASSERT_TRUE(ads->IsShowing());
  // The click only starts the video. The 60 stay in place until the show completes, so a video
  // that is not finished pays nothing.
  EXPECT_EQ(economy.EcoPack().IdleMoney, brikora::BigInteger(60)) << "left to the reward";
  ads->CompleteShow();
  // Twice the idle 60 is 120 on top of the baseline, and the idle money drops to 0 so that it
  // cannot be taken a second time.
  EXPECT_EQ(economy.EcoPack().CollectibleMoney, before + brikora::BigInteger(120));
  EXPECT_EQ(economy.EcoPack().IdleMoney, brikora::BigInteger(0));
}

// The game camera follows the window's shape: its resizer refits the portrait view behind the
// black cover, and the screens, drawn through the camera, go with it.
TEST_F(GameSceneWiringTest, TheGameCameraFollowsTheWindowBehindTheBlackCover) {
  engine::Camera& camera = *Context().mainCamera;
  auto* resizer = camera.GetComponent<brikora::CameraResizer>();
  ASSERT_NE(resizer, nullptr);
  EXPECT_EQ(resizer->camera, &camera);
  ASSERT_NE(resizer->blackFrame, nullptr);
  ASSERT_NE(resizer->frameTransform, nullptr) << "the cover's Canvas/DarkPanel";
  EXPECT_FALSE(resizer->blackFrame->ActiveSelf());
  // Frames at an unchanged size must not count as a relayout, or the count of 1 expected below
  // would mean nothing.
  Advance(1.5);
  EXPECT_EQ(resizer->RelayoutCount(), 0) << "the 540 x 960 view fits already";

  // Without a real window, the output size is changed at the backend. The height stays 960 and
  // only the width grows, from 540 to 900.
  auto& backend = dynamic_cast<engine::NullRenderBackend&>(scene->Service<engine::Renderer>().Backend());
  backend.SetOutputSize({900, 960});
  // Stops at the first frame that has refitted, while the cover is still up to be checked. The cap
  // of 20 frames makes a resizer that never reacts fail below instead of looping forever.
  for (int frame = 0; frame < 20 && resizer->RelayoutCount() == 0; ++frame) {
    scene->Frame(engine::kHeadlessFrameSeconds);
  }
  ASSERT_EQ(resizer->RelayoutCount(), 1) << "at the next physics step";
  EXPECT_TRUE(resizer->blackFrame->ActiveInHierarchy()) << "the cover hides the change";
  Advance(0.1);
  EXPECT_FALSE(resizer->blackFrame->ActiveSelf());
  const engine::Camera::PixelRect& rect = camera.GetPixelRect();
  // The view keeps its 540 x 960, which leaves 900 - 540 = 360 pixels of width, 180 on each side;
  // the full height is used, so y is 0.
  EXPECT_EQ(rect.x, 180.0F);
  EXPECT_EQ(rect.y, 0.0F);
  EXPECT_EQ(rect.width, 540.0F);
  EXPECT_EQ(rect.height, 960.0F);
  const engine::ui::UiRect home = Context().home->GetComponent<engine::ui::Canvas>()->PixelRect();
  EXPECT_EQ(home.min, glm::vec2(180.0F, 0.0F)) << "the home screen is drawn in the view";
  // The same rectangle given by its corners: 180 + 540 = 720 is the right edge.
  EXPECT_EQ(home.max, glm::vec2(720.0F, 960.0F));
}

// The links the lower folders call upwards through are the parts themselves.
TEST_F(GameSceneWiringTest, TheLinksUpwardsAreTheScenesParts) {
  const brikora::GameContext& context = Context();
  // Each part is cast to the interface its link holds before comparing, since a base class part of
  // an object can have a different address from the object itself.
  EXPECT_EQ(context.soundPlayer.Get(), static_cast<brikora::SoundPlayer*>(context.sound.Get()));
  EXPECT_EQ(context.screenShower.Get(), static_cast<brikora::ScreenShower*>(context.canvases.Get()));
  EXPECT_EQ(context.brickLevels.Get(), static_cast<brikora::BrickLevels*>(context.walls.Get()));
  EXPECT_EQ(context.sessionEconomy.Get(), static_cast<brikora::SessionEconomy*>(context.economy.Get()));
  EXPECT_EQ(context.ratePrompt.Get(), static_cast<brikora::RatePrompt*>(context.rate.Get()));
  EXPECT_EQ(context.reminders.Get(), static_cast<brikora::ReminderSchedule*>(context.notifications.Get()));
  EXPECT_EQ(context.idleScreen.Get(), static_cast<brikora::IdleScreen*>(context.idle.Get()));
  EXPECT_EQ(context.ballOwner.Get(), static_cast<brikora::BallOwner*>(context.hitBalls.Get()));
  EXPECT_EQ(context.ballLooks.Get(), static_cast<brikora::BallLooks*>(context.costumes.Get()));
  EXPECT_EQ(context.events.Get(), scene->FindService<brikora::GameEvents>());
  EXPECT_EQ(scene->FindObjectsOfType<brikora::GameSession>(true).size(), 1U) << "one session keeps the saves";
}

// The throw-ball end screens: registered by name, told by the controller, dressed and wired.
TEST_F(GameSceneWiringTest, TheThrowBallEndScreensAreWired) {
  const brikora::GameContext& context = Context();
  auto* over = dynamic_cast<brikora::GameOverCanvas*>(context.canvases->GameOverCanvas);
  auto* breakPoint = dynamic_cast<brikora::BreakPointCanvas*>(context.canvases->BreakPointCanvas);
  ASSERT_NE(over, nullptr);
  ASSERT_NE(breakPoint, nullptr);
  EXPECT_EQ(context.gameOverScreen.Get(), static_cast<brikora::GameOverScreen*>(over));
  auto* inGameCanvas = context.inGame->GetComponent<engine::ui::Canvas>();
  // The whole list is compared, so an extra canvas fails just as a missing one does.
  EXPECT_EQ(over->m_CanvasesToDeactivated, std::vector<engine::ui::Canvas*>{inGameCanvas});
  EXPECT_EQ(breakPoint->m_CanvasesToDeactivated, std::vector<engine::ui::Canvas*>{inGameCanvas});

  // The parts have different types, so each is passed as an untyped pointer and a single loop can
  // check them all.
  for (const auto* part :
       {static_cast<const void*>(over->darkPanelFade), static_cast<const void*>(over->konfetiParticle),
        static_cast<const void*>(over->newRecordObject), static_cast<const void*>(over->titleText),
        static_cast<const void*>(over->scoreText), static_cast<const void*>(over->bestScoreText),
        static_cast<const void*>(over->reviveButton), static_cast<const void*>(over->replayNextButton),
        static_cast<const void*>(over->replayNextButtonImage), static_cast<const void*>(over->toast),
        static_cast<const void*>(breakPoint->darkPanelFade),
        static_cast<const void*>(breakPoint->konfetiParticle),
        static_cast<const void*>(breakPoint->titleText)}) {
    EXPECT_NE(part, nullptr);
  }
  EXPECT_TRUE(over->replayIcon.texture.Valid());
  EXPECT_TRUE(over->nextIcon.texture.Valid());
  // Two valid textures could still be the same picture, which would make replay and next look
  // alike on the button.
  EXPECT_NE(over->replayIcon, over->nextIcon);
  // Every button has its click (what each does is the scenarios' part).
  for (const char* name : {"ReplayNextButton", "ExtraLifeButton", "ShareButton", "BackButton"}) {
    // Buttons are found by their object path below the screen, so renaming or moving one in the
    // scene also means changing it here.
    engine::GameObject* button = over->GetGameObject().FindChild(std::string("Window/") + name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_GT(button->GetComponent<engine::ui::Button>()->OnClick().ListenerCount(), 0U) << name;
  }
  engine::GameObject* ok = breakPoint->GetGameObject().FindChild("Window/OKButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_GT(ok->GetComponent<engine::ui::Button>()->OnClick().ListenerCount(), 0U);
  EXPECT_NE(scene->FindService<engine::Clipboard>(), nullptr) << "the share's text goes somewhere";
}

// The throw-ball rows' gem pickup: its template is set and makes a complete gem.
TEST_F(GameSceneWiringTest, TheGemPickupIsComplete) {
  brikora::LevelManager& levels = *Context().levels;
  // The instantiation below builds from this template, so the test stops here if it is not set.
  ASSERT_TRUE(levels.gemPrefab.build);
  engine::GameObject& object =
      scene->Instantiate(levels.gemPrefab, glm::vec3(0.0F), glm::quat(1.0F, 0.0F, 0.0F, 0.0F), nullptr);
  auto* gem = object.GetComponent<brikora::Gem>();
  ASSERT_NE(gem, nullptr);
  // A gem is created during play, after the scene is built, and still has to get the scene's own
  // context.
  EXPECT_EQ(&gem->Context(), &Context());
  EXPECT_NE(gem->meshRenderer, nullptr);
  EXPECT_NE(gem->idleParticle, nullptr);
  EXPECT_NE(gem->collectedParticle, nullptr);
  EXPECT_TRUE(gem->labelPrefab.build) << "a collect raises its label";
  const auto* trigger = object.GetComponent<engine::Collider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->IsTrigger()) << "balls fly through a gem";
  EXPECT_FALSE(object.CompareTag("Ground")) << "a gem ends no game";
}

}  // namespace
