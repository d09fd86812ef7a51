#pragma once

#include <string>

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "engine/scene/Prefab.h"

namespace engine {
class GameObject;
class ParticleSystem;
class RendererComponent;
}  // namespace engine

namespace brikora {

// A gem pickup in the throw-ball field. It bobs up and down and turns slowly; the first touch of
// the player or of a thrown ball pays the gem wallet's collect (25 gems and its sound), bursts,
// hides the gem and raises a floating label saying what it paid. Gone a second later. On the
// gem's root, with its trigger collider; its look is the child "Look".
class Gem : public GameComponent {
 public:
  explicit Gem(const GameContext& context) : GameComponent(context) {}

  static constexpr float kTurnDegreesPerSecond = 35.0F;
  // The narrowest the turning picture is drawn, as a share of its width.
  static constexpr float kNarrowestShare = 0.4F;
  static constexpr double kDestroyDelay = 1.0;
  static constexpr float kLabelHeight = 1.2F;
  static constexpr float kLabelCharacterSize = 0.35F;
  static constexpr float kLabelFadeTime = 1.0F;
  static constexpr glm::vec4 kLabelColour{161.0F / 255.0F, 238.0F / 255.0F, 84.0F / 255.0F, 1.0F};

  float moveLength = 0.007F;
  int direction = 1;
  float currentMovement = 0.0F;
  // Found under the gem when it wakes, if not set.
  engine::RendererComponent* meshRenderer = nullptr;
  engine::ParticleSystem* idleParticle = nullptr;
  engine::ParticleSystem* collectedParticle = nullptr;
  // The floating label: a TextMesh with a TextMeshScript.
  engine::Prefab labelPrefab;

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Pays and hides the gem, once; false when it had been collected already.
  bool Collect();
  bool IsCollected() const;
  // What the label says: the amount a collect pays.
  static std::string LabelText();

 private:
  engine::GameObject* m_look = nullptr;
  bool m_collected = false;
  float m_turn = 0.0F;
  float m_lookWidth = 0.0F;
};

}  // namespace brikora
