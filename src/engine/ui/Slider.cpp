/*
 * Shows a value as a fill anchored to a fraction of its parent's width, and stacks child
 * rectangles from top to bottom. Both work by writing anchors and sizes into RectTransforms.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Slider::SetValue(float value) {
  m_value = std::clamp(value, m_min, m_max);
  PlaceFill();
}

void Slider::SetRange(float min, float max) {
  m_min = min;
  m_max = std::max(min, max);
  // Clamps the old value to the new range and redraws the fill.
  SetValue(m_value);
}

// An empty range gives 0 instead of dividing by zero.
float Slider::NormalizedValue() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0F; }

void Slider::SetFillRect(RectTransform* fill) {
  m_fill.Reset(fill);
  PlaceFill();
}

void Slider::PlaceFill() {
  RectTransform* fill = m_fill.Get();
  if (fill == nullptr) return;
  fill->SetAnchors(glm::vec2(0.0F), glm::vec2(NormalizedValue(), 1.0F));
}

void VerticalLayoutGroup::ApplyLayout() {
  RectTransform* own = RectTransform::Of(GetGameObject());
  if (own == nullptr) return;
  const UiRect rect = own->Rect();
  float y = -m_padding.top;
  float total = m_padding.top + m_padding.bottom;
  int placed = 0;
  for (const GameObject* child : GetGameObject().Children()) {
    if (!child->ActiveSelf() || child->IsDestroyPending()) continue;
    RectTransform* item = RectTransform::Of(*child);
    if (item == nullptr) continue;
    // Read before the anchors change, so a vertically stretched child keeps its height once both
    // anchors sit at the top.
    const float height = item->RectIn(rect, false).Height();
    if (m_controlWidth) {
      item->SetAnchors(glm::vec2(0.0F, 1.0F), glm::vec2(1.0F, 1.0F));
      item->SetSizeDelta(glm::vec2(-(m_padding.left + m_padding.right), height));
      // With the pivot on the top edge, `y` is directly the child's top, negative going down.
      item->SetPivot(glm::vec2(item->Pivot().x, 1.0F));
      // The left edge lands on the left padding whatever the pivot.
      item->SetAnchoredPosition(
          glm::vec2(m_padding.left - (m_padding.left + m_padding.right) * item->Pivot().x, y));
    } else {
      item->SetAnchors(glm::vec2(item->AnchorMin().x, 1.0F), glm::vec2(item->AnchorMax().x, 1.0F));
      item->SetSizeDelta(glm::vec2(item->SizeDelta().x, height));
      item->SetPivot(glm::vec2(item->Pivot().x, 1.0F));
      item->SetAnchoredPosition(glm::vec2(item->AnchoredPosition().x, y));
    }
    if (placed > 0) total += m_spacing;
    total += height;
    y -= height + m_spacing;
    ++placed;
  }
  // Adding the difference works with any anchors: children of 30 and 40, spacing 10 and padding 5
  // + 5 total 90, so a height of 60 grows by 30.
  if (m_fitHeight) own->SetSizeDelta(own->SizeDelta() + glm::vec2(0.0F, total - rect.Height()));
}

}  // namespace engine::ui
