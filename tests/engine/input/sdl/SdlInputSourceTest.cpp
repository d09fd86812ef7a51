/*
 * Feeds hand-made SDL events to an SdlInputSource and checks what the Input that owns it reports
 * after Advance. The source turns mouse, finger, wheel, key and window events into the engine's
 * own, with y pointing up and positions in drawable pixels. SDL can report one press both as a
 * mouse event and as a finger event, so much of the testing is about counting it once. No window
 * is opened: the screen size comes from the fixture, in pixels and in points.
 */
#include "engine/input/sdl/SdlInputSource.h"

#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::Key;
using engine::SdlInputSource;
using engine::TouchPhase;

// The position is in window points with y down, as SDL reports it. A which of SDL_TOUCH_MOUSEID
// marks a mouse event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the mouse's points, so the
// source has to scale the two differently.
SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

SDL_Event Wheel(float preciseY, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = preciseY;
  // The whole-number field loses fractions: 0.5 becomes 0. A touchpad's small scroll therefore
  // gets through only if the source reads preciseY.
  e.wheel.y = static_cast<Sint32>(preciseY);
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  e.wheel.direction = direction;
  return e;
}

// Stands for a real touch device. It only has to differ from SDL_MOUSE_TOUCHID, the device SDL
// uses for touches it makes from the mouse.
constexpr SDL_TouchID kScreen = 7;

class SdlInputSourceTest : public testing::Test {
 protected:
  // Pixels and points are equal by default, a scale of 1. A derived fixture passes other sizes to
  // test scaling.
  explicit SdlInputSourceTest(glm::ivec2 pixels = {540, 960}, glm::ivec2 points = {540, 960})
      : sdl(input.AddSource(std::make_unique<SdlInputSource>(pixels, points))) {}

  // Must stay declared before sdl: members are initialized in this order, and sdl is bound to the
  // source that input has just taken over.
  Input input;
  SdlInputSource& sdl;
};

TEST_F(SdlInputSourceTest, LeftMouseButtonIsOneFingerAndSdlsCopiesAreDropped) {
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
  // What SDL makes of the same press when mouse-to-touch is on, and a press delivered twice.
  sdl.OnSdlEvent(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 100.0F / 540.0F, 200.0F / 960.0F));
  // A second press with no release between must not begin another touch.
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, Input::kMouseFingerId);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100.0F, 760.0F)) << "y up";
  EXPECT_TRUE(input.GetMouseButtonDown(0));

  sdl.OnSdlEvent(MouseMotion(110, 200));
  // Lies far from the real pointer on purpose. Had this copy been accepted, the touch would be at
  // about (486, 96) instead of (110, 760).
  sdl.OnSdlEvent(Finger(SDL_FINGERMOTION, SDL_MOUSE_TOUCHID, 0, 0.9F, 0.9F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(110.0F, 760.0F));

  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 200));
  sdl.OnSdlEvent(Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.2F, 0.2F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.Advance();
  EXPECT_EQ(input.TouchCount(), 0);

  // With the button up, motion still has to update the mouse position, here with y = 960 - 40 =
  // 920, but must not create a touch.
  sdl.OnSdlEvent(MouseMotion(20, 40));
  input.Advance();
  EXPECT_EQ(input.TouchCount(), 0) << "moving without the button is no touch";
  EXPECT_EQ(input.MousePosition(), glm::vec2(20.0F, 920.0F));
}

TEST_F(SdlInputSourceTest, TheWheelScrollsWhereThePointerIsForOneFrame) {
  // Turned towards the player: the list moves up to show what lies below.
  sdl.OnSdlEvent(Wheel(-2.0F, 100, 200));
  sdl.OnSdlEvent(Wheel(0.5F, 100, 200));  // a touchpad's fraction the other way
  // FLIPPED says that the system has already reversed the sign. The source undoes that, 1.0 to
  // -1.0, and then negates as it does for the other wheel events, which gives 1.0. The plain -2.0
  // above becomes 2.0 by the negation alone.
  sdl.OnSdlEvent(Wheel(1.0F, 100, 200, SDL_MOUSEWHEEL_FLIPPED));
  input.Advance();
  ASSERT_EQ(input.Scrolls().size(), 3U);
  EXPECT_EQ(input.Scrolls()[0].position, glm::vec2(100.0F, 760.0F)) << "y up";
  EXPECT_FLOAT_EQ(input.Scrolls()[0].delta.y, 2.0F);
  EXPECT_FLOAT_EQ(input.Scrolls()[1].delta.y, -0.5F);
  EXPECT_FLOAT_EQ(input.Scrolls()[2].delta.y, 1.0F) << "natural scrolling is turned back";
  EXPECT_EQ(input.TouchCount(), 0) << "scrolling is no touch";
  input.Advance();
  // Scrolls belong to one frame, so an Advance with no new wheel event empties the list.
  EXPECT_TRUE(input.Scrolls().empty());
}

