/*
 * Applies targetRatio once to the camera set beforehand, or else to the one on the same object;
 * with neither, it logs a warning and changes nothing.
 */
#include "screens/CameraManager.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace brikora {

void CameraManager::Start() {
  if (camera == nullptr) camera = GetComponent<engine::Camera>();
  if (camera == nullptr) {
    GetScene().GetLog().Warnf("{}: no camera to set the aspect of", GetGameObject().Name());
    return;
  }
  camera->SetAspect(targetRatio);
}

}  // namespace brikora
