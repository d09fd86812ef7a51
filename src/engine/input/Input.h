#pragma once

#include <bitset>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

// Touches, keys and the mouse as of the current frame. At the start of every frame the sources
// are pumped and their events turned into states: a touch that began is Began in that frame
// only, even if it was lifted again before the frame ran (its end is then seen one frame
// later); likewise a key pressed and released between two frames is down in one frame and up
// in the next. Nothing here allocates in a steady stream of events.
//
// Making one for a scene, windowed (the source listens to the window's SDL events):
//   Input& input = scene.AddService(std::make_unique<Input>());
//   input.AddSource(std::make_unique<SdlInputSource>(window));
// Headless or scripted:
//   ScriptedInputSource& script = input.AddSource(std::make_unique<ScriptedInputSource>());
//   script.Tap(x, yFromTop);  // Began at the next frame, Ended at the one after, then gone
// Events can also be pushed straight, in y-up screen pixels:
//   input.Push({InputEvent::Type::PointerDown, fingerId, {x, screenHeight - yFromTop}});
class Input : public SceneSystem {
 public:
  // The finger id of the left mouse button, which acts as one finger.
  static constexpr int kMouseFingerId = -1;

  Input();

  template <class T>
  T& AddSource(std::unique_ptr<T> source) {
    T& ref = *source;
    m_sources.push_back(std::move(source));
    return ref;
  }
  // The first source of type T, or null.
  template <class T>
  T* FindSource() const {
    for (const auto& source : m_sources) {
      if (auto* typed = dynamic_cast<T*>(source.get())) return typed;
    }
    return nullptr;
  }

  // Queued for the next frame.
  void Push(const InputEvent& event) { m_pending.push_back(event); }

  void BeginFrame(Scene& scene) override;
  // What BeginFrame does, callable without a scene.
  void Advance();

  // Touches in the order they began.
  int TouchCount() const { return static_cast<int>(m_touches.size()); }
  // Index 0..TouchCount()-1; out of range gives a zero touch in phase Canceled.
  const Touch& GetTouch(int index) const;
  std::span<const Touch> Touches() const { return m_touches; }

  // Button 0 is the primary pointer: the first finger down (a mouse click is a finger). Down in
  // the frame the first finger touched down, up in the frame the last one lifted. Buttons 1
  // (right) and 2 (middle) are the mouse's own.
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  // The primary pointer while one is down, else where the mouse was last seen (pixels, y up).
  glm::vec2 MousePosition() const { return m_mousePosition; }

  // This frame's scrolling, in the order it came: where the pointer was (pixels, y up) and by how
  // much (see InputEvent::scroll).
  struct Scroll {
    glm::vec2 position{0.0F};
    glm::vec2 delta{0.0F};
  };
  std::span<const Scroll> Scrolls() const { return m_scrolls; }

  bool GetKeyDown(Key key) const;
  bool GetKey(Key key) const;
  bool GetKeyUp(Key key) const;

 private:
  struct Buttons {
    std::bitset<kKeyCount> held;
    std::bitset<kKeyCount> down;
    std::bitset<kKeyCount> up;
  };

  // False when the event must wait for the next frame.
  bool Apply(const InputEvent& event);
  bool ApplyButton(Buttons& buttons, std::size_t index, bool pressed);
  Touch* FindTouch(int fingerId);
  bool Frozen(int fingerId) const;

  std::vector<std::unique_ptr<InputSource>> m_sources;
  std::vector<InputEvent> m_pending;
  std::vector<InputEvent> m_deferred;
  std::vector<InputEvent> m_nextDeferred;
  std::vector<int> m_frozen;  // fingers whose later events this frame wait for the next
  std::vector<Touch> m_touches;
  std::vector<glm::vec2> m_previous;  // position of each touch at the last frame
  std::vector<Scroll> m_scrolls;
  Buttons m_keys;
  Buttons m_mouse;
  bool m_primaryHeld = false;
  bool m_primaryDown = false;
  bool m_primaryUp = false;
  glm::vec2 m_mousePosition{0.0F};
};

}  // namespace engine