TEST_F(SdlInputSourceTest, ARealTouchCountsOnceThoughSdlAlsoReportsItAsTheMouse) {
  sdl.OnSdlEvent(Finger(SDL_FINGERDOWN, kScreen, 12345, 0.5F, 0.25F));
  // SDL's mouse copy of the same touch, at the same spot: 0.5 * 540 = 270 and 0.25 * 960 = 240
  // from the top. Only its which field tells it from a real click, and letting it through would
  // add a second touch.
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 240, SDL_TOUCH_MOUSEID));
  sdl.OnSdlEvent(MouseMotion(270, 240, SDL_TOUCH_MOUSEID));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  // SDL's finger id can be any large number, here 12345, so the source hands out small ids of its
  // own starting at 0.
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(270.0F, 720.0F));
  sdl.OnSdlEvent(Finger(SDL_FINGERUP, kScreen, 12345, 0.5F, 0.25F));
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 270, 240, SDL_TOUCH_MOUSEID));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputSourceTest, FingersGetSmallIdsInTheOrderTheyTouchedDown) {
  sdl.OnSdlEvent(Finger(SDL_FINGERDOWN, kScreen, 111, 0.1F, 0.1F));
  sdl.OnSdlEvent(Finger(SDL_FINGERDOWN, kScreen, 222, 0.2F, 0.2F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);

  // Lifting finger 111 frees id 0, which 333 then takes over. Finger 222 keeps id 1 and moves to
  // the front of the list, so an id is not an index into Touches.
  sdl.OnSdlEvent(Finger(SDL_FINGERUP, kScreen, 111, 0.1F, 0.1F));
  input.Advance();
  sdl.OnSdlEvent(Finger(SDL_FINGERDOWN, kScreen, 333, 0.3F, 0.3F));
  sdl.OnSdlEvent(Finger(SDL_FINGERMOTION, kScreen, 222, 0.25F, 0.2F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1) << "the older touch stays first";
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(1).fingerId, 0) << "the lowest free id is reused";
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  // 0.3 * 540 = 162, and 960 - 0.3 * 960 = 672. The tolerance is there because 0.3 has no exact
  // float value.
  EXPECT_NEAR(input.GetTouch(1).position.x, 162.0F, 1e-3);
  EXPECT_NEAR(input.GetTouch(1).position.y, 672.0F, 1e-3);
}

TEST_F(SdlInputSourceTest, LosingFocusCancelsEveryTouch) {
  sdl.OnSdlEvent(Finger(SDL_FINGERDOWN, kScreen, 111, 0.1F, 0.1F));
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  input.Advance();
  // After the focus is gone the matching lifts may never arrive, so touches left open would stay
  // down. Both the finger and the mouse's touch end here as Canceled, which lets readers tell this
  // from a real lift.
  sdl.OnSdlEvent(FocusLost());
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);
  // The lifts may still come late. Their touches are already closed, so they must neither begin
  // nor end anything.
  sdl.OnSdlEvent(Finger(SDL_FINGERUP, kScreen, 111, 0.1F, 0.1F));
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
  input.Advance();
  EXPECT_EQ(input.TouchCount(), 0) << "the late lifts are no new touches";
}

TEST_F(SdlInputSourceTest, BackKeyIsEscapeAndRepeatsAreDropped) {
  sdl.OnSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
  input.Advance();
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  sdl.OnSdlEvent(KeyEvent(SDL_KEYUP, SDLK_AC_BACK));
  // The repeat arrives after the release, when Input would take any KeyDown as a new press. The
  // source must drop it by its repeat flag, or Escape would be down again a frame later.
  sdl.OnSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK, 1));
  input.Advance();
  EXPECT_TRUE(input.GetKeyUp(Key::Escape));
  input.Advance();
  EXPECT_FALSE(input.GetKey(Key::Escape)) << "a repeat is no new press";

  // SDL numbers the right button 3, while the engine's index for it is 1.
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
  input.Advance();
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_EQ(input.TouchCount(), 0) << "the right button is no finger";
}

// Several SDL keys may share one engine key, such as Return and the keypad's Enter. The letter,
// digit and function key ranges are tested at both ends, and F13, just past the last one, must
// give None like other unmapped keys.
TEST(SdlKeyMapTest, KeysTheGameKnows) {
  struct Case {
    SDL_Keycode sdl;
    Key key;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape},
      {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return},
      {SDLK_a, Key::A},           {SDLK_z, Key::Z},
      {SDLK_0, Key::Alpha0},      {SDLK_9, Key::Alpha9},
      {SDLK_F1, Key::F1},         {SDLK_F12, Key::F12},
      {SDLK_SPACE, Key::Space},   {SDLK_LEFT, Key::Left},
      {SDLK_CAPSLOCK, Key::None}, {SDLK_F13, Key::None},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlInputSource::MapKey(c.sdl), c.key) << c.sdl;
}

// Two pixels per point in each direction, as on a high-density display where the window size and
// the drawable size differ.
class HighDpiSdlInputSourceTest : public SdlInputSourceTest {
 protected:
  HighDpiSdlInputSourceTest() : SdlInputSourceTest({1080, 1920}, {540, 960}) {}
};

TEST_F(HighDpiSdlInputSourceTest, PositionsAreDrawablePixels) {
  sdl.OnSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
  sdl.OnSdlEvent(Finger(SDL_FINGERDOWN, kScreen, 1, 0.5F, 0.25F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 2);
  // Mouse points are doubled before y is turned: (100, 200) becomes (200, 400), and 1920 - 400 =
  // 1520. The finger's fractions are scaled by the pixel size directly: 0.5 * 1080 = 540 and 1920
  // - 0.25 * 1920 = 1440.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(200.0F, 1520.0F));
  EXPECT_EQ(input.GetTouch(1).position, glm::vec2(540.0F, 1440.0F));
}

}  // namespace
