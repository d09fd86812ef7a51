#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace brikora {

// Fixes a camera's aspect ratio (width : height) when its first frame starts.
class CameraManager : public engine::Component {
 public:
  // The camera on the same object when not set.
  engine::Camera* camera = nullptr;
  float targetRatio = 0.6666667F;

  void Start() override;
};

}  // namespace brikora
