/*
 * Keeps a value and a handle size in 0..1 and shows them through the handle's anchors, so the
 * handle follows the track's size by itself. Dragging goes through SetValue, which tells the
 * listeners.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Scrollbar::SetValue(float value) {
  value = std::clamp(value, 0.0F, 1.0F);
  // An equal value stops here, so listeners hear only real changes.
  if (value == m_value) return;
  m_value = value;
  PlaceHandle();
  m_onValueChanged.Invoke(m_value);
}

void Scrollbar::SetValueWithoutNotify(float value) {
  m_value = std::clamp(value, 0.0F, 1.0F);
  PlaceHandle();
}

void Scrollbar::SetSize(float size) {
  m_size = std::clamp(size, 0.0F, 1.0F);
  PlaceHandle();
}

void Scrollbar::SetHandle(RectTransform* handle) {
  m_handle.Reset(handle);
  PlaceHandle();
}

void Scrollbar::PlaceHandle() {
  RectTransform* handle = m_handle.Get();
  if (handle == nullptr) return;
  // The handle's bottom has 1 - size to move in: value 0.5 and size 0.2 give anchors 0.4 to 0.6.
  const float low = m_value * (1.0F - m_size);
  handle->SetAnchors(glm::vec2(0.0F, low), glm::vec2(1.0F, low + m_size));
}

void Scrollbar::OnDrag(const PointerEvent& event) {
  RectTransform* handle = m_handle.Get();
  if (handle == nullptr || handle->GetGameObject().Parent() == nullptr) return;
  const RectTransform* track = RectTransform::Of(*handle->GetGameObject().Parent());
  if (track == nullptr) return;
  // In screen pixels, like the drag: a 200 pixel track and size 0.25 leave 150, so 15 pixels
  // change the value by 0.1.
  const float travel = track->ScreenRect().Height() * (1.0F - m_size);
  if (travel <= 0.0F) return;
  SetValue(m_value + event.delta.y / travel);
}

}  // namespace engine::ui
