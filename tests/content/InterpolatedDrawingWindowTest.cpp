#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "field/HitBall.h"
#include "field/HitBallManager.h"
#include "screens/CanvasManager.h"
#include "screens/HomeCanvas.h"
#include "support/TempDir.h"
#include "support/WindowedGameScene.h"
#include "support/XvfbSession.h"

namespace {

using Point = std::tuple<float, float>;

// The game in a real window at 120 frames a second: physics steps every 0.02 s, so a ball drawn
// where its step left it would stand still for two or three frames. Drawn between its last two
// steps, it is somewhere new in every frame. Set BRIKORA_SCREENSHOT_DIR to keep a picture.
TEST(InterpolatedDrawingWindowTest, ABallIsDrawnSomewhereNewInEveryFrameAt120Fps) {
  testing_support::XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  testing_support::WindowedGameScene window(log);
  ASSERT_TRUE(window.Ok()) << window.Error();
  brikora::GameManager& game = *window.game;
  auto* home = dynamic_cast<brikora::HomeCanvas*>(game.canvasManager->HomeCanvas);
  ASSERT_NE(home, nullptr);
  home->PlayButton_Click();
  game.economyManager->EcoPack().BankMoney = brikora::BigInteger(1000);
  game.economyManager->UpgradeItem(1);
  for (int i = 0; i < 60; ++i) window.scene->Frame(1.0 / 120.0);
  ASSERT_EQ(game.hitballManager->hitBallList.count(1), 1U) << "the first ball was bought";
  const engine::Rigidbody& ball = *game.hitballManager->hitBallList.at(1)->rb;

  std::vector<Point> drawn;
  std::set<Point> stepped;
  for (int frame = 0; frame < 30; ++frame) {
    window.scene->Frame(1.0 / 120.0);
    drawn.emplace_back(ball.DrawnPosition().x, ball.DrawnPosition().y);
    stepped.emplace(ball.Position().x, ball.Position().y);
  }
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_NE(drawn[i], drawn[i - 1]) << "frame " << i << " drew the ball where frame " << i - 1 << " had";
  }
  EXPECT_EQ(std::set<Point>(drawn.begin(), drawn.end()).size(), drawn.size());
  EXPECT_LE(stepped.size(), 16U) << "30 frames of 1/120 s are 12 or 13 physics steps";
  if (const char* keep = std::getenv("BRIKORA_SCREENSHOT_DIR")) {
    for (int i = 0; i < 240; ++i) window.scene->Frame(1.0 / 120.0);  // the home screen has moved away
    EXPECT_TRUE(window.Screenshot(std::string(keep) + "/interpolated-ball.png")) << window.Error();
  }
}

}  // namespace
