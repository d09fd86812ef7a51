#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/GameSession.h"
#include "economy/EconomyManager.h"
#include "engine/scene/Scene.h"
#include "field/HitBallManager.h"
#include "field/WallManager.h"
#include "levelmode/LevelManager.h"
#include "platform/RewardedVideo.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/GameModesCanvas.h"
#include "screens/HomeCanvas.h"
#include "screens/IdleCanvas.h"
#include "screens/InGameCanvas.h"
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
  const brikora::GameContext& Context() const { return scene->Service<brikora::GameContext>(); }
};

TEST_F(GameSceneWiringTest, EveryRequiredPartAndLinkIsSet) {
  EXPECT_EQ(Context().MissingParts(), std::vector<std::string_view>{});
}

TEST_F(GameSceneWiringTest, EveryGameComponentHasTheScenesContext) {
  Advance(0.5);  // the first frames add the balls' and bricks' components too
  const auto components = scene->FindObjectsOfType<brikora::GameComponent>(true);
  ASSERT_GT(components.size(), 20U);
  for (const brikora::GameComponent* component : components) {
    EXPECT_EQ(&component->Context(), &Context()) << component->GetGameObject().Name();
  }
}

TEST_F(GameSceneWiringTest, TheFrontDoorMatchesTheContext) {
  const brikora::GameContext& context = Context();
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
  EXPECT_FALSE(context.idle->isIncentivizedAdAvailable) << "a test's stand-in, never the game's";
  EXPECT_FALSE(context.idle->playIdleX2Ad);
}

// The unlock reward reaches the level marks and the modes screen only through the scene's hooks.
TEST_F(GameSceneWiringTest, TheUnlockRewardUnlocksTheOfferedLevelAndRedrawsTheGrid) {
  const brikora::GameContext& context = Context();
  EXPECT_NE(dynamic_cast<brikora::GameModesCanvas*>(context.canvases->ModesCanvas), nullptr);
  EXPECT_NE(dynamic_cast<brikora::UnlockLevelCanvas*>(context.canvases->UnlockLevelCanvas), nullptr);
  brikora::AdmobManager& admob = *context.admob;
  EXPECT_TRUE(admob.unlockLevel);
  EXPECT_TRUE(admob.prepareLevels);
  EXPECT_TRUE(admob.onRewardGranted);

  Advance(0.5);
  auto& modes = dynamic_cast<brikora::GameModesCanvas&>(*context.canvases->ModesCanvas);
  context.canvases->ShowCanvas("ModesCanvas");
  Advance(0.1);
  brikora::LevelManager& levels = *context.levels;
  ASSERT_FALSE(levels.GetLevelLockStatus(2));
  levels.levelToUnlockID = 2;
  admob.activeIncentivizedType = brikora::IncentivizedType::UnlockLevel;
  admob.GiveReward();
  EXPECT_TRUE(levels.GetLevelLockStatus(2));
  EXPECT_FALSE(levels.GetLevelLockStatus(3));
  const auto looks = modes.LevelLooks();
  ASSERT_EQ(looks.size(), 50U);
  EXPECT_EQ(looks[1], brikora::GameModesCanvas::LevelLook::Unlocked) << "the grid shows the unlocked level";

  // A reward with no level on offer unlocks nothing.
  levels.levelToUnlockID = 0;
  admob.GiveReward();
  levels.levelToUnlockID = 51;
  admob.GiveReward();
  EXPECT_FALSE(levels.GetLevelLockStatus(51));
  EXPECT_FALSE(levels.GetLevelLockStatus(0));
}

// The links the lower folders call upwards through are the parts themselves.
TEST_F(GameSceneWiringTest, TheLinksUpwardsAreTheScenesParts) {
  const brikora::GameContext& context = Context();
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

}  // namespace
