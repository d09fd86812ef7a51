/*
 * Watches for a difference between the camera's pixel height and the screen's, and corrects it in
 * a routine spread over frames. FixedUpdate does the timing and comparison, and Relayout changes
 * the rectangle behind the cover, if one is set.
 */
#include "screens/CameraResizer.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace brikora {

void CameraResizer::Awake() {
  if (camera == nullptr) camera = GetComponent<engine::Camera>();
  if (camera == nullptr) GetScene().GetLog().Warnf("{}: no camera to fit", GetGameObject().Name());
  if (blackFrame != nullptr) {
    if (engine::GameObject* panel = blackFrame->FindChild("Canvas/DarkPanel")) {
      frameTransform = engine::ui::RectTransform::Of(*panel);
    }
  }
  timer = kCheckPeriod;
  // Two fitters would fight over the pixel rectangle every frame.
  if (auto* renderer = GetScene().FindService<engine::Renderer>()) renderer->SetFitCameras(false);
}

void CameraResizer::FixedUpdate() {
  if (camera == nullptr) return;
  timer -= GetScene().GetTime().FixedDeltaTime();
  const float target = camera->ScreenSize().y;
  // The timer keeps falling while the heights agree, so a change after a long quiet spell is
  // handled on the next physics step. Resetting it before the routine starts keeps the following
  // steps from starting another at once.
  if (camera->GetPixelRect().height != target && timer < 0.0F) {
    timer = kCheckPeriod;
    StartCoroutine(Relayout(target), "Relayout");
  }
}

engine::Routine CameraResizer::Relayout(float targetHeight) {
  ++m_relayouts;
  if (blackFrame != nullptr) {
    blackFrame->SetActive(true);
    // Gives the cover a frame on screen before the rectangle changes; without a cover the change
    // is immediate.
    co_await engine::WaitForNextFrame{};
  }
  engine::Camera::PixelRect rect;
  rect.x = 0.0F;
  rect.y = 0.0F;
  rect.width = camera->ScreenSize().x;
  rect.height = targetHeight;
  camera->SetPixelRect(rect);
  co_await engine::WaitForNextFrame{};
  if (blackFrame != nullptr) blackFrame->SetActive(false);
}

}  // namespace brikora
