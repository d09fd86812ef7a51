/*
 * Turns queued events into touch, key and mouse states that stay fixed between calls of Advance.
 * Push only queues; Advance clears the last frame's edges, pumps the sources, then applies
 * deferred events ahead of new ones. Apply returns false when a change would hide a state nobody
 * has seen yet, and the event then goes round again through m_deferred. m_touches and m_previous
 * are parallel, one index for one finger, so they must grow and shrink together.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::size_t kReserve = 64;
constexpr int kMouseButtons = 3;

bool Finished(const Touch& touch) {
  return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

}  // namespace

Input::Input() {
  m_pending.reserve(kReserve);
  m_deferred.reserve(kReserve);
  m_nextDeferred.reserve(kReserve);
  m_frozen.reserve(16);
  m_touches.reserve(16);
  m_previous.reserve(16);
}

void Input::BeginFrame(Scene& /*scene*/) { Advance(); }

const Touch& Input::GetTouch(int index) const {
  // Static, because the function returns a reference that must stay valid after the call.
  static constexpr Touch kNone{0, glm::vec2(0.0F), glm::vec2(0.0F), TouchPhase::Canceled};
  if (index < 0 || index >= TouchCount()) return kNone;
  return m_touches[static_cast<std::size_t>(index)];
}

// Skips finished touches, since a lifted finger stays listed until the next Advance. The pointer
// leads into m_touches, so it must not be kept past a push_back or erase.
Touch* Input::FindTouch(int fingerId) {
  for (Touch& touch : m_touches) {
    if (touch.fingerId == fingerId && !Finished(touch)) return &touch;
  }
  return nullptr;
}

bool Input::Frozen(int fingerId) const {
  return std::find(m_frozen.begin(), m_frozen.end(), fingerId) != m_frozen.end();
}

// Keeps down and up from both being set for one button in a frame: the opposite change returns
// false and waits. A press while held, or a release while not held, is used up without a new edge.
bool Input::ApplyButton(Buttons& buttons, std::size_t index, bool pressed) {
  if (pressed) {
    if (buttons.up[index]) return false;  // released this frame: the new press is the next frame's
    if (!buttons.held[index]) {
      buttons.held[index] = true;
      buttons.down[index] = true;
    }
    return true;
  }
  if (buttons.down[index]) return false;  // pressed this frame: let the press be seen first
  if (buttons.held[index]) {
    buttons.held[index] = false;
    buttons.up[index] = true;
  }
  return true;
}

bool Input::Apply(const InputEvent& event) {
  using Type = InputEvent::Type;
  switch (event.type) {
    case Type::PointerDown: {
      if (Frozen(event.id)) return false;
      for (const Touch& touch : m_touches) {
        // Lifted this frame and down again: the new touch begins next frame.
        if (touch.fingerId == event.id && Finished(touch)) return false;
      }
      if (Touch* touch = FindTouch(event.id)) {
        touch->position = event.position;  // a second down without an up: take it as a move
        if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
        return true;
      }
      m_touches.push_back(Touch{event.id, event.position, glm::vec2(0.0F), TouchPhase::Began});
      m_previous.push_back(event.position);
      return true;
    }
    case Type::PointerMove: {
      if (Frozen(event.id)) return false;
      Touch* touch = FindTouch(event.id);
      // True means the event is done with, not that it had an effect. Returning false for an
      // unknown finger would queue it again every frame.
      if (touch == nullptr) return true;
      touch->position = event.position;
      // Moving in the first frame updates only the position, so that the touch is still seen as
      // Began.
      if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
      return true;
    }
    case Type::PointerUp:
    case Type::PointerCancel: {
      if (Frozen(event.id)) return false;
      Touch* touch = FindTouch(event.id);
      if (touch == nullptr) return true;
      if (touch->phase == TouchPhase::Began) {
        // The end waits so that Began lasts a frame, and freezing the finger makes its later
        // events wait behind that end. Down, up, down of one finger between two frames gives
        // Began, then Ended, then Began again in three successive frames.
        m_frozen.push_back(event.id);
        return false;
      }
      if (event.type == Type::PointerUp) {
        touch->position = event.position;
        touch->phase = TouchPhase::Ended;
      } else {
        touch->phase = TouchPhase::Canceled;  // a cancel carries no position: keep the last
      }
      return true;
    }
    case Type::KeyDown:
    case Type::KeyUp: {
      const auto index = static_cast<std::size_t>(event.key);
      if (event.key == Key::None || index >= kKeyCount) return true;
      return ApplyButton(m_keys, index, event.type == Type::KeyDown);
    }
    case Type::MouseButtonDown:
    case Type::MouseButtonUp:
      // Button 0 is refused because its state is derived from the touches at the end of Advance,
      // not stored in m_mouse.
      if (event.id <= 0 || event.id >= kMouseButtons) return true;
      return ApplyButton(m_mouse, static_cast<std::size_t>(event.id), event.type == Type::MouseButtonDown);
    case Type::MouseMove:
      m_mousePosition = event.position;
      return true;
    case Type::Scroll:
      m_scrolls.push_back(Scroll{event.position, event.scroll});
      return true;
  }
  return true;
}

