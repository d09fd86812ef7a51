#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/GameContext.h"
#include "core/GameManager.h"
#include "economy/GemManager.h"
#include "engine/app/sdl/SdlEventListener.h"
#include "engine/app/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toast.h"
#include "levelmode/BallsLevel.h"
#include "levelmode/LevelManager.h"
#include "levelmode/PlayerManager.h"
#include "platform/RewardedVideoDesktop.h"
#include "screens/CanvasManager.h"
#include "support/PngImage.h"
#include "support/ScreenHelpers.h"
#include "support/WindowTest.h"
#include "support/WindowedGameScene.h"

namespace {

using testing_support::PngImage;
using testing_support::Rgb;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Show(const Rgb& c) { return fmt::format("{},{},{}", c.r, c.g, c.b); }

// The game's own scene in a real window, driven as a player would: xdotool clicks and keys on
// the window, frames made as the windowed runner makes them.
class PlayerFacingWindowTest : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    windowed = std::make_unique<testing_support::WindowedGameScene>(log);
    ASSERT_TRUE(windowed->Ok()) << windowed->Error();
  }
  void TearDown() override { windowed.reset(); }

  engine::Scene& Scene() const { return *windowed->scene; }
  const brikora::GameContext& Context() const { return Scene().Service<brikora::GameContext>(); }

  void Frame() {
    engine::Window& window = Scene().Service<engine::Window>();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      for (engine::SdlEventListener* listener : window.Listeners()) listener->OnSdlEvent(event);
    }
    Scene().Frame(1.0 / 60.0);
  }
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) Frame();
  }
  // Frames until `seen` holds, for up to 10 s of real time: what the X server delivers.
  bool WhenSeen(const std::function<bool()>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      Frame();
    }
    return true;
  }

  // A click at the centre of the object at `path` (from an active root).
  int Click(std::string_view path) {
    engine::GameObject* object = testing_support::FindPath(Scene(), path);
    if (object == nullptr) return -1;
    const engine::ui::UiRect rect = engine::ui::RectTransform::Of(*object)->ScreenRect();
    const int height = Scene().Service<engine::Window>().PixelSize().y;
    return Shell(
        fmt::format("timeout 10 xdotool search --sync --name Brikora mousemove --window %1 {} {} "
                    "click 1 >/dev/null 2>&1",
                    static_cast<int>(rect.Center().x), height - static_cast<int>(rect.Center().y)));
  }
  static int BackKey() {
    return Shell(
        "timeout 10 xdotool search --sync --name Brikora windowfocus --sync %1 key Escape >/dev/null 2>&1");
  }

  PngImage Shoot(const std::string& name) {
    EXPECT_TRUE(windowed->Screenshot(shots.Path(name))) << windowed->Error();
    return PngImage(shots.Path(name));
  }

  std::unique_ptr<testing_support::WindowedGameScene> windowed;
};

// The back key over the desktop's rewarded video closes the video, as a phone's back does on
// a full-screen ad: no reward, no offer to quit, the home screen as it was.
TEST_F(PlayerFacingWindowTest, TheBackKeyClosesTheRewardedVideo) {
  auto& video = dynamic_cast<platform::DesktopRewardedVideoProvider&>(
      Scene().Service<platform::RewardedVideoProvider>());
  engine::ui::Button* earn = testing_support::ButtonAt(Scene(), "HomeCanvas/Buttons/EarnButton");
  ASSERT_NE(earn, nullptr);
  ASSERT_TRUE(WhenSeen([&] { return earn->IsInteractable() && earn->GetGameObject().ActiveInHierarchy(); }))
      << "the video button is offered once a video is ready";
  Frames(1.0);
  ASSERT_EQ(Click("HomeCanvas/Buttons/EarnButton"), 0);
  ASSERT_TRUE(WhenSeen([&] { return video.Overlay() != nullptr; })) << "the click opened the video";
  Frames(1.0);
  const PngImage playing = Shoot("back-key-video-playing.png");
  ASSERT_TRUE(playing.Ok()) << playing.Error();

  ASSERT_EQ(BackKey(), 0);
  ASSERT_TRUE(WhenSeen([&] { return video.Overlay() == nullptr; })) << "the back key closed the video";
  Frames(0.5);
  const PngImage after = Shoot("back-key-video-closed.png");
  ASSERT_TRUE(after.Ok()) << after.Error();
  const engine::ui::Toast* toast = Scene().FindObjectOfType<engine::ui::Toast>();
  ASSERT_NE(toast, nullptr);
  EXPECT_FALSE(toast->IsShowing()) << toast->CurrentText().value_or("");
  EXPECT_EQ(Context().gems->GemCount(), 0) << "closed early: no reward";
  EXPECT_EQ(Scene().GetTime().TimeScale(), 1.0F) << "the game runs again";
  // The clip's dark full-screen picture is gone: the home screen's light sky is back at the top.
  const Rgb sky = after.At(270, 40);
  const Rgb clip = playing.At(270, 40);
  EXPECT_NE(Show(sky), Show(clip));
}

