/*
 * Follows one finger at a time from touch to lift and reports it through the FingerMoved and
 * FingerRemoved callbacks. Update picks up touch 0 when idle and afterwards finds that finger by
 * its id, ignoring the others until it is released.
 */
#include "levelmode/SwipeController.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace brikora {
namespace {

bool IsOver(engine::TouchPhase phase) {
  return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

}  // namespace

void SwipeController::Update() {
  const auto* input = GetScene().FindService<engine::Input>();
  if (input == nullptr) return;
  if (!m_finger.Status) {
    if (input->TouchCount() == 0) return;
    const engine::Touch& first = input->GetTouch(0);
    // A touch that is already ending cannot start a drag.
    if (IsOver(first.phase)) return;
    m_finger = ActiveFinger{};
    m_finger.Touch = first;
    m_finger.Status = true;
    m_finger.initialX = first.position.x;
    m_finger.initialY = first.position.y;
    m_finger.finalX = first.position.x;
    m_finger.finalY = first.position.y;
    return;
  }
  if (input->TouchCount() == 0) {
    // The state is cleared before the callback runs, and the copy still carries the last known
    // position.
    const ActiveFinger copy = m_finger;
    m_finger = ActiveFinger{};
    if (FingerRemoved) FingerRemoved(copy);
    return;
  }
  // The tracked finger gone while another still touches: an empty touch at (0, 0) stands in.
  engine::Touch current{};
  const int fingerId = m_finger.Touch.fingerId;
  for (const engine::Touch& touch : input->Touches()) {
    if (touch.fingerId == fingerId) current = touch;
  }
  m_finger.Touch = current;
  m_finger.finalX = current.position.x;
  m_finger.finalY = current.position.y;
  if (FingerMoved) FingerMoved(m_finger);
  // The final position goes out through FingerMoved first, then through FingerRemoved in the same
  // frame.
  if (IsOver(current.phase)) {
    const ActiveFinger copy = m_finger;
    m_finger = ActiveFinger{};
    if (FingerRemoved) FingerRemoved(copy);
  }
}

}  // namespace brikora
