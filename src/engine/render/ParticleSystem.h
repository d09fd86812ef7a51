#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RendererComponent.h"

namespace engine {

// Particles emitted in bursts and at a steady rate, simulated in game time (a time scale of 0
// freezes them) and drawn as soft dots (or the material's texture) in one draw call.
//
// In a scene whose renderer builds no frames (headless runs) nobody sees a particle: they are
// born, age and die exactly as they would be drawn (IsAlive, ParticleCount and the random draws
// are the same), but they do not move, and positions and velocities are left unset.
//
// The particle buffer holds Settings::maxParticles and is allocated when the system first plays
// or emits, or when maxParticles changes; emitting beyond it drops the extra particles.
// Nothing else allocates while the system runs.
class ParticleSystem : public RendererComponent {
 public:
  // A value drawn uniformly between min and max for each particle (min == max: a constant).
  struct Range {
    float min = 0.0F;
    float max = 0.0F;
    Range() = default;
    Range(float value) : min(value), max(value) {}  // NOLINT: a constant reads as a plain number
    Range(float low, float high) : min(low), max(high) {}
  };

  struct Burst {
    float time = 0.0F;  // seconds into the cycle
    int count = 0;
  };

  enum class Shape {
    // From anywhere inside a circle of `radius` in the xy plane, flying outwards.
    Circle,
    // From a line of `radius` either side of the centre, flying along the object's local +y,
    // spread up to `angle` degrees either side.
    Cone,
  };

  enum class SimulationSpace {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
  };

  struct Settings {
    float duration = 5.0F;  // one cycle, seconds
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the component is enabled
    Range startLifetime{5.0F};
    Range startSpeed{5.0F};
    Range startSize{1.0F};
    glm::vec4 startColor{1.0F};
    // With randomColor, each particle's colour is a random mix of startColor and startColor2.
    bool randomColor = false;
    glm::vec4 startColor2{1.0F};
    // Multiples of 9.81 units/s² pulling towards world -y.
    float gravityModifier = 0.0F;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 10.0F;  // particles per second while emitting
    std::vector<Burst> bursts;
    Shape shape = Shape::Cone;
    float radius = 1.0F;
    float angle = 25.0F;
    // Over each particle's life its colour is multiplied towards endColor and its size towards
    // endSize (1: unchanged): (1, 1, 1, 0) fades particles out.
    glm::vec4 endColor{1.0F};
    float endSize = 1.0F;
  };

  struct Particle {
    glm::vec3 position{0.0F};  // in the simulation space
    glm::vec3 velocity{0.0F};
    glm::vec4 color{1.0F};  // the start colour
    float size = 1.0F;      // the start size
    float age = 0.0F;
    float lifetime = 1.0F;
  };

  static constexpr int kParticleLimit = 100000;
  static constexpr float kGravity = 9.81F;

  ParticleSystem() = default;
  explicit ParticleSystem(Settings settings) : m_settings(std::move(settings)) {}

  Settings& Main() { return m_settings; }
  const Settings& Main() const { return m_settings; }
  void SetStartColor(const glm::vec4& colour) { m_settings.startColor = colour; }

  // Starts a cycle: bursts at time 0 are emitted at once. Playing again while playing does
  // nothing.
  void Play();
  // Ends emission; living particles play out.
  void Stop();
  // Removes every particle; emission goes on if playing.
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  // From Play until Stop, or until a cycle that does not loop has ended and its particles died.
  bool IsPlaying() const { return m_playing; }
  bool IsEmitting() const { return m_emitting; }
  // Emitting or with living particles.
  bool IsAlive() const { return m_emitting || m_count > 0; }
  std::size_t ParticleCount() const { return m_count; }
  std::span<const Particle> Particles() const {
    return std::span<const Particle>(m_particles).first(m_count);
  }
  // Seconds into the current cycle.
  float CycleTime() const { return m_time; }

  // Runs the simulation for `seconds` of game time; Update does this every frame.
  void Simulate(float seconds);

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void Draw(DrawList& list, Renderer& renderer) override;

 private:
  void EnsureBuffer();
  void EmitBursts(float from, float to, bool includeFrom);
  void EmitOne(const glm::mat4& world);
  float Random01();
  float Pick(const Range& range);

  Settings m_settings;
  std::vector<Particle> m_particles;
  std::size_t m_count = 0;
  float m_time = 0.0F;
  float m_rateCarry = 0.0F;
  bool m_playing = false;
  bool m_emitting = false;
  bool m_moves = true;  // false where nothing is drawn
  std::uint32_t m_random = 0x9E3779B9U;
};

}  // namespace engine
