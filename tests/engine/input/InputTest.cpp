/*
 * Checks how queued input events become the state that a frame sees. Events arrive through Push or
 * from a source such as ScriptedInputSource, and take effect at the next Advance, which stands for
 * the start of a frame. Touches, mouse buttons and keys are then read from that one state until
 * the following Advance, so the order of Push, Advance and the checks is the substance of each
 * test. The last test lets a scene run the frames instead and watches from a component's Update.
 */
#include "engine/input/Input.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "support/SceneFixture.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Key;
using engine::TouchPhase;
using Type = engine::InputEvent::Type;

// The two builders fill in the fields their kind of event does not use: no key for a pointer,
// finger 0 at the origin for a key.
InputEvent Pointer(Type type, int id, float x, float y) { return InputEvent{type, id, {x, y}, Key::None}; }
InputEvent KeyEvent(Type type, Key key) { return InputEvent{type, 0, {0.0F, 0.0F}, key}; }

// Keeps the order of Touches, because the tests compare order as well as membership.
std::vector<int> FingerIds(const Input& input) {
  std::vector<int> ids;
  for (const auto& touch : input.Touches()) ids.push_back(touch.fingerId);
  return ids;
}

TEST(InputTest, BeganLastsOneFrameThenStationaryMovedEndedGone) {
  Input input;
  input.Push(Pointer(Type::PointerDown, 4, 10.0F, 20.0F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).fingerId, 4);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10.0F, 20.0F));
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0F));

  // No event was pushed, yet the phase must change: Advance itself ages a touch from Began to
  // Stationary.
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary) << "Began is one frame only";

  input.Push(Pointer(Type::PointerMove, 4, 15.0F, 18.0F));
  input.Advance();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the previous frame's position: (15, 18) - (10, 20) = (5, -2).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5.0F, -2.0F));

  // Two moves within one frame cancel out. The phase follows from the net change since the last
  // frame and not from the number of move events.
  input.Push(Pointer(Type::PointerMove, 4, 16.0F, 18.0F));
  input.Push(Pointer(Type::PointerMove, 4, 15.0F, 18.0F));
  input.Advance();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary) << "back where it was: not moved";

  // The lift comes at a new place, and the Ended touch must report that place rather than the last
  // move. It stays listed for this one frame so that a reader can see the end.
  input.Push(Pointer(Type::PointerUp, 4, 15.0F, 19.0F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(15.0F, 19.0F));

  input.Advance();
  EXPECT_EQ(input.TouchCount(), 0);
}

// Both events are in the queue before the first Advance. If both took effect at once, the touch
// would be gone or already Ended before a frame could see it begin, so the lift waits for the
// second Advance. The emulated mouse button follows the same two steps.
TEST(InputTest, ATapWithinOneFrameIsSeenBeganThenEnded) {
  Input input;
  input.Push(Pointer(Type::PointerDown, 1, 5.0F, 5.0F));
  input.Push(Pointer(Type::PointerUp, 1, 5.0F, 5.0F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  input.Advance();
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST(InputTest, LiftedAndDownAgainInOneFrameBeginsANewTouchNextFrame) {
  Input input;
  input.Push(Pointer(Type::PointerDown, 2, 1.0F, 1.0F));
  input.Advance();
  // The second Advance takes the touch past its Began frame, so the lift that follows can end it
  // in the next frame without waiting.
  input.Advance();
  input.Push(Pointer(Type::PointerUp, 2, 1.0F, 1.0F));
  // The same finger id comes down while its old touch is still to be shown as Ended. One id cannot
  // carry both phases in a frame, so the new touch is held back until the next Advance.
  input.Push(Pointer(Type::PointerDown, 2, 8.0F, 8.0F));
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(8.0F, 8.0F));
}

// Finger 5 is listed before 3 since it came down first: ids do not sort the list. The mouse is
// emulated from the touches, with button 0 held while at least one finger is down and the position
// taken from the oldest finger still down.
TEST(InputTest, FingersKeepTheOrderTheyBeganInAndThePrimaryPointerIsTheFirst) {
  Input input;
  input.Push(Pointer(Type::PointerDown, 5, 50.0F, 50.0F));
  input.Push(Pointer(Type::PointerDown, 3, 30.0F, 30.0F));
  input.Advance();
  EXPECT_EQ(FingerIds(input), (std::vector<int>{5, 3}));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.MousePosition(), glm::vec2(50.0F, 50.0F));

  input.Push(Pointer(Type::PointerDown, 9, 90.0F, 90.0F));
  input.Push(Pointer(Type::PointerUp, 5, 50.0F, 50.0F));
  input.Advance();
  EXPECT_EQ(FingerIds(input), (std::vector<int>{5, 3, 9}));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(2).phase, TouchPhase::Began);
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonUp(0)) << "another finger is still down";
  // Finger 5 is still listed as Ended, but the pointer has already moved on to finger 3, the
  // oldest one still down.
  EXPECT_EQ(input.MousePosition(), glm::vec2(30.0F, 30.0F));

  // The cancel carries the position (0, 0), which must not be taken over. With finger 9 lifted in
  // the same frame no finger remains, so the mouse button goes up now.
  input.Push(Pointer(Type::PointerCancel, 3, 0.0F, 0.0F));
  input.Push(Pointer(Type::PointerUp, 9, 91.0F, 91.0F));
  input.Advance();
  EXPECT_EQ(FingerIds(input), (std::vector<int>{3, 9}));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(30.0F, 30.0F)) << "a cancel keeps the last position";
  EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST(InputTest, UnknownTouchesAndOutOfRangeIndicesAreHarmless) {
  Input input;
  input.Push(Pointer(Type::PointerMove, 7, 1.0F, 1.0F));
  input.Push(Pointer(Type::PointerUp, 8, 1.0F, 1.0F));
  input.Advance();
  EXPECT_EQ(input.TouchCount(), 0);
  // An index outside the list gives a touch in the Canceled phase instead of failing, so a caller
  // that handles phases treats it as finished. Negative indices behave the same.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.GetTouch(-1).phase, TouchPhase::Canceled);
  EXPECT_FALSE(input.GetMouseButton(7));
  EXPECT_FALSE(input.GetKey(Key::Count));
}

