/*
 * Plays the game in a real window, saves one picture of a cow costume and one after its shock,
 * then judges both by the colour of a few pixels. The character's place and scale on screen are
 * worked out while the window is open and kept for reading the files afterwards. The colour checks
 * use margins rather than exact values, so modest shading does not fail them.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/HomeCanvas.h"
#include "support/PngImage.h"
#include "support/WindowTest.h"
#include "support/WindowedGameScene.h"

namespace {

using testing_support::PngImage;
using testing_support::Rgb;

class CharacterScreenshotTest : public testing_support::WindowTest {};

// The throw-ball character in the world, as CreatePlayer makes it, drawn in a real window over
// the field (bricks out of the way): a cow, then the same cow shocked. Set BRIKORA_SCREENSHOT_DIR
// to keep the pictures.
TEST_F(CharacterScreenshotTest, TheCowWearsItsMuzzleHornsAndEarsUntilTheShock) {
  const std::string dressed = shots.Path("character-cow.png");
  const std::string shocked = shots.Path("character-shock.png");

  // Declared outside the block because the pictures are read after the window and its camera are
  // gone.
  glm::ivec2 centre{};
  float pixelsPerUnit = 0.0F;
  {
    testing_support::WindowedGameScene window(log);
    ASSERT_TRUE(window.Ok()) << window.Error();
    brikora::GameManager& game = *window.game;
    dynamic_cast<brikora::HomeCanvas*>(game.canvasManager->HomeCanvas)->PlayButton_Click();
    window.Frames(90);
    if (engine::GameObject* blocks = window.scene->Find("Blocks")) blocks->SetActive(false);
    brikora::CostumeManager& costumes = *game.costumeManager;
    costumes.SetPlayerCostumeType(brikora::CostumeType::Cow);
    const glm::vec3 at(0.0F, 4.0F, 0.0F);
    engine::GameObject& cow = costumes.CreatePlayer(at, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    cow.GetTransform().SetLocalScale(glm::vec3(3.0F));
    const engine::Camera& camera = *game.mainCamera;
    const glm::vec2 screen = camera.WorldToScreenPoint(at);
    // Screen y grows upwards but picture rows count from the top, so y is taken from the screen
    // height.
    centre = glm::ivec2(std::lround(screen.x), std::lround(camera.ScreenSize().y - screen.y));
    // The character is drawn at three times its size, so one of its own units covers three world
    // units: at 0.01 units per pixel that is 300 pixels.
    pixelsPerUnit = 3.0F / camera.UnitsPerPixel();
    window.Frames(60);
    ASSERT_TRUE(window.Screenshot(dressed)) << window.Error();
    costumes.ShockPlayer(cow);
    window.Frames(2);
    ASSERT_TRUE(window.Screenshot(shocked)) << window.Error();
  }

  const PngImage cow(dressed);
  ASSERT_TRUE(cow.Ok()) << cow.Error();
  // Takes an offset in the character's own units, y upwards. At 100 pixels per unit, (0.3, -0.42)
  // reads the pixel 30 to the right of the centre and 42 below it.
  const auto at = [&](const PngImage& shot, float x, float y) {
    return shot.At(centre.x + static_cast<int>(x * pixelsPerUnit),
                   centre.y - static_cast<int>(y * pixelsPerUnit));
  };
  const Rgb muzzle = at(cow, 0.3F, -0.42F);
  EXPECT_GT(muzzle.r, muzzle.g + 40) << "a pink muzzle below the eyes";
  const Rgb eye = at(cow, 0.3F, 0.33F);
  // The three channels add up to at most 765, so 600 asks for an average above 200.
  EXPECT_GT(eye.r + eye.g + eye.b, 600) << "the white of an eye";
  const Rgb ear = at(cow, 1.2F, 0.45F);
  EXPECT_GT(ear.r + ear.g + ear.b, 500) << "a white ear beside the head";

  const PngImage shock(shocked);
  ASSERT_TRUE(shock.Ok()) << shock.Error();
  const Rgb cheek = at(shock, -0.45F, -0.35F);
  EXPECT_GT(cheek.b, cheek.r + 60) << "blue with electricity";
  const Rgb gone = at(shock, 0.3F, -0.42F);
  // Reads the same spot as the pink muzzle check. A pixel fails as muzzle if red does not lead
  // green by more than 40, or does not exceed blue.
  EXPECT_FALSE(gone.r > gone.g + 40 && gone.r > gone.b) << "the muzzle is off";
}

}  // namespace
