#pragma once

#include "engine/ui/Linkable.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class RectTransform;

// A horizontal bar showing a value between a minimum and a maximum (a progress bar): the fill
// object's rectangle spans its parent from the left edge to the value's fraction of the width.
class Slider : public UiBehaviour {
 public:
  float Value() const { return m_value; }
  // Clamped to the range.
  void SetValue(float value);
  float MinValue() const { return m_min; }
  float MaxValue() const { return m_max; }
  // A maximum below the minimum is taken as the minimum.
  void SetRange(float min, float max);
  // 0 at the minimum, 1 at the maximum.
  float NormalizedValue() const;

  void SetFillRect(RectTransform* fill);
  RectTransform* FillRect() const { return m_fill.Get(); }

  void ApplyLayout() override { PlaceFill(); }

 private:
  void PlaceFill();

  float m_value = 0.0F;
  float m_min = 0.0F;
  float m_max = 1.0F;
  UiLink<RectTransform> m_fill;
};

// Stacks its active children top to bottom inside its rectangle, each at its own height, with
// padding around and spacing between. Optionally stretches them to its width (inside the
// padding) and grows or shrinks its own height to fit them (a scroll view's content).
class VerticalLayoutGroup : public UiBehaviour {
 public:
  struct Padding {
    float left = 0.0F;
    float right = 0.0F;
    float top = 0.0F;
    float bottom = 0.0F;
  };

  const Padding& GetPadding() const { return m_padding; }
  void SetPadding(const Padding& padding) { m_padding = padding; }
  float Spacing() const { return m_spacing; }
  void SetSpacing(float spacing) { m_spacing = spacing; }
  bool ControlChildWidth() const { return m_controlWidth; }
  void SetControlChildWidth(bool on) { m_controlWidth = on; }
  bool FitHeight() const { return m_fitHeight; }
  void SetFitHeight(bool on) { m_fitHeight = on; }

  void ApplyLayout() override;

 private:
  Padding m_padding;
  float m_spacing = 0.0F;
  bool m_controlWidth = true;
  bool m_fitHeight = false;
};

}  // namespace engine::ui
