#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/Linkable.h"

namespace engine::ui {

class UiSystem;

// One finger's touch as the UI sees it. Positions are screen pixels, y up.
struct PointerEvent {
  int fingerId = 0;
  glm::vec2 position{0.0F};
  glm::vec2 pressPosition{0.0F};
  glm::vec2 delta{0.0F};  // since the last frame
};

// Base of the UI components. The touch hooks are called by the scene's UiSystem: a touch goes
// to the first behaviour that takes presses (or drags) on the way up from the topmost graphic
// under the finger to the canvas.
class UiBehaviour : public Component, public Linkable {
 public:
  // The kinds the UI's walks over every component look for. A walk casts a component to
  // UiBehaviour once and reads this, instead of trying a cast to each kind: a tap walks the whole
  // tree twice, and the casts were most of its cost.
  enum class Kind : std::uint8_t { Other, Graphic, CanvasGroup, Animation, Mask };
  Kind UiKind() const { return m_kind; }

  virtual bool HandlesPress() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  // Takes the mouse wheel and touchpad scrolling over it (a scroll view).
  virtual bool HandlesScroll() const { return false; }
  // False while a press must do nothing (a greyed button). A press handler that refuses still
  // takes the touch: nothing below it sees it.
  virtual bool AcceptsPress() const { return IsActiveAndEnabled(); }

  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  // While pressed: whether the finger is over this behaviour again or no longer.
  virtual void OnPointerInside(bool /*inside*/) {}
  // The finger lifted; a click follows when it lifted over this behaviour.
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
  // The press was taken over by a drag, or the touch was cancelled.
  virtual void OnPointerCancel() {}

  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}

  // The wheel turned over this behaviour: `notches.y` positive moves the content up.
  virtual void OnScroll(glm::vec2 /*notches*/) {}

  // Called before every drawing and every touch test, children before parents, on enabled
  // behaviours of active objects: place children, clamp scroll positions.
  virtual void ApplyLayout() {}

 protected:
  UiBehaviour() = default;
  explicit UiBehaviour(Kind kind) : m_kind(kind) {}

  // The scene's UiSystem, or null when the scene has none.
  UiSystem* System() const;

 private:
  Kind m_kind = Kind::Other;
};

}  // namespace engine::ui
