/*
 * Scrolls content by shifting its anchored position within limits taken from fresh measurements.
 * Dragging, the wheel, the scroll bar and the layout step all call Measure and then MoveTo, which
 * clamps the offset, moves the content and passes the result to the bar through SyncScrollbar. The
 * bar's listener leads back into the same path, so the bar is updated without notification to keep
 * the two from calling each other in a loop.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine::ui {

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* viewport = m_viewport.Get()) return viewport;
  return RectTransform::Of(GetGameObject());
}

void ScrollRect::Unhook() {
  if (Scrollbar* old = m_scrollbar.Get(); old != nullptr && m_listener != 0) {
    old->OnValueChanged().RemoveListener(m_listener);
  }
  m_listener = 0;
  m_scrollbar.Reset();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* scrollbar) {
  // Detaching first leaves at most one listener registered, and makes a null argument simply
  // disconnect the old bar.
  Unhook();
  if (scrollbar == nullptr) return;
  m_scrollbar.Reset(scrollbar);
  // The listener holds a link instead of a bare `this` and checks it on each call.
  const UiLink<ScrollRect> self(this);
  m_listener = scrollbar->OnValueChanged().AddListener([self](float value) {
    if (ScrollRect* view = self.Get()) view->SetVerticalNormalizedPosition(value);
  });
  SyncScrollbar(Measure());
}

void ScrollRect::OnDestroy() { Unhook(); }

ScrollRect::Metrics ScrollRect::Measure() const {
  Metrics metrics;
  const RectTransform* content = m_content.Get();
  const RectTransform* viewport = Viewport();
  if (content == nullptr || viewport == nullptr) return metrics;
  // The content is placed inside the viewport's rectangle: compare them in the viewport's units.
  const UiRect view = viewport->Rect();
  // Measured at rest, so a move animation on the content does not alter the scroll position.
  const UiRect placed = content->RectIn(view, false);
  metrics.valid = true;
  metrics.viewportHeight = view.Height();
  metrics.contentHeight = placed.Height();
  metrics.overflow = placed.Height() - view.Height();
  // With a viewport from 0 to 100 and content 300 high whose top is at 130, the overflow is 200
  // and the offset 30: a normalized position of 0.85.
  metrics.offset = placed.max.y - view.max.y;
  return metrics;
}

float ScrollRect::ScrollRange() const { return std::max(Measure().overflow, 0.0F); }

float ScrollRect::VerticalNormalizedPosition() const {
  const Metrics metrics = Measure();
  if (!metrics.valid || metrics.overflow <= 0.0F) return 1.0F;
  return std::clamp(1.0F - metrics.offset / metrics.overflow, 0.0F, 1.0F);
}

void ScrollRect::MoveTo(const Metrics& metrics, float offset) {
  RectTransform* content = m_content.Get();
  if (!metrics.valid || content == nullptr) return;
  const float clamped = std::clamp(offset, 0.0F, std::max(metrics.overflow, 0.0F));
  if (clamped != metrics.offset) {
    // Only the difference is added, which works for whatever anchors and pivot the content has.
    content->SetAnchoredPosition(content->AnchoredPosition() + glm::vec2(0.0F, clamped - metrics.offset));
  }
  Metrics moved = metrics;
  // The copy carries the new offset, so the bar can be updated without measuring again.
  moved.offset = clamped;
  SyncScrollbar(moved);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
  const Metrics metrics = Measure();
  MoveTo(metrics, (1.0F - std::clamp(position, 0.0F, 1.0F)) * std::max(metrics.overflow, 0.0F));
}

void ScrollRect::ScrollBy(float units) {
  const Metrics metrics = Measure();
  MoveTo(metrics, metrics.offset + units);
}

void ScrollRect::OnDrag(const PointerEvent& event) {
  const RectTransform* viewport = Viewport();
  if (viewport == nullptr) return;
  const float pixelsPerUnit = viewport->ScreenMapping().scale.y;
  if (pixelsPerUnit == 0.0F) return;
  ScrollBy(event.delta.y / pixelsPerUnit);
}

void ScrollRect::OnScroll(glm::vec2 notches) { ScrollBy(notches.y * m_scrollSensitivity); }

void ScrollRect::ApplyLayout() {
  const Metrics metrics = Measure();
  // Asking for the current offset still clamps it, which pulls the content back after it or the
  // viewport changed size.
  MoveTo(metrics, metrics.offset);
}

void ScrollRect::SyncScrollbar(const Metrics& metrics) {
  Scrollbar* bar = m_scrollbar.Get();
  if (bar == nullptr || !metrics.valid) return;
  // Content that fits fills the bar's track, and returning here keeps the division below away from
  // zero.
  if (metrics.overflow <= 0.0F) {
    bar->SetSize(1.0F);
    bar->SetValueWithoutNotify(1.0F);
    return;
  }
  bar->SetSize(metrics.contentHeight > 0.0F ? metrics.viewportHeight / metrics.contentHeight : 1.0F);
  bar->SetValueWithoutNotify(1.0F - metrics.offset / metrics.overflow);
}

}  // namespace engine::ui