// A key keeps two kinds of state: GetKey is true while it is held, GetKeyDown and GetKeyUp for the
// single frame of the change. A second KeyDown for a held key must not count as a new press.
TEST(InputTest, KeysAreDownForOneFrameEvenWhenReleasedAtOnce) {
  Input input;
  input.Push(KeyEvent(Type::KeyDown, Key::Escape));
  input.Advance();
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.GetKey(Key::Escape));
  input.Push(KeyEvent(Type::KeyDown, Key::Escape));  // a repeat while held
  input.Advance();
  EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.GetKey(Key::Escape));
  input.Push(KeyEvent(Type::KeyUp, Key::Escape));
  input.Advance();
  EXPECT_TRUE(input.GetKeyUp(Key::Escape));
  EXPECT_FALSE(input.GetKey(Key::Escape));

  input.Push(KeyEvent(Type::KeyDown, Key::Space));
  input.Push(KeyEvent(Type::KeyUp, Key::Space));
  input.Advance();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  // The release is already queued but is put off by one frame, as with a quick tap, so that a
  // press and its release are never reported together.
  EXPECT_FALSE(input.GetKeyUp(Key::Space));
  input.Advance();
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
}

TEST(ScriptedInputSourceTest, TapBeginsAtTheNextFrameAndEndsAtTheOneAfter) {
  Input input;
  // Input takes ownership of the source and returns a reference, which stays usable as long as
  // input lives.
  auto& script = input.AddSource(std::make_unique<engine::ScriptedInputSource>());
  script.Tap(100.0F, 200.0F);  // 200 pixels from the top of a 960-pixel screen
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  // Scripts measure y from the top while Input measures it from the bottom: 960 - 200 = 760.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100.0F, 760.0F));
  const int first = input.GetTouch(0).fingerId;
  EXPECT_GE(first, engine::ScriptedInputSource::kFirstTapFingerId);
  script.Tap(10.0F, 10.0F);
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_NE(input.GetTouch(1).fingerId, first) << "every tap is a finger of its own";
  // The first of these two frames shows the second tap as Ended, and the next one drops it.
  input.Advance();
  input.Advance();
  EXPECT_EQ(input.TouchCount(), 0);

  script.Press(Key::Escape);
  input.Advance();
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  input.Advance();
  EXPECT_TRUE(input.GetKeyUp(Key::Escape));
}

TEST(ScriptedInputSourceTest, DragOnAScreenOfItsOwnSize) {
  Input input;
  auto& script = input.AddSource(std::make_unique<engine::ScriptedInputSource>(glm::vec2(1080.0F, 1920.0F)));
  script.TouchBegin(0, {100.0F, 100.0F});
  input.Advance();
  script.TouchMove(0, {100.0F, 300.0F});
  input.Advance();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // On a screen 1920 pixels high the drag goes from 1920 - 100 = 1820 to 1920 - 300 = 1620, so
  // moving down gives a negative delta of 200.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100.0F, 1620.0F));
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0F, -200.0F)) << "dragging down the screen";
  script.TouchCancel(0);
  input.Advance();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

// Counts the touches that began as an Update sees them.
class TouchWatcher : public engine::Component {
 public:
  void Update() override {
    const auto& input = GetScene().Service<Input>();
    // The comparison yields 0 or 1, so a touch adds one in its Began frame and nothing in later
    // ones.
    for (const auto& touch : input.Touches()) began += touch.phase == TouchPhase::Began;
  }
  int began = 0;
};

class InputServiceTest : public testing_support::SceneFixture {};

// The test never calls Advance; Frames has to bring it about. For the count to be 1 after a single
// frame, Input must advance before the watcher's Update runs. The Input is added as a service of
// the scene because that is where Update looks it up.
TEST_F(InputServiceTest, UpdateSeesATapInTheFrameAfterItWasScripted) {
  auto& input = scene->AddService(std::make_unique<Input>());
  auto& script = input.AddSource(std::make_unique<engine::ScriptedInputSource>());
  auto& watcher = scene->CreateObject("watcher").AddComponent<TouchWatcher>();
  script.Tap(270.0F, 480.0F);
  Frames(1);
  EXPECT_EQ(watcher.began, 1);
  Frames(3);
  EXPECT_EQ(watcher.began, 1) << "a tap begins once";
  EXPECT_EQ(input.TouchCount(), 0);
}

}  // namespace
