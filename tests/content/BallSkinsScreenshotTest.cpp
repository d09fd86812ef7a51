#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/SkinArt.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "economy/EconomyPack.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "field/HitBall.h"
#include "field/HitBallManager.h"
#include "screens/CanvasManager.h"
#include "screens/HomeCanvas.h"
#include "support/PngImage.h"
#include "support/WindowTest.h"
#include "support/WindowedGameScene.h"

namespace {

using testing_support::PngImage;
using testing_support::Rgb;

constexpr int kBallPixels = 40;

float Luminance(Rgb c) {
  return (0.2126F * static_cast<float>(c.r) + 0.7152F * static_cast<float>(c.g) +
          0.0722F * static_cast<float>(c.b)) /
         255.0F;
}

// How far the screenshot's disc at `centre` is from a skin's picture, over the inner face.
float DistanceToSkin(const PngImage& shot, glm::ivec2 centre, const engine::Image& skin) {
  const float half = kBallPixels / 2.0F;
  float sum = 0.0F;
  int count = 0;
  for (int y = 0; y < kBallPixels; ++y) {
    for (int x = 0; x < kBallPixels; ++x) {
      const float dx = (static_cast<float>(x) + 0.5F - half) / half;
      const float dy = (static_cast<float>(y) + 0.5F - half) / half;
      if (dx * dx + dy * dy > 0.7F * 0.7F) continue;
      const Rgb seen = shot.At(centre.x - kBallPixels / 2 + x, centre.y - kBallPixels / 2 + y);
      const glm::u8vec4 drawn = skin.At(x, y);
      sum += static_cast<float>(std::abs(seen.r - drawn.r) + std::abs(seen.g - drawn.g) +
                                std::abs(seen.b - drawn.b));
      ++count;
    }
  }
  return sum / static_cast<float>(count * 3 * 255);
}

class BallSkinsScreenshotTest : public testing_support::WindowTest {};

// The whole game drawn in a window on an X server with all 25 ball types bought: once as they
// fly, once lined up in a grid over the empty field so that each can be checked against its
// skin. Set BRIKORA_SCREENSHOT_DIR to keep the pictures.
TEST_F(BallSkinsScreenshotTest, EveryBallInTheFieldShowsItsOwnSkinWithALightRim) {
  const std::string flying = shots.Path("balls-flying.png");
  const std::string grid = shots.Path("balls-grid.png");

  std::array<glm::ivec2, brikora::kBallTypeCount + 1> centres{};
  {
    testing_support::WindowedGameScene window(log);
    ASSERT_TRUE(window.Ok()) << window.Error();
    brikora::GameManager& game = *window.game;
    // Into the game, as the home screen's play button leads.
    auto* home = dynamic_cast<brikora::HomeCanvas*>(game.canvasManager->HomeCanvas);
    ASSERT_NE(home, nullptr);
    home->PlayButton_Click();
    auto& economy = *game.economyManager;
    economy.EcoPack().BankMoney = brikora::BigInteger("1" + std::string(60, '0'));
    for (int id = 1; id <= brikora::kBallTypeCount; ++id) economy.UpgradeItem(id);
    window.Frames(120);
    ASSERT_TRUE(window.Screenshot(flying)) << window.Error();

    // Lined up, upright and still, with the bricks (and their numbers) out of the way.
    window.scene->GetTime().SetTimeScale(0.0F);
    if (engine::GameObject* blocks = window.scene->Find("Blocks")) blocks->SetActive(false);
    const engine::Camera& camera = *game.mainCamera;
    for (const auto& [id, ball] : game.hitballManager->hitBallList) {
      const int column = (id - 1) % 5;
      const int row = (id - 1) / 5;
      const glm::vec3 at(-7.2F + 3.6F * static_cast<float>(column), 10.0F - 3.2F * static_cast<float>(row),
                         0.0F);
      ball->rb->SetVelocity(glm::vec3(0.0F));
      ball->rb->SetAngularVelocity(0.0F);
      ball->GetTransform().SetPosition(at);
      ball->GetTransform().SetRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
      const glm::vec2 screen = camera.WorldToScreenPoint(at);
      centres[static_cast<std::size_t>(id)] =
          glm::ivec2(std::lround(screen.x), std::lround(camera.ScreenSize().y - screen.y));
    }
    window.Frames(70);  // the field's particles die down
    ASSERT_TRUE(window.Screenshot(grid)) << window.Error();
  }

  const PngImage shot(grid);
  ASSERT_TRUE(shot.Ok()) << shot.Error();
  std::array<engine::Image, brikora::kBallTypeCount + 1> skins;
  for (int id = 1; id <= brikora::kBallTypeCount; ++id) {
    skins[static_cast<std::size_t>(id)] = brikora::DrawFlatSkin(id, kBallPixels);
  }
  for (int id = 1; id <= brikora::kBallTypeCount; ++id) {
    const glm::ivec2 centre = centres[static_cast<std::size_t>(id)];
    // Closer to its own skin than to any other.
    int nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (int other = 1; other <= brikora::kBallTypeCount; ++other) {
      const float distance = DistanceToSkin(shot, centre, skins[static_cast<std::size_t>(other)]);
      if (distance < best) {
        best = distance;
        nearest = other;
      }
    }
    EXPECT_EQ(nearest, id) << "the ball at " << centre.x << "," << centre.y;
    // Its rim is lighter than the background just outside it, on every side.
    for (const glm::ivec2 dir : {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
      float rim = 0.0F;
      for (int r = 16; r <= 20; ++r) {
        rim = std::max(rim, Luminance(shot.At(centre.x + dir.x * r, centre.y + dir.y * r)));
      }
      const float outside = Luminance(shot.At(centre.x + dir.x * 24, centre.y + dir.y * 24));
      EXPECT_GT(rim, outside + 0.3F) << "ball " << id << " towards " << dir.x << "," << dir.y;
    }
  }
}

}  // namespace
