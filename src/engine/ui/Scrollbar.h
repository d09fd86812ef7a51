#pragma once

#include "engine/ui/Linkable.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

// A vertical scroll bar: a handle sliding inside its parent (the track). The value runs from 0
// (handle at the bottom) to 1 (at the top); the size is the handle's share of the track.
// Dragging on the bar moves the handle with the finger.
class Scrollbar : public UiBehaviour {
 public:
  float Value() const { return m_value; }
  // Clamped to 0..1; the listeners hear of a change.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float Size() const { return m_size; }
  // Clamped to 0..1.
  void SetSize(float size);

  // The handle object's rectangle; its parent is the track.
  void SetHandle(RectTransform* handle);
  RectTransform* Handle() const { return m_handle.Get(); }

  UiEvent<float>& OnValueChanged() { return m_onValueChanged; }

  bool HandlesDrag() const override { return true; }
  void OnDrag(const PointerEvent& event) override;
  void ApplyLayout() override { PlaceHandle(); }

 private:
  void PlaceHandle();

  float m_value = 1.0F;
  float m_size = 1.0F;
  UiLink<RectTransform> m_handle;
  UiEvent<float> m_onValueChanged;
};

}  // namespace engine::ui
