#pragma once

#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

namespace brikora {

// Removes a one-shot effect's object once its particles have played out. The owner arms it by
// setting isPlayed when it starts the effect; until then the object stays whatever the particle
// system does. An armed effect without a particle system is never removed.
class PSAutoDestroy : public engine::Component {
 public:
  // The particle system on the same object, looked up on the first frame.
  engine::ParticleSystem* ps = nullptr;
  bool isPlayed = false;

  void Start() override;
  void Update() override;
};

}  // namespace brikora