void Input::Advance() {
  // Touches that ended last frame leave; the rest start the frame stationary.
  for (std::size_t i = 0; i < m_touches.size();) {
    if (Finished(m_touches[i])) {
      // Erasing in place keeps the touches in the order they began, on which the choice of the
      // primary pointer rests. The index stays put, as the next touch has moved into this slot.
      m_touches.erase(m_touches.begin() + static_cast<std::ptrdiff_t>(i));
      m_previous.erase(m_previous.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    m_touches[i].phase = TouchPhase::Stationary;
    // Taken before this frame's events are applied, so that the delta below covers all of the
    // frame's moves together.
    m_previous[i] = m_touches[i].position;
    ++i;
  }
  const bool wasHeld = m_primaryHeld;
  m_keys.down.reset();
  m_keys.up.reset();
  m_mouse.down.reset();
  m_mouse.up.reset();
  m_frozen.clear();
  m_scrolls.clear();

  // Comes before the queues are read, so what a source pushes now takes effect in this same frame.
  for (auto& source : m_sources) source->Pump(*this);

  m_nextDeferred.clear();
  // Deferred events are older and must go first, or a finger's new touch-down would overtake its
  // waiting lift. Those refused again are gathered in a second list, because this one is being
  // walked; the swap then makes it the next frame's queue.
  for (const InputEvent& event : m_deferred) {
    if (!Apply(event)) m_nextDeferred.push_back(event);
  }
  for (const InputEvent& event : m_pending) {
    if (!Apply(event)) m_nextDeferred.push_back(event);
  }
  m_pending.clear();
  m_deferred.swap(m_nextDeferred);

  for (std::size_t i = 0; i < m_touches.size(); ++i) {
    Touch& touch = m_touches[i];
    touch.deltaPosition = touch.phase == TouchPhase::Began ? glm::vec2(0.0F) : touch.position - m_previous[i];
    // A finger that came back to where it was has not moved.
    if (touch.phase == TouchPhase::Moved && touch.deltaPosition == glm::vec2(0.0F)) {
      touch.phase = TouchPhase::Stationary;
    }
  }

  const auto live =
      std::find_if(m_touches.begin(), m_touches.end(), [](const Touch& t) { return !Finished(t); });
  m_primaryHeld = live != m_touches.end();
  // The primary pointer counts as held while any finger is down, so lifting one of two fingers
  // gives no up. If the last finger lifts and another lands in the same frame, there is neither an
  // up nor a down.
  m_primaryDown = m_primaryHeld && !wasHeld;
  m_primaryUp = wasHeld && !m_primaryHeld;
  // Touches override the mouse position. In the frame where the last finger lifts, the oldest
  // listed touch still supplies its final position.
  if (!m_touches.empty()) m_mousePosition = (m_primaryHeld ? *live : m_touches.front()).position;
}

bool Input::GetMouseButtonDown(int button) const {
  if (button == 0) return m_primaryDown;
  // The test for above 0 comes before the cast, so a negative button gives false instead of a huge
  // index.
  return button > 0 && button < kMouseButtons && m_mouse.down[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButton(int button) const {
  if (button == 0) return m_primaryHeld;
  return button > 0 && button < kMouseButtons && m_mouse.held[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) const {
  if (button == 0) return m_primaryUp;
  return button > 0 && button < kMouseButtons && m_mouse.up[static_cast<std::size_t>(button)];
}

bool Input::GetKeyDown(Key key) const {
  const auto i = static_cast<std::size_t>(key);
  return i < kKeyCount && m_keys.down[i];
}

bool Input::GetKey(Key key) const {
  const auto i = static_cast<std::size_t>(key);
  return i < kKeyCount && m_keys.held[i];
}

bool Input::GetKeyUp(Key key) const {
  const auto i = static_cast<std::size_t>(key);
  return i < kKeyCount && m_keys.up[i];
}

}  // namespace engine
