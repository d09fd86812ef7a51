/*
 * Queues scripted input in two lists and hands it to Input one pump at a time. Pump sends m_now
 * and then promotes m_next, so the second half of a tap or key press goes out one pump after the
 * first.
 */
#include "engine/input/ScriptedInputSource.h"

#include "engine/input/Input.h"

namespace engine {

void ScriptedInputSource::Now(InputEvent::Type type, int id, glm::vec2 topDown, Key key) {
  // Converted when queued, so a later SetScreenSize doesn't shift it: on a screen 960 high, 100
  // from the top becomes 860.
  m_now.push_back(InputEvent{type, id, ToScreen(topDown), key});
}

void ScriptedInputSource::Tap(float x, float yFromTop) {
  const int id = m_nextTapId;
  // Each tap takes a fresh id, so overlapping taps are separate fingers. After 1999 the ids start
  // again at 1000.
  m_nextTapId = m_nextTapId == kFirstTapFingerId + 999 ? kFirstTapFingerId : m_nextTapId + 1;
  Now(InputEvent::Type::PointerDown, id, {x, yFromTop});
  m_next.push_back(InputEvent{InputEvent::Type::PointerUp, id, ToScreen({x, yFromTop}), Key::None});
}

void ScriptedInputSource::Press(Key key) {
  Now(InputEvent::Type::KeyDown, 0, {}, key);
  m_next.push_back(InputEvent{InputEvent::Type::KeyUp, 0, {}, key});
}

void ScriptedInputSource::Scroll(float x, float yFromTop, float notches) {
  InputEvent event{InputEvent::Type::Scroll, 0, ToScreen({x, yFromTop}), Key::None};
  event.scroll = glm::vec2(0.0F, notches);
  m_now.push_back(event);
}

void ScriptedInputSource::TouchBegin(int fingerId, glm::vec2 topDown) {
  Now(InputEvent::Type::PointerDown, fingerId, topDown);
}

void ScriptedInputSource::TouchMove(int fingerId, glm::vec2 topDown) {
  Now(InputEvent::Type::PointerMove, fingerId, topDown);
}

void ScriptedInputSource::TouchEnd(int fingerId, glm::vec2 topDown) {
  Now(InputEvent::Type::PointerUp, fingerId, topDown);
}

void ScriptedInputSource::TouchCancel(int fingerId) {
  m_now.push_back(InputEvent{InputEvent::Type::PointerCancel, fingerId, glm::vec2(0.0F), Key::None});
}

void ScriptedInputSource::KeyDown(Key key) { Now(InputEvent::Type::KeyDown, 0, {}, key); }
void ScriptedInputSource::KeyUp(Key key) { Now(InputEvent::Type::KeyUp, 0, {}, key); }

void ScriptedInputSource::Pump(Input& input) {
  for (const InputEvent& event : m_now) input.Push(event);
  // After the swap m_next holds the events just sent; without the clear they would be sent again.
  m_now.swap(m_next);
  m_next.clear();
}

}  // namespace engine