// A skin's price button looks pressable (green) only while the gems cover the price; short of
// them it is greyed and a click on it does nothing. Gems arriving with the shop open light it.
TEST_F(PlayerFacingWindowTest, PriceButtonsTheGemsDoNotCoverAreGreyed) {
  Context().gems->SetGemCount(249);
  engine::ui::Button* shopButton = testing_support::ButtonAt(Scene(), "HomeCanvas/Buttons/ShopButton");
  ASSERT_NE(shopButton, nullptr);
  Frames(1.5);  // the home screen has moved in
  ASSERT_EQ(Click("HomeCanvas/Buttons/ShopButton"), 0);
  ASSERT_TRUE(WhenSeen([&] { return Scene().Find("CharWindow4") != nullptr; }))
      << "the click opened the shop";
  Frames(1.0);
  engine::GameObject* buy = Scene().Find("CharWindow4")->FindChild("CharButton");
  ASSERT_NE(buy, nullptr);
  const engine::ui::UiRect box = engine::ui::RectTransform::Of(*buy)->ScreenRect();
  const int x = static_cast<int>(box.Center().x) + 50;  // right of the price, clear of the gem icon
  const int y = 960 - static_cast<int>(box.Center().y) + 10;
  const PngImage shortOf = Shoot("shop-price-249-gems.png");
  ASSERT_TRUE(shortOf.Ok()) << shortOf.Error();
  const Rgb grey = shortOf.At(x, y);
  EXPECT_LT(std::abs(grey.g - grey.r), 40) << "no longer green: " << Show(grey);

  ASSERT_EQ(Click("ShopCanvas/UIP_Window/CharsPanel/Panel/CharWindow4/CharButton"), 0);
  Frames(0.5);
  EXPECT_EQ(Context().gems->GemCount(), 249) << "the greyed button bought nothing";

  Context().gems->SetGemCount(250);
  Frames(0.2);
  const PngImage covered = Shoot("shop-price-250-gems.png");
  ASSERT_TRUE(covered.Ok()) << covered.Error();
  const Rgb green = covered.At(x, y);
  EXPECT_GT(green.g, green.r + 40) << "green once the gems cover it: " << Show(green);
}

// The game-over screen of a numbered level offers no revive: its buttons close up under the
// status line instead of leaving the revive button's band empty. The endless panel keeps it.
TEST_F(PlayerFacingWindowTest, TheLevelGameOverHasNoEmptyBandWhereReviveWouldBe) {
  brikora::GameManager& game = *Context().game;
  auto overAt = [&](int level, const std::string& shot) {
    brikora::BallsLevel saved;
    saved.isNull = false;
    saved.Score = 3;
    saved.LevelID = level;
    saved.BlockArray[1][0] = 9;
    Context().levels->SetLastSavedLevel(saved);
    Frames(1.5);
    Context().canvases->HideCanvas("HomeCanvas");  // as the home screen's button does
    game.StartGame(0.0F, brikora::GameMode::ThrowBall, level);
    EXPECT_TRUE(WhenSeen([&] { return game.play && game.activePlayerManager != nullptr; })) << shot;
    Frames(1.0);
    game.GameOver(true);
    EXPECT_TRUE(WhenSeen([&] { return Scene().Find("GameOverCanvas") != nullptr; })) << shot;
    Frames(2.0);  // moved in
    return Shoot(shot);
  };
  const PngImage level = overAt(1, "game-over-level.png");
  ASSERT_TRUE(level.Ok()) << level.Error();
  engine::GameObject* window = testing_support::FindPath(Scene(), "GameOverCanvas/Window");
  ASSERT_NE(window, nullptr);
  auto rectOf = [&](const char* child) {
    return engine::ui::RectTransform::Of(*window->FindChild(child))->ScreenRect();
  };
  const float statusBottom = rectOf("BestScoreText").min.y;
  const float buttonsTop = rectOf("ReplayNextButton").max.y;
  EXPECT_FALSE(window->FindChild("ExtraLifeButton")->ActiveSelf());
  EXPECT_LT(statusBottom - buttonsTop, 90.0F) << "the band between the status line and the buttons";

  // The next game over, an endless one, has its revive button in that band again.
  Context().canvases->HideCanvas("GameOverCanvas");
  const PngImage endless = overAt(0, "game-over-endless.png");
  ASSERT_TRUE(endless.Ok()) << endless.Error();
  ASSERT_TRUE(window->FindChild("ExtraLifeButton")->ActiveSelf());
  const engine::ui::UiRect revive = rectOf("ExtraLifeButton");
  EXPECT_LT(revive.max.y, rectOf("BestScoreText").min.y);
  EXPECT_GT(revive.min.y, rectOf("ReplayNextButton").max.y) << "between the status line and the buttons";
}

