#pragma once

#include "engine/ui/Linkable.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;
class Scrollbar;

// A vertical scroll view: the content (a child of the viewport, usually taller than it) moves
// up and down with a dragging finger, clamped so that it never leaves a gap at the top or the
// bottom of the viewport. Content that fits stays at the top. The mouse wheel and a touchpad
// scroll it too, by the scroll sensitivity (units of the viewport's parent per notch). The viewport is the
// scroll view's own rectangle unless set; give it a RectMask to cut the content off at its edges.
class ScrollRect : public UiBehaviour {
 public:
  void SetContent(RectTransform* content) { m_content.Reset(content); }
  RectTransform* Content() const { return m_content.Get(); }
  void SetViewport(RectTransform* viewport) { m_viewport.Reset(viewport); }
  // The set viewport, else the scroll view's own rectangle.
  RectTransform* Viewport() const;
  // Two-way: the bar shows the position and size, and moving the bar scrolls.
  void SetVerticalScrollbar(Scrollbar* scrollbar);
  Scrollbar* VerticalScrollbar() const { return m_scrollbar.Get(); }

  // 1 at the top, 0 at the bottom; 1 when the content fits.
  float VerticalNormalizedPosition() const;
  // Clamped to 0..1.
  void SetVerticalNormalizedPosition(float position);
  // Moves the content up by `units` of the viewport (negative: down), clamped.
  void ScrollBy(float units);
  // How far the content can move: its height beyond the viewport's, or 0.
  float ScrollRange() const;

  static constexpr float kDefaultScrollSensitivity = 50.0F;
  float ScrollSensitivity() const { return m_scrollSensitivity; }
  void SetScrollSensitivity(float units) { m_scrollSensitivity = units; }

  bool HandlesDrag() const override { return true; }
  void OnDrag(const PointerEvent& event) override;
  bool HandlesScroll() const override { return true; }
  void OnScroll(glm::vec2 notches) override;
  // Clamps the content and updates the scroll bar.
  void ApplyLayout() override;
  void OnDestroy() override;

 private:
  struct Metrics {
    bool valid = false;
    float overflow = 0.0F;  // content height minus viewport height
    float offset = 0.0F;    // how far the content's top is above the viewport's
    float viewportHeight = 0.0F;
    float contentHeight = 0.0F;
  };
  Metrics Measure() const;
  void MoveTo(const Metrics& metrics, float offset);
  void SyncScrollbar(const Metrics& metrics);
  void Unhook();

  UiLink<RectTransform> m_content;
  UiLink<RectTransform> m_viewport;
  UiLink<Scrollbar> m_scrollbar;
  UiEvent<float>::ListenerId m_listener = 0;
  float m_scrollSensitivity = kDefaultScrollSensitivity;
};

}  // namespace engine::ui
