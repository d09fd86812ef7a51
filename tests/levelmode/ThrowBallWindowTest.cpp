#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/GameContext.h"
#include "core/GameManager.h"
#include "engine/app/sdl/SdlEventListener.h"
#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "field/Wall.h"
#include "levelmode/BallsLevel.h"
#include "levelmode/LevelManager.h"
#include "levelmode/PlayerManager.h"
#include "levelmode/ProjectileTrajectoryController.h"
#include "levelmode/SwipeController.h"
#include "levelmode/ThrowBall.h"
#include "support/PngImage.h"
#include "support/TempDir.h"
#include "support/WindowedGameScene.h"
#include "support/XvfbSession.h"

namespace {

using brikora::LevelManager;
using brikora::PlayerStatus;
using testing_support::PngImage;
using testing_support::Rgb;

constexpr float kHeight = 960.0F;
constexpr int kSavedScore = 4;   // a volley of five balls
constexpr int kBrickLife = 500;  // more than five balls take off in one turn

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// xdotool on the game's window: `actions` after moving the pointer to (x, y), y from the top.
int Pointer(glm::vec2 at, const std::string& actions = "") {
  return Shell("timeout 10 xdotool search --sync --name Brikora mousemove --window %1 " +
               std::to_string(std::lround(at.x)) + " " + std::to_string(std::lround(at.y)) + " " + actions +
               " >/dev/null 2>&1");
}

int Difference(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

std::string Show(const Rgb& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Is a pixel within `half` of `centre` such that `test` holds?
template <class Test>
bool AnyNear(const PngImage& image, glm::vec2 centre, int half, Test test) {
  for (int y = static_cast<int>(centre.y) - half; y <= static_cast<int>(centre.y) + half; ++y) {
    for (int x = static_cast<int>(centre.x) - half; x <= static_cast<int>(centre.x) + half; ++x) {
      if (x >= 0 && y >= 0 && x < image.Width() && y < image.Height() && test(image.At(x, y))) return true;
    }
  }
  return false;
}

// The pixel under a point of the view (rounded).
Rgb At(const PngImage& image, glm::vec2 at) {
  return image.At(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
}

// A light, shaded ball where the picture before the throw showed the field's darker background.
bool BallDrawn(const PngImage& now, const PngImage& before, glm::vec2 centre, int half) {
  for (int y = static_cast<int>(centre.y) - half; y <= static_cast<int>(centre.y) + half; ++y) {
    for (int x = static_cast<int>(centre.x) - half; x <= static_cast<int>(centre.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= now.Width() || y >= now.Height()) continue;
      const Rgb c = now.At(x, y);
      const Rgb b = before.At(x, y);
      if (c.r > 150 && c.g > 150 && c.r + c.g + c.b > b.r + b.g + b.b + 150) return true;
    }
  }
  return false;
}
// The path's points: near white.
bool PointWhite(const Rgb& c) { return c.r > 215 && c.g > 215 && c.b > 215; }

// The real game in a window on an X server: from the home screen's mode button into a saved
// throw-ball game, an aim with the real mouse, the volley in flight and the rows moving down.
// Set BRIKORA_SCREENSHOT_DIR to keep the pictures.
class ThrowBallWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
    if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    const char* keep = std::getenv("BRIKORA_SCREENSHOT_DIR");
    dir = keep != nullptr ? std::string(keep) : temp.Path().string();
  }

  std::string ShotPath(const char* name) const { return dir + "/" + name; }

  testing_support::XvfbSession xvfb;
  testing_support::TempDir temp;
  std::string dir;
};

TEST_F(ThrowBallWindowTest, AnAimShowsThePathTheVolleyFliesAndTheRowsMoveDown) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  testing_support::WindowedGameScene windowed(log);
  ASSERT_TRUE(windowed.Ok()) << windowed.Error();
  engine::Scene& scene = *windowed.scene;
  brikora::GameManager& game = *windowed.game;
  const brikora::GameContext& context = scene.Service<brikora::GameContext>();
  LevelManager& levels = *context.levels;
  engine::Window& window = scene.Service<engine::Window>();
  const engine::Camera& camera = *context.mainCamera;

  // Frames as the windowed runner makes them: the window's events first, then the scene.
  auto frame = [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      for (engine::SdlEventListener* listener : window.Listeners()) listener->OnSdlEvent(event);
    }
    scene.Frame(1.0 / 60.0);
  };
  // Frames until `done` holds, at most `seconds` of game time.
  auto until = [&](const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  };
  // Frames until `seen` holds, for up to 10 s of real time: what the X server delivers.
  auto whenSeen = [&](const std::function<bool()>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      frame();
    }
    return true;
  };
  auto onScreen = [&](const glm::vec3& world) {
    const glm::vec2 up = camera.WorldToScreenPoint(world);
    return glm::vec2(up.x, kHeight - up.y);
  };
  auto shoot = [&](const char* name) {
    EXPECT_TRUE(windowed.Screenshot(ShotPath(name))) << windowed.Error();
    return PngImage(ShotPath(name));
  };

  // A game saved at score 4: three rows of sturdy bricks in the middle columns, and one brick in
  // the left column two rows above the bottom: the second turn brings it down to the end.
  brikora::BallsLevel saved;
  saved.isNull = false;
  saved.Score = kSavedScore;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 5; ++column) saved.BlockArray[row][column] = kBrickLife;
  }
  saved.BlockArray[7][0] = kBrickLife;
  levels.SetLastSavedLevel(saved);

  ASSERT_TRUE(until([&] { return scene.Find("ModesButton") != nullptr; }, 3.0));
  until([] { return false; }, 1.5);  // the home screen moves in
  engine::GameObject* modes = scene.Find("ModesButton");
  ASSERT_NE(modes, nullptr);
  const engine::ui::UiRect rect = engine::ui::RectTransform::Of(*modes)->ScreenRect();
  ASSERT_EQ(Pointer({rect.Center().x, kHeight - rect.Center().y}, "click 1"), 0) << "xdotool could not click";
  auto modesScreen = [&] {
    return scene.Find("EndlessPlayButton") != nullptr || scene.Find("EndlessButton") != nullptr;
  };
  ASSERT_TRUE(whenSeen([&] { return game.Mode() == brikora::GameMode::ThrowBall || modesScreen(); }));
  // The modes screen stands between: once it has moved in, its endless button starts the game.
  if (game.Mode() != brikora::GameMode::ThrowBall) {
    until([] { return false; }, 1.5);
    engine::GameObject* endless = scene.Find("EndlessPlayButton");
    if (endless == nullptr) endless = scene.Find("EndlessButton");
    ASSERT_NE(endless, nullptr);
    const engine::ui::UiRect at = engine::ui::RectTransform::Of(*endless)->ScreenRect();
    ASSERT_EQ(Pointer({at.Center().x, kHeight - at.Center().y}, "click 1"), 0);
    ASSERT_TRUE(whenSeen([&] { return game.Mode() == brikora::GameMode::ThrowBall; }))
        << "the endless button started a throw-ball game";
  }
  ASSERT_TRUE(whenSeen([&] { return game.activePlayerManager != nullptr && game.play; }))
      << "the mode button started a throw-ball game: mode " << static_cast<int>(game.Mode()) << " play "
      << game.play << " player " << (game.activePlayerManager != nullptr) << " modes screen " << modesScreen()
      << "\n"
      << (log.Captured().empty() ? std::string() : log.Captured().back());
  brikora::PlayerManager& player = *game.activePlayerManager;
  ASSERT_TRUE(until([&] { return player.lifeTime >= brikora::PlayerManager::kInputDelay; }, 2.0));
  until([] { return false; }, 0.5);  // the in-game screen settles
  EXPECT_EQ(player.playerStatus, PlayerStatus::Docking);
  EXPECT_EQ(player.BallLimit, kSavedScore + 1);
  const PngImage docked = shoot("throwball-docked.png");
  ASSERT_TRUE(docked.Ok()) << docked.Error();

  // The saved bricks stand where they were: each one's cell differs from an empty cell's look.
  for (int row = 1; row <= 3; ++row) {
    const glm::vec2 brick = onScreen(LevelManager::CellPosition(row, 3));
    const glm::vec2 empty = onScreen(LevelManager::CellPosition(row + 4, 3));
    EXPECT_GT(Difference(At(docked, brick), At(docked, empty)), 60)
        << "row " << row << ": brick " << Show(At(docked, brick)) << " empty " << Show(At(docked, empty));
  }

  // A drag back from the lower field with the real mouse: the finger goes down, moves, stays.
  const glm::vec2 from{270.0F, 650.0F};
  const glm::vec2 to{300.0F, 850.0F};
  // Each step waits until the game has seen it: the X server may hand over late under load.
  const brikora::SwipeController& swipe = *player.swipeController;
  auto pull = [&] {
    ASSERT_EQ(Pointer(from, "mousedown 1"), 0);
    ASSERT_TRUE(whenSeen([&] { return swipe.Finger().Status; })) << "the finger went down";
    for (int i = 1; i <= 10; ++i) {
      const glm::vec2 at = from + (to - from) * (static_cast<float>(i) / 10.0F);
      ASSERT_EQ(Pointer(at), 0);
      ASSERT_TRUE(whenSeen([&] { return std::abs(swipe.Finger().finalY - (kHeight - at.y)) < 1.5F; }))
          << "the finger moved to " << at.y;
    }
  };
  auto release = [&] {
    ASSERT_EQ(Pointer(to, "mouseup 1"), 0);
    ASSERT_TRUE(whenSeen([&] { return player.playerStatus != PlayerStatus::AimingBalls; }))
        << "the finger lifted";
  };
  pull();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(until(
      [&] { return player.playerStatus == PlayerStatus::AimingBalls && game.ptController->IsShown(); }, 2.0))
      << "the drag aims";
  const PngImage aiming = shoot("throwball-aiming.png");
  ASSERT_TRUE(aiming.Ok()) << aiming.Error();
  // Every dot of the path is drawn in white where the field showed before the aim (the first
  // game's hint, its text and its OK button, may cover a few).
  int dots = 0;
  for (const engine::GameObject* point : game.ptController->points) {
    const glm::vec2 at = onScreen(point->GetTransform().Position());
    if (at.y >= kHeight - 10 || at.y < 10) continue;
    const Rgb before = At(docked, at);
    const bool field = before.b > before.r && before.b > before.g && !AnyNear(docked, at, 4, PointWhite);
    if (!field) continue;
    ++dots;
    EXPECT_TRUE(AnyNear(aiming, at, 3, PointWhite))
        << "a path dot at " << at.x << "," << at.y << ": " << Show(At(aiming, at));
  }
  EXPECT_GE(dots, 3) << "the path reaches into the field";

  // The release fires the volley: several balls in flight at once, each drawn where it flies.
  release();
  if (HasFatalFailure()) return;
  auto flying = [&] {
    std::vector<glm::vec3> balls;
    for (const engine::GameObject* ball : levels.throwBallObjects->Children()) {
      const auto* throwBall = ball->GetComponent<brikora::ThrowBall>();
      if (throwBall != nullptr && !throwBall->IsCaught()) balls.push_back(ball->GetTransform().Position());
    }
    return balls;
  };
  ASSERT_TRUE(until([&] { return flying().size() >= 3; }, 3.0)) << "the release fired a volley";
  EXPECT_FALSE(game.ptController->IsShown()) << "the path is gone once the volley leaves";
  const std::vector<glm::vec3> inFlight = flying();
  const PngImage volley = shoot("throwball-volley.png");
  ASSERT_TRUE(volley.Ok()) << volley.Error();
  const glm::vec3 playerAt = player.GetTransform().Position();
  int seen = 0;
  for (const glm::vec3& ball : inFlight) {
    // The ball just fired is still behind the character.
    if (glm::length(glm::vec2(ball - playerAt)) < 1.5F) continue;
    ++seen;
    const glm::vec2 at = onScreen(ball);
    // Drawn between its last two steps: within a step (25 x 0.02 units) of its pose.
    EXPECT_TRUE(BallDrawn(volley, docked, at, 12))
        << "a ball at " << at.x << "," << at.y << ": " << Show(At(volley, at));
  }
  EXPECT_GE(seen, 2) << "balls on their way up";

  // The last ball caught, the rows slide down one row: a moment past half-way, then at rest.
  ASSERT_TRUE(until([&] { return levels.RowsTargetYDif > 0.0F; }, 40.0)) << "the volley came back";
  ASSERT_TRUE(until([&] { return levels.RowsTargetYDif < 1.2F; }, 2.0));
  ASSERT_GT(levels.RowsTargetYDif, 0.0F) << "caught in the move";
  std::vector<glm::vec3> sliding;
  for (const engine::GameObject* brick : levels.Bricks()) {
    const glm::vec3 at = brick->GetTransform().Position();
    // The saved bottom row's bricks: below them the field was empty.
    if (at.y < LevelManager::CellPosition(3, 0).y - 0.5F &&
        at.y > LevelManager::CellPosition(4, 0).y - 0.1F) {
      sliding.push_back(at);
    }
  }
  const PngImage moving = shoot("throwball-rows-moving.png");
  ASSERT_TRUE(moving.Ok()) << moving.Error();
  EXPECT_EQ(sliding.size(), 5U);
  for (const glm::vec3& brick : sliding) {
    // Over half a row down: drawn where the field showed no brick before the turn.
    const glm::vec2 at = onScreen(brick);
    EXPECT_GT(Difference(At(moving, at), At(docked, at)), 60)
        << "a sliding brick at " << at.x << "," << at.y << ": " << Show(At(moving, at)) << ", before "
        << Show(At(docked, at));
  }
  ASSERT_TRUE(until([&] { return levels.RowsTargetYDif == 0.0F; }, 2.0));
  ASSERT_TRUE(until([&] { return player.playerStatus == PlayerStatus::Docking; }, 2.0));
  until([] { return false; }, 0.2);
  const PngImage moved = shoot("throwball-rows-moved.png");
  ASSERT_TRUE(moved.Ok()) << moved.Error();
  EXPECT_EQ(game.Score(), kSavedScore + 1);
  EXPECT_EQ(player.BallLimit, kSavedScore + 2);
  EXPECT_EQ(player.GetTransform().Position().y, LevelManager::kPlayerY);

  // The bottom saved row (3) stands in row 4 now, where the field was empty before the turn,
  // and a new row came in at the top.
  for (int column = 1; column <= 5; ++column) {
    const glm::vec2 cell = onScreen(LevelManager::CellPosition(4, column));
    EXPECT_GT(Difference(At(moved, cell), At(docked, cell)), 60)
        << "column " << column << ": row 4 now " << Show(At(moved, cell)) << ", before "
        << Show(At(docked, cell));
  }
  int newRow = 0;
  for (const engine::GameObject* brick : levels.Bricks()) {
    if (LevelManager::RowOf(brick->GetTransform().Position().y) != 1) continue;
    ++newRow;
    // Against the empty top row's look before the turn, at the same column.
    const glm::vec2 at = onScreen(brick->GetTransform().Position());
    const glm::vec2 empty =
        onScreen(LevelManager::CellPosition(0, LevelManager::ColumnOf(brick->GetTransform().Position().x)));
    EXPECT_GT(Difference(At(moved, at), At(docked, empty)), 60)
        << "a new brick at " << at.x << "," << at.y << ": " << Show(At(moved, at));
  }
  EXPECT_GE(newRow, 1);

  // The second turn brings the left brick into the bottom: the game is over, and for its last
  // second the character stands where it was, shocked, in the blue of the shock look.
  const glm::vec2 dockedAt = onScreen(player.GetTransform().Position());
  pull();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(until([&] { return player.playerStatus == PlayerStatus::AimingBalls; }, 2.0));
  release();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(until([&] { return !game.play; }, 40.0)) << "the bottom row reached the end";
  ASSERT_EQ(game.activePlayerManager, &player) << "the player stays for the game over's last second";
  frame();
  const glm::vec2 shockedAt = onScreen(player.GetTransform().Position());
  const PngImage shocked = shoot("throwball-shocked.png");
  ASSERT_TRUE(shocked.Ok()) << shocked.Error();
  auto blueShare = [](const PngImage& image, glm::vec2 centre) {
    int blue = 0;
    int all = 0;
    for (int y = -16; y <= 16; ++y) {
      for (int x = -16; x <= 16; ++x) {
        const Rgb c = image.At(static_cast<int>(centre.x) + x, static_cast<int>(centre.y) + y);
        blue += c.b > c.r + 60 && c.b > 150 ? 1 : 0;
        ++all;
      }
    }
    return static_cast<double>(blue) / all;
  };
  EXPECT_GT(blueShare(shocked, shockedAt), 0.3)
      << "the shock look at " << shockedAt.x << "," << shockedAt.y << ": " << Show(At(shocked, shockedAt));
  EXPECT_LT(blueShare(moved, dockedAt), 0.1) << "the golf ball before";
  ASSERT_TRUE(until([&] { return game.activePlayerManager == nullptr; }, 2.0));
  until([] { return false; }, 1.0);
  const PngImage over = shoot("throwball-game-over.png");
  ASSERT_TRUE(over.Ok()) << over.Error();
}

}  // namespace
