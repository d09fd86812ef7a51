/*
 * Corrects the camera's pixel rectangle from the physics step through a short coroutine. Awake has
 * to run first: it finds the camera, copies the renderer's reference size and takes the fitting
 * over from the renderer. FixedUpdate then works out the target rectangle on each step and starts
 * Relayout when it differs and the timer has run out.
 */
#include "screens/CameraResizer.h"

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace brikora {
namespace {

bool SameRect(const engine::Camera::PixelRect& a, const engine::Camera::PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void CameraResizer::Awake() {
  if (camera == nullptr) camera = GetComponent<engine::Camera>();
  if (camera == nullptr) GetScene().GetLog().Warnf("{}: no camera to fit", GetGameObject().Name());
  if (blackFrame != nullptr) {
    if (engine::GameObject* panel = blackFrame->FindChild("Canvas/DarkPanel")) {
      frameTransform = engine::ui::RectTransform::Of(*panel);
    }
  }
  timer = kCheckPeriod;
  if (auto* renderer = GetScene().FindService<engine::Renderer>()) {
    m_referenceSize = renderer->ReferenceSize();
    // Two fitters would fight over the pixel rectangle every frame.
    renderer->SetFitCameras(false);
  }
}

engine::Camera::PixelRect CameraResizer::TargetRect() const {
  return engine::Renderer::FittedRect(glm::ivec2(camera->ScreenSize()), m_referenceSize);
}

void CameraResizer::FixedUpdate() {
  if (camera == nullptr) return;
  timer -= GetScene().GetTime().FixedDeltaTime();
  const engine::Camera::PixelRect target = TargetRect();
  // The timer keeps falling below zero while the rectangles agree, so a change after a quiet
  // second is answered on the next physics step.
  if (!SameRect(camera->GetPixelRect(), target) && timer < 0.0F) {
    timer = kCheckPeriod;
    StartCoroutine(Relayout(target), "Relayout");
  }
}

// The target is taken by value: the coroutine's copy stays valid across the waits, after
// FixedUpdate's local is gone.
engine::Routine CameraResizer::Relayout(engine::Camera::PixelRect target) {
  ++m_relayouts;
  if (blackFrame != nullptr) {
    blackFrame->SetActive(true);
    co_await engine::WaitForNextFrame{};
  }
  camera->SetPixelRect(target);
  co_await engine::WaitForNextFrame{};
  if (blackFrame != nullptr) blackFrame->SetActive(false);
}

}  // namespace brikora
