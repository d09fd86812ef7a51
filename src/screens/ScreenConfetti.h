#pragma once

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace brikora {

// A screen's burst of confetti: three particle systems of the "confetti0" to "confetti2" recipes
// on this object and two children, laid out in canvas units and scaled to the world when played.
// On an object under the screen's root (AddScreenConfetti).
class ScreenConfetti : public engine::Component {
 public:
  // Bursts from this share of the screen's height, measured from the bottom.
  float heightShare = 0.62F;

  void Awake() override;
  // Clears what is left of the last burst and starts a new one over the screen's canvas.
  void Play();
  void Stop();
  // Particles alive in the three systems.
  std::size_t AliveCount() const;

 private:
  struct Part {
    engine::ParticleSystem* system = nullptr;
    engine::ParticleSystem::Settings look;  // sizes and speeds in canvas units
  };
  std::vector<Part> m_parts;
};

// Builds the confetti object ("Konfeti") under `root`, drawn just above the root's canvas.
ScreenConfetti& AddScreenConfetti(engine::Scene& scene, engine::GameObject& root);

}  // namespace brikora
