#pragma once

#include "engine/scene/Component.h"

namespace engine {
class SpriteRenderer;
}
namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace brikora {

// Fades a screen's dark backdrop panel in and out, one step per frame: a fade asked for t seconds
// takes 45 x t frames, so its length in seconds follows the frame rate. The opacity goes to the
// panel's group and, as a white tint with that alpha, to its image (or, without an image, to its
// sprite renderer's colour). A new panel is transparent and at rest.
class FadeControl : public engine::Component {
 public:
  static constexpr float kFramesPerSecondOfFade = 45.0F;

  // The panel's group (required), its image or none, its sprite renderer or none (used only
  // without an image). Found on the same object at creation when not set.
  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::Image* img = nullptr;
  engine::SpriteRenderer* renderer = nullptr;

  float alphaTarget = 0.0F;   // 0 or 1
  float currentAlpha = 0.0F;  // 0 ... 1
  float stepSize = 0.0F;      // opacity change per frame

  void Awake() override;
  void Update() override;

  // Only from full transparency: towards opacity 1 in 45 x seconds frames. A panel partly or
  // fully faded in is left as it is.
  void FadeIn(float seconds);
  // Always: towards 0 in 45 x seconds frames from the present opacity.
  void FadeOut(float seconds);
  // Fully opaque, or fully transparent, at once.
  void FadeNow();
  void FadeOutNow();

  bool IsFading() const { return alphaTarget != currentAlpha; }

 private:
  void Apply();
};

}  // namespace brikora
