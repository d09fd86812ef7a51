#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

// Lays its active children out in rows of `columns` cells of one size, left to right and top to
// bottom, inside its padding, with spacing between cells; each row is centred across the
// rectangle. Optionally grows or shrinks its own height to fit the rows (a scroll view's content).
class GridLayoutGroup : public UiBehaviour {
 public:
  struct Padding {
    float left = 0.0F;
    float right = 0.0F;
    float top = 0.0F;
    float bottom = 0.0F;
  };

  glm::vec2 CellSize() const { return m_cellSize; }
  void SetCellSize(glm::vec2 size) { m_cellSize = size; }
  glm::vec2 Spacing() const { return m_spacing; }
  void SetSpacing(glm::vec2 spacing) { m_spacing = spacing; }
  int Columns() const { return m_columns; }
  // At least 1.
  void SetColumns(int columns) { m_columns = columns < 1 ? 1 : columns; }
  const Padding& GetPadding() const { return m_padding; }
  void SetPadding(const Padding& padding) { m_padding = padding; }
  bool FitHeight() const { return m_fitHeight; }
  void SetFitHeight(bool on) { m_fitHeight = on; }

  void ApplyLayout() override;

 private:
  glm::vec2 m_cellSize{100.0F};
  glm::vec2 m_spacing{0.0F};
  int m_columns = 1;
  Padding m_padding;
  bool m_fitHeight = false;
};

}  // namespace engine::ui
