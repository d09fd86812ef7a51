#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace engine {

// Input from a test or an automation script. Positions are given as pixels with y from the
// TOP of the screen (as a person reads a screenshot) and turned into the y-up pixels touches
// use: y_up = screenHeight - y_top. Everything takes effect at the next frame.
class ScriptedInputSource : public InputSource {
 public:
  // Taps use finger ids from here up, clear of hand-picked ids.
  static constexpr int kFirstTapFingerId = 1000;

  explicit ScriptedInputSource(glm::vec2 screenSize = glm::vec2(540.0F, 960.0F)) : m_screenSize(screenSize) {}

  glm::vec2 ScreenSize() const { return m_screenSize; }
  void SetScreenSize(glm::vec2 size) { m_screenSize = size; }
  glm::vec2 ToScreen(glm::vec2 topDown) const { return {topDown.x, m_screenSize.y - topDown.y}; }

  // A touch that begins at (x, y) in the next frame and ends in the frame after.
  void Tap(float x, float yFromTop);
  // A key down in the next frame and up in the frame after.
  void Press(Key key);
  // The wheel turned `notches` at (x, y) in the next frame; positive moves the content up.
  void Scroll(float x, float yFromTop, float notches);

  void TouchBegin(int fingerId, glm::vec2 topDown);
  void TouchMove(int fingerId, glm::vec2 topDown);
  void TouchEnd(int fingerId, glm::vec2 topDown);
  void TouchCancel(int fingerId);
  void KeyDown(Key key);
  void KeyUp(Key key);

  void Pump(Input& input) override;

 private:
  void Now(InputEvent::Type type, int id, glm::vec2 topDown, Key key = Key::None);

  glm::vec2 m_screenSize;
  std::vector<InputEvent> m_now;   // sent at the next pump
  std::vector<InputEvent> m_next;  // sent at the pump after: the ends of taps and presses
  int m_nextTapId = kFirstTapFingerId;
};

}  // namespace engine
