#pragma once

#include <algorithm>

#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

// Group settings for an object and everything below it: the opacity multiplies the opacity of
// every graphic below (and of groups below); interaction and touch blocking can be switched off
// for the whole group. A disabled group has no effect.
class CanvasGroup : public UiBehaviour {
 public:
  CanvasGroup() : UiBehaviour(Kind::CanvasGroup) {}

  float Alpha() const { return m_alpha; }
  // Clamped to 0..1.
  void SetAlpha(float alpha) { m_alpha = std::clamp(alpha, 0.0F, 1.0F); }
  // Off: buttons below ignore presses (and show their disabled look).
  bool Interactable() const { return m_interactable; }
  void SetInteractable(bool on) { m_interactable = on; }
  // Off: the graphics below are not hit by touches, which go to whatever lies beneath.
  bool BlocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }

 private:
  float m_alpha = 1.0F;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
};

// Cuts the drawing and the touches of the objects below it to its own rectangle (a scroll
// view's viewport). Its own graphics are not cut.
class RectMask : public UiBehaviour {
 public:
  RectMask() : UiBehaviour(Kind::Mask) {}
};

}  // namespace engine::ui
