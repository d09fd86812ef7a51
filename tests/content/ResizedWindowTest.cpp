#include <string>
#include <utility>

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/GameContext.h"
#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "screens/CameraResizer.h"
#include "support/PngImage.h"
#include "support/WindowTest.h"
#include "support/WindowedGameScene.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::Rgb;

bool Black(const Rgb& c) { return c.r + c.g + c.b < 30; }
bool Green(const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }
std::string Show(const Rgb& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

struct ResizeCase {
  const char* name;
  int width;
  int height;
  // The portrait view's place in the window, pixels from the top left.
  int viewLeft;
  int viewTop;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizedWindowTest : public testing::TestWithParam<ResizeCase> {};

// The real scene in a window made wider or taller than the portrait view: the camera's resizer
// refits the view into the window's middle, the field and the screens drawn in it, black bars
// beside it.
TEST_P(ResizedWindowTest, ThePortraitViewStaysWholeInTheWindowsMiddle) {
  const ResizeCase& c = GetParam();
  testing_support::XvfbSession xvfb("1200x1400x24");
  if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  const testing_support::ScreenshotDir shots;
  const std::string shot = shots.Path(std::string("resized-") + c.name + ".png");
  testing_support::WindowedGameScene window(log);
  ASSERT_TRUE(window.Ok()) << window.Error();
  engine::Camera& camera = *window.scene->Service<brikora::GameContext>().mainCamera;
  const auto& resizer = *camera.GetComponent<brikora::CameraResizer>();
  window.Frames(90);  // the home screen has moved in
  SDL_SetWindowSize(window.scene->Service<engine::Window>().Sdl(), c.width, c.height);
  // The window manager's answer comes with the frames' events; then the next physics step refits.
  int frames = 0;
  while (resizer.RelayoutCount() == 0 && frames < 600) {
    window.Frames(1);
    ++frames;
  }
  ASSERT_EQ(resizer.RelayoutCount(), 1) << "the view was refitted";
  // The frame of the change is hidden behind the cover, black all over.
  const std::string coverShot = shots.Path(std::string("resized-cover-") + c.name + ".png");
  ASSERT_TRUE(window.Screenshot(coverShot)) << window.Error();
  {
    const testing_support::PngImage covered(coverShot);
    ASSERT_TRUE(covered.Ok()) << covered.Error();
    for (const auto& [x, y] : {std::pair{c.width / 2, c.height / 2}, std::pair{10, 10}}) {
      EXPECT_TRUE(Black(covered.At(x, y))) << x << "," << y << ": " << Show(covered.At(x, y));
    }
  }
  window.Frames(5);
  const engine::Camera::PixelRect& rect = camera.GetPixelRect();
  EXPECT_EQ(rect.width, 540.0F);
  EXPECT_EQ(rect.height, 960.0F);
  ASSERT_TRUE(window.Screenshot(shot)) << window.Error();

  const testing_support::PngImage image(shot);
  ASSERT_TRUE(image.Ok()) << image.Error();
  ASSERT_EQ(image.Width(), c.width);
  ASSERT_EQ(image.Height(), c.height);
  // The bars on both sides of the view, and the home screen's Play button inside it.
  const int midX = c.viewLeft + 270;
  const int midY = c.viewTop + 480;
  if (c.viewLeft > 0) {
    EXPECT_TRUE(Black(image.At(c.viewLeft / 2, midY))) << Show(image.At(c.viewLeft / 2, midY));
    EXPECT_TRUE(Black(image.At(c.width - c.viewLeft / 2, midY)));
  }
  if (c.viewTop > 0) {
    EXPECT_TRUE(Black(image.At(midX, c.viewTop / 2))) << Show(image.At(midX, c.viewTop / 2));
    EXPECT_TRUE(Black(image.At(midX, c.height - c.viewTop / 2)));
  }
  const Rgb play = image.At(c.viewLeft + 140, c.viewTop + 430);
  EXPECT_TRUE(Green(play)) << "the Play button in the view: " << Show(play);
  const Rgb field = image.At(midX, c.viewTop + 80);
  EXPECT_FALSE(Black(field)) << "the view is drawn: " << Show(field);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ResizedWindowTest,
                         testing::Values(ResizeCase{"wider", 900, 960, 180, 0},
                                         ResizeCase{"taller", 540, 1200, 0, 120}),
                         [](const testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace
