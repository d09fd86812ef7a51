#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

// An axis-aligned rectangle, y up.
struct UiRect {
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};

  glm::vec2 Size() const { return max - min; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  glm::vec2 Center() const { return 0.5F * (min + max); }
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  // Edges included on the low side only, so neighbouring rects never both contain a point.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  UiRect Intersect(const UiRect& other) const { return {glm::max(min, other.min), glm::min(max, other.max)}; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Maps a node's local units to screen pixels (y up): screen = origin + scale * local.
struct UiMapping {
  glm::vec2 origin{0.0F};
  glm::vec2 scale{1.0F};

  glm::vec2 ToScreen(glm::vec2 local) const { return origin + scale * local; }
  UiRect ToScreen(const UiRect& local) const {
    const glm::vec2 a = ToScreen(local.min);
    const glm::vec2 b = ToScreen(local.max);
    return {glm::min(a, b), glm::max(a, b)};
  }
};

// A node's rectangle in its own units and the mapping of those units to screen pixels. The
// children of the node are placed inside `rect`.
struct UiFrame {
  UiRect rect;
  UiMapping mapping;
};

// The layout rectangle of a UI object, placed inside its parent's rectangle:
// - the anchors (fractions of the parent's size, min and max corners) give a reference area;
//   equal anchors are a point, different ones stretch with the parent;
// - the size is the anchors' extent plus `sizeDelta`;
// - the pivot (a fraction of the own size) sits at the anchor point picked by the pivot, moved
//   by `anchoredPosition`;
// - the object's Transform local scale (x, y) scales the rectangle and its children about the
//   pivot.
// Units are canvas units: reference pixels of the root canvas. The root canvas's own
// rectangle is the whole canvas, whatever these values say.
class RectTransform : public UiBehaviour {
 public:
  glm::vec2 AnchorMin() const { return m_anchorMin; }
  glm::vec2 AnchorMax() const { return m_anchorMax; }
  void SetAnchorMin(glm::vec2 anchor) { m_anchorMin = anchor; }
  void SetAnchorMax(glm::vec2 anchor) { m_anchorMax = anchor; }
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    m_anchorMin = min;
    m_anchorMax = max;
  }
  glm::vec2 Pivot() const { return m_pivot; }
  void SetPivot(glm::vec2 pivot) { m_pivot = pivot; }
  glm::vec2 AnchoredPosition() const { return m_anchoredPosition; }
  void SetAnchoredPosition(glm::vec2 position) { m_anchoredPosition = position; }
  glm::vec2 SizeDelta() const { return m_sizeDelta; }
  void SetSizeDelta(glm::vec2 size) { m_sizeDelta = size; }
  // Fills the parent, inset by `inset` on every side.
  void Stretch(float inset = 0.0F);

  glm::vec2 LocalScale() const;
  void SetLocalScale(glm::vec2 scale);

  // Set by move-in and move-out animations on top of the values above, which they never
  // change: an offset in the parent's units and a factor on the scale.
  glm::vec2 AnimationOffset() const { return m_animationOffset; }
  void SetAnimationOffset(glm::vec2 offset) { m_animationOffset = offset; }
  glm::vec2 AnimationScale() const { return m_animationScale; }
  void SetAnimationScale(glm::vec2 scale) { m_animationScale = scale; }
  glm::vec2 EffectiveScale() const { return LocalScale() * m_animationScale; }

  // The layout math, pure. The rectangle inside `parent` (both in the parent's units) for
  // these values, and where the pivot lands.
  static UiRect Place(const UiRect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                      glm::vec2 anchoredPosition, glm::vec2 sizeDelta);
  // With `animated` false the animation offset and scale are left out: the place at rest.
  UiRect RectIn(const UiRect& parent, bool animated = true) const;
  glm::vec2 PivotIn(const UiRect& parent, bool animated = true) const;
  // The mapping of this node's units for a parent mapped by `parentMapping`.
  UiMapping MappingIn(const UiRect& parent, const UiMapping& parentMapping, bool animated = true) const;
  UiFrame FrameIn(const UiFrame& parent, bool animated = true) const;

  // Computed through the parents up to the root canvas (or the top of the hierarchy).
  // The rectangle in the parent's units:
  UiRect Rect() const;
  glm::vec2 Size() const { return Rect().Size(); }
  // In screen pixels, y up; scale and animation included.
  UiRect ScreenRect() const;
  // Screen pixels per unit of this node's own space.
  UiMapping ScreenMapping() const;

  // The RectTransform of an object, or null.
  static RectTransform* Of(const GameObject& object);

 private:
  glm::vec2 m_anchorMin{0.5F};
  glm::vec2 m_anchorMax{0.5F};
  glm::vec2 m_pivot{0.5F};
  glm::vec2 m_anchoredPosition{0.0F};
  glm::vec2 m_sizeDelta{100.0F};
  glm::vec2 m_animationOffset{0.0F};
  glm::vec2 m_animationScale{1.0F};
};

// The frame of an object, computed through its parents up to the root canvas. An object
// without a RectTransform takes its parent's frame.
UiFrame ResolveFrame(const GameObject& object, bool animated = true);
// The whole screen in pixels (y up): the parent frame of objects outside any canvas.
UiFrame ScreenFrame(const Scene& scene);

}  // namespace engine::ui
