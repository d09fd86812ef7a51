#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "economy/GemManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "screens/CanvasManager.h"
#include "screens/HomeCanvas.h"
#include "screens/ShopCanvas.h"
#include "support/PngImage.h"
#include "support/WindowTest.h"
#include "support/WindowedGameScene.h"

namespace {

using testing_support::PngImage;
using testing_support::Rgb;

// The centre of an on-screen object in the picture's pixels, y down.
glm::ivec2 PixelOf(const engine::GameObject& object) {
  const engine::ui::UiRect box = engine::ui::RectTransform::Of(object)->ScreenRect();
  return {static_cast<int>(box.Center().x), 960 - static_cast<int>(box.Center().y)};
}

bool Near(Rgb seen, int r, int g, int b, int tolerance = 24) {
  return std::abs(seen.r - r) <= tolerance && std::abs(seen.g - g) <= tolerance &&
         std::abs(seen.b - b) <= tolerance;
}

class ShopScreenshotTest : public testing_support::WindowTest {};

// The shop as a player reaches it: the home screen's shop button, in a real window. Three skins
// bought, the smiley chosen in the end, the rest on sale; the character's picture in between. Set
// BRIKORA_SCREENSHOT_DIR to keep the picture.
TEST_F(ShopScreenshotTest, TheGridShowsChosenOwnedAndForSaleSkins) {
  const std::string path = shots.Path("shop.png");
  const std::string pandaPath = shots.Path("shop-panda.png");

  glm::ivec2 golf{}, football{}, smiley{}, price{}, preview{};
  int gems = 0;
  {
    testing_support::WindowedGameScene window(log);
    ASSERT_TRUE(window.Ok()) << window.Error();
    brikora::GameManager& game = *window.game;
    game.gemManager->SetGemCount(1260);
    window.Frames(90);  // the home screen has moved in
    engine::GameObject* shopButton = window.scene->Find("ShopButton");
    ASSERT_NE(shopButton, nullptr);
    ASSERT_TRUE(shopButton->GetComponent<engine::ui::Button>()->Click());
    window.Frames(10);
    auto* shop = dynamic_cast<brikora::ShopCanvas*>(game.canvasManager->ShopCanvas);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->IsShowing());
    for (const char* name : {"CharWindow2", "CharWindow15", "CharWindow3"}) {
      engine::GameObject* bought = window.scene->Find(name);
      ASSERT_NE(bought, nullptr) << name;
      ASSERT_TRUE(bought->FindChild("CharButton")->GetComponent<engine::ui::Button>()->Click()) << name;
      if (std::string(name) == "CharWindow15") {
        // The panda, chosen: the picture above the grid wears it.
        window.Frames(150);
        ASSERT_TRUE(window.Screenshot(pandaPath)) << window.Error();
        preview = PixelOf(*window.scene->Find("PreviewPanel"));
      }
    }
    window.Frames(30);
    gems = game.gemManager->GemCount();
    golf = PixelOf(*window.scene->Find("CharWindow1"));
    football = PixelOf(*window.scene->Find("CharWindow2"));
    smiley = PixelOf(*window.scene->Find("CharWindow3"));
    price = PixelOf(*window.scene->Find("CharWindow4")->FindChild("CharButton"));
    ASSERT_TRUE(window.Screenshot(path)) << window.Error();
  }
  EXPECT_EQ(gems, 260);

  const PngImage shot(path);
  ASSERT_TRUE(shot.Ok()) << shot.Error();
  // Just inside a window's top-left corner lies its background.
  const auto background = [&shot](glm::ivec2 centre) { return shot.At(centre.x - 60, centre.y - 78); };
  EXPECT_TRUE(Near(background(smiley), 172, 221, 49)) << "the chosen skin is green-yellow";
  EXPECT_TRUE(Near(background(golf), 0, 190, 255)) << "owned skins are blue";
  EXPECT_TRUE(Near(background(football), 0, 190, 255));
  const Rgb buy = shot.At(price.x - 40, price.y);
  EXPECT_GT(buy.g, buy.r + 40) << "a skin on sale has its green buy button";

  // The panda's picture: a white face, black ears above it to both sides (34 units a world unit).
  const PngImage panda(pandaPath);
  ASSERT_TRUE(panda.Ok()) << panda.Error();
  const Rgb face = panda.At(preview.x, preview.y + 17);
  EXPECT_GT(face.r + face.g + face.b, 600) << "white fur";
  for (const int side : {-1, 1}) {
    const Rgb ear = panda.At(preview.x + side * 23, preview.y - 30);
    EXPECT_LT(ear.r + ear.g + ear.b, 120) << "a black ear at " << side;
  }
}

}  // namespace
