#pragma once

#include "engine/scene/Component.h"

namespace engine {
class TextMesh;
}

namespace brikora {

// A floating world-space label (a pickup's "+25"): rises one unit a second and, with a fade
// time, fades from its alpha to nothing over that many seconds and then goes away.
class TextMeshScript : public engine::Component {
 public:
  static constexpr float kRiseSpeed = 1.0F;

  // Found on the same object when it wakes, if not set.
  engine::TextMesh* textMeshComponent = nullptr;
  // Seconds from opaque to invisible; 0: the label never fades (nor goes away by itself).
  float fadeTime = 0.0F;

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace brikora
