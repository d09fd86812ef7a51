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
  // Reads and assigns as a bool. Unarmed, the component rests (the frame skips it: every brick
  // carries such effects); arming it wakes it.
  class ArmedFlag {
   public:
    explicit ArmedFlag(PSAutoDestroy& owner) : m_owner(owner) {}
    ArmedFlag(const ArmedFlag&) = delete;
    ArmedFlag& operator=(const ArmedFlag&) = delete;
    ArmedFlag& operator=(bool armed) {
      m_armed = armed;
      if (armed) m_owner.Wake();
      return *this;
    }
    operator bool() const {
      return m_armed;
    }  // NOLINT(google-explicit-constructor): reads as the bool it stands for

   private:
    PSAutoDestroy& m_owner;
    bool m_armed = false;
  };

  // The particle system on the same object, looked up on the first frame.
  engine::ParticleSystem* ps = nullptr;
  ArmedFlag isPlayed{*this};

  void Start() override;
  void Update() override;

 private:
  void Wake() { SetResting(false); }
};

}  // namespace brikora