// The ball count beside the thrower ("x12") stands over the small flat ball of the chosen skin:
// it must read as dark-edged white text on it, whatever the ball looks like.
TEST_F(PlayerFacingWindowTest, TheBallCountReadsOverItsBall) {
  brikora::GameManager& game = *Context().game;
  brikora::BallsLevel saved;
  saved.isNull = false;
  saved.Score = 11;  // a volley of 12: two digits
  saved.BlockArray[1][0] = 30;
  Context().levels->SetLastSavedLevel(saved);
  Frames(1.5);
  Context().canvases->HideCanvas("HomeCanvas");
  game.StartGame(0.0F, brikora::GameMode::ThrowBall, 0);
  ASSERT_TRUE(WhenSeen([&] { return game.play && game.activePlayerManager != nullptr; }));
  Frames(1.5);
  brikora::PlayerManager& player = *game.activePlayerManager;
  ASSERT_NE(player.ballCountText, nullptr);
  EXPECT_EQ(player.ballCountText->Text(), "x12");
  const PngImage shot = Shoot("ball-count.png");
  ASSERT_TRUE(shot.Ok()) << shot.Error();
  // Tall enough to read at a glance (it was 13 pixels), dark-edged white letters.
  const engine::Camera& camera = *Context().mainCamera;
  engine::TextMesh& label = *player.ballCountText;
  auto box = [&] {
    const glm::vec3 centre = label.GetGameObject().GetTransform().Position();
    const glm::vec2 half = label.WorldSize() / 2.0F;
    const glm::vec2 low = camera.WorldToScreenPoint(centre - glm::vec3(half, 0.0F));
    const glm::vec2 high = camera.WorldToScreenPoint(centre + glm::vec3(half, 0.0F));
    return std::pair{glm::ivec2(low.x, 960 - high.y),
                     glm::ivec2(high.x, 960 - low.y)};  // top left, bottom right
  };
  const auto [topLeft, bottomRight] = box();
  EXPECT_GE(bottomRight.y - topLeft.y, 16) << "the label's height on screen";
  int white = 0;
  int dark = 0;
  for (int y = topLeft.y; y <= bottomRight.y; ++y) {
    for (int x = topLeft.x; x <= bottomRight.x; ++x) {
      const Rgb c = shot.At(x, y);
      const int sum = c.r + c.g + c.b;
      white += sum > 690 ? 1 : 0;
      dark += sum < 150 ? 1 : 0;
    }
  }
  EXPECT_GT(white, 60) << "the letters";
  EXPECT_GT(dark, white / 2) << "their dark edge";

  // A long count with the player at the field's right edge still fits the window.
  glm::vec3 at = player.GetTransform().Position();
  at.x = -brikora::LevelManager::kFirstColumnX;
  player.GetTransform().SetPosition(at);
  label.SetText("x1000");
  Frames(0.2);
  Shoot("ball-count-right-edge.png");
  EXPECT_LE(box().second.x, 540) << "the label's right end";
  EXPECT_GE(box().first.x, 0);
  at.x = brikora::LevelManager::kFirstColumnX;
  player.GetTransform().SetPosition(at);
  Frames(0.2);
  Shoot("ball-count-left-edge.png");
  EXPECT_GE(box().first.x, 0) << "the label's left end";
  EXPECT_LE(box().second.x, 540);
}

}  // namespace
