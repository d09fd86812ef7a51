#include "screens/FadeControl.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace brikora {
namespace {

// A fade of no length (or a negative one) happens in one frame.
float StepFor(float seconds) {
  return seconds > 0.0F ? (1.0F / FadeControl::kFramesPerSecondOfFade) / seconds : 1.0F;
}

}  // namespace

void FadeControl::Awake() {
  if (group == nullptr) group = GetComponent<engine::ui::CanvasGroup>();
  if (renderer == nullptr) renderer = GetComponent<engine::SpriteRenderer>();
  if (img == nullptr) img = GetComponent<engine::ui::Image>();
  if (group == nullptr) {
    GetScene().GetLog().Warnf("{}: the fading panel has no group; only its image fades",
                              GetGameObject().Name());
  }
  // The image's own colour stays as laid out (the panel's darkness); the fade rides on its tint,
  // which is private to this image.
  if (img != nullptr) img->SetTint(glm::vec4(1.0F, 1.0F, 1.0F, currentAlpha));
}

void FadeControl::Update() {
  if (alphaTarget == currentAlpha) return;
  currentAlpha += alphaTarget > currentAlpha ? stepSize : -stepSize;
  currentAlpha = std::clamp(currentAlpha, 0.0F, 1.0F);
  Apply();
}

void FadeControl::FadeIn(float seconds) {
  if (currentAlpha != 0.0F) return;
  alphaTarget = 1.0F;
  stepSize = StepFor(seconds);
}

void FadeControl::FadeOut(float seconds) {
  alphaTarget = 0.0F;
  stepSize = StepFor(seconds);
}

void FadeControl::FadeNow() {
  alphaTarget = currentAlpha = 1.0F;
  Apply();
}

void FadeControl::FadeOutNow() {
  alphaTarget = currentAlpha = 0.0F;
  Apply();
}

void FadeControl::Apply() {
  if (group != nullptr) group->SetAlpha(currentAlpha);
  const glm::vec4 white(1.0F, 1.0F, 1.0F, currentAlpha);
  if (img != nullptr) {
    img->SetTint(white);
  } else if (renderer != nullptr) {
    renderer->SetColor(white);
  }
}

}  // namespace brikora
