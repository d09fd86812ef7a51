/*
 * Turns anchors, pivot, position and size into rectangles, and chains them from the root down so
 * that a node's units map to screen pixels. Place holds the arithmetic, RectIn and MappingIn feed
 * it the node's fields, and FrameIn pairs their results. ResolveFrame climbs to a root canvas or
 * the top of the hierarchy, then applies FrameIn on the way back down. No result is stored here,
 * so a changed field shows in the next query.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void RectTransform::Stretch(float inset) {
  m_anchorMin = glm::vec2(0.0F);
  m_anchorMax = glm::vec2(1.0F);
  m_anchoredPosition = glm::vec2(0.0F);
  // Size is the anchors' extent plus this delta: an inset of 10 in a parent 200 wide gives 180,
  // from 10 to 190 with the default pivot of 0.5.
  m_sizeDelta = glm::vec2(-2.0F * inset);
}

glm::vec2 RectTransform::LocalScale() const {
  const glm::vec3 s = GetTransform().LocalScale();
  return {s.x, s.y};
}

void RectTransform::SetLocalScale(glm::vec2 scale) {
  GetTransform().SetLocalScale(glm::vec3(scale, GetTransform().LocalScale().z));
}

UiRect RectTransform::Place(const UiRect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                            glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
  const glm::vec2 low = parent.min + anchorMin * parent.Size();
  const glm::vec2 high = parent.min + anchorMax * parent.Size();
  const glm::vec2 size = (high - low) + sizeDelta;
  // With a parent from 0 to 100, anchors and pivot at 0.5, position 10 and size 40, the pivot
  // lands at 60 and the rectangle runs from 40 to 80.
  const glm::vec2 pivotAt = low + (high - low) * pivot + anchoredPosition;
  const glm::vec2 min = pivotAt - size * pivot;
  return {min, min + size};
}

UiRect RectTransform::RectIn(const UiRect& parent, bool animated) const {
  const glm::vec2 position = animated ? m_anchoredPosition + m_animationOffset : m_anchoredPosition;
  return Place(parent, m_anchorMin, m_anchorMax, m_pivot, position, m_sizeDelta);
}

glm::vec2 RectTransform::PivotIn(const UiRect& parent, bool animated) const {
  const UiRect rect = RectIn(parent, animated);
  return rect.min + rect.Size() * m_pivot;
}

UiMapping RectTransform::MappingIn(const UiRect& parent, const UiMapping& parentMapping,
                                   bool animated) const {
  // Scaling about the pivot p: parent point = p + s * (local - p).
  const glm::vec2 p = PivotIn(parent, animated);
  const glm::vec2 s = animated ? EffectiveScale() : LocalScale();
  // The pivot must stay put on screen. With parent origin 0 and scale 2, p = 50 and s = 0.5, the
  // origin is 50 and the scale 1, so local 50 still maps to 100.
  return {parentMapping.origin + parentMapping.scale * p * (glm::vec2(1.0F) - s), parentMapping.scale * s};
}

UiFrame ScreenFrame(const Scene& scene) {
  const UiSystem* system = scene.FindService<UiSystem>();
  const glm::vec2 size = system != nullptr ? system->ScreenSize() : UiSystem::kDefaultScreenSize;
  return {UiRect{glm::vec2(0.0F), size}, UiMapping{}};
}

UiFrame ResolveFrame(const GameObject& object, bool animated) {
  // Root first, by recursion over the parents: a frame of the HUD resolves many rects, and a list
  // of the chain would allocate for each.
  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
    // A root canvas ends the climb, so neither its own RectTransform nor its parents count.
    return canvas->RootFrame();
  }
  const GameObject* parent = object.Parent();
  const UiFrame outer = parent == nullptr ? ScreenFrame(object.GetScene()) : ResolveFrame(*parent, animated);
  if (const RectTransform* rect = RectTransform::Of(object)) return rect->FrameIn(outer, animated);
  return outer;
}

UiFrame RectTransform::FrameIn(const UiFrame& parent, bool animated) const {
  return {RectIn(parent.rect, animated), MappingIn(parent.rect, parent.mapping, animated)};
}

UiRect RectTransform::Rect() const {
  const GameObject* parent = GetGameObject().Parent();
  if (const Canvas* canvas = GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
    return canvas->RootFrame().rect;
  }
  const UiFrame frame = parent == nullptr ? ScreenFrame(GetScene()) : ResolveFrame(*parent);
  // The node's own scale is left out, but its animation offset is included, as `animated` defaults
  // to true.
  return RectIn(frame.rect);
}

UiMapping RectTransform::ScreenMapping() const { return ResolveFrame(GetGameObject()).mapping; }

UiRect RectTransform::ScreenRect() const {
  const UiFrame frame = ResolveFrame(GetGameObject());
  return frame.mapping.ToScreen(frame.rect);
}

RectTransform* RectTransform::Of(const GameObject& object) { return object.GetComponent<RectTransform>(); }

}  // namespace engine::ui
