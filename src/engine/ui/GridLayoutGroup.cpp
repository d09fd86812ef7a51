/*
 * Places the children in a centred grid by overwriting their anchors, pivot, size and position on
 * each layout pass, then optionally corrects its own height.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void GridLayoutGroup::ApplyLayout() {
  RectTransform* own = RectTransform::Of(GetGameObject());
  if (own == nullptr) return;
  const UiRect rect = own->Rect();
  // A width of 500 without padding and three cells of 100 spaced by 10 make a row of 320, so left
  // is 90.
  const float inner = rect.Width() - m_padding.left - m_padding.right;
  const float rowWidth =
      static_cast<float>(m_columns) * m_cellSize.x + static_cast<float>(m_columns - 1) * m_spacing.x;
  // Cells hang from the top-left corner of the rectangle.
  const float left = m_padding.left + (inner - rowWidth) * 0.5F;
  int placed = 0;
  for (const GameObject* child : GetGameObject().Children()) {
    if (!child->ActiveSelf() || child->IsDestroyPending()) continue;
    RectTransform* item = RectTransform::Of(*child);
    if (item == nullptr) continue;
    const int column = placed % m_columns;
    const int row = placed / m_columns;
    item->SetAnchors(glm::vec2(0.0F, 1.0F), glm::vec2(0.0F, 1.0F));
    item->SetPivot(glm::vec2(0.0F, 1.0F));
    item->SetSizeDelta(m_cellSize);
    item->SetAnchoredPosition(
        glm::vec2(left + static_cast<float>(column) * (m_cellSize.x + m_spacing.x),
                  -m_padding.top - static_cast<float>(row) * (m_cellSize.y + m_spacing.y)));
    ++placed;
  }
  if (!m_fitHeight) return;
  // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  const int rows = (placed + m_columns - 1) / m_columns;
  const float height = m_padding.top + m_padding.bottom + static_cast<float>(rows) * m_cellSize.y +
                       static_cast<float>(rows > 0 ? rows - 1 : 0) * m_spacing.y;
  // Adds the difference instead of setting the height, because the size delta counts on top of the
  // anchor span.
  own->SetSizeDelta(own->SizeDelta() + glm::vec2(0.0F, height - rect.Height()));
}

}  // namespace engine::ui
