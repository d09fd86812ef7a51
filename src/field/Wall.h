#pragma once

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "economy/BigInteger.h"

namespace engine {
class Collider;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
}  // namespace engine

namespace brikora {

// The colours a brick shows: `full` at the level's full life per brick, `half` at half of it,
// `empty` close to breaking (mixed in between), and `tutorial` on the first brick of level 1.
struct BrickRamp {
  glm::vec4 full{1.0F, 0.0F, 0.0F, 1.0F};
  glm::vec4 half{0.0F, 0.0F, 1.0F, 1.0F};
  glm::vec4 empty{0.0F, 1.0F, 0.0F, 1.0F};
  glm::vec4 tutorial{0.0F, 0.8F, 0.2F, 1.0F};
};

// One brick of the main mode, on the brick's body object (tag "Ground", with a sphere mesh
// renderer and a sphere collider). Taps and balls call TakeDamage; every point dealt is earned as
// money and taken off the level's remaining life. A brick whose life reaches 0 is hidden, not
// destroyed, so that the field can still be saved and tested for completion.
//
// The body's direct children, looked up by name when the component wakes (a missing one is
// logged and its effect skipped): "Destroy_FX", "DestroyWave_FX", "Spawn_FX", "Tap_FX",
// "Tapper_Tap_FX" (particle systems) and "Text" (the life in short form).
class Wall : public GameComponent {
 public:
  explicit Wall(const GameContext& context) : GameComponent(context) {}

  // Remaining life; never negative, 0 once broken.
  BigInteger life;
  // False for a brick of the throw-ball mode: its hits earn no money and are no part of the main
  // field's level.
  bool earnsMoney = true;
  // When positive, the life the colour ramp measures against instead of the main level's target.
  BigInteger colorTargetLife;
  // The body's renderer; its material is a private copy, so each brick colours on its own.
  engine::MeshRenderer* rnderer = nullptr;
  // The two break effects leave the brick when it breaks; these references are cleared then.
  engine::ParticleSystem* destroyParticle = nullptr;
  engine::ParticleSystem* destroyWaveParticle = nullptr;
  engine::ParticleSystem* spawnParticle = nullptr;
  engine::TextMesh* textMesh = nullptr;
  engine::ParticleSystem* tapParticle = nullptr;
  engine::ParticleSystem* tapperTapParticle = nullptr;
  // Set by the scene from the game's colours.
  BrickRamp ramp;

  static constexpr float kBreakVolume = 0.35F;
  static constexpr float kHitVolume = 0.1F;

  void Awake() override;

  // Shows the life in short form; a positive life plays "Spawn_FX".
  void SetLife(const BigInteger& value);
  // A hit of `dmg` from a ball (isBall) or a tap, capped at the remaining life.
  void TakeDamage(const BigInteger& dmg, bool isBall);
  // Red at full life of the level's target life, blue at half, green close to breaking.
  void UpdateColor();
  // Neither seen, nor hit by balls, nor tapped: renderer and collider off, "Text" inactive.
  void HideWall();
  // The first brick of level 1: "TAP" on a green-blue brick.
  void SetTutorialWall();

  // The ramp colour of a brick with `life` left of `targetLife` (targetLife > 0).
  static glm::vec4 RampColor(const BigInteger& life, const BigInteger& targetLife,
                             const BrickRamp& ramp = {});

 private:
  engine::ParticleSystem* FindEffect(const char* name) const;
  void Break();
  // Detaches a break effect into the world, plays it and arms its self-removal.
  void Release(engine::ParticleSystem*& effect);
  void ShowLife();
  void SetColor(const glm::vec4& colour);

  engine::Collider* m_collider = nullptr;
};

}  // namespace brikora
