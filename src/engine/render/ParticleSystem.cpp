/*
 * Runs a particle effect over a fixed pool in which the first m_count slots are the living
 * particles. Play, Emit and Simulate all create particles through EmitOne, which fills the next
 * free slot from a seeded random stream. Each frame Update hands the game time to Simulate, which
 * ages, removes and moves the living, then emits what the elapsed part of the cycle owes. Draw
 * only reads the pool, turning each particle into one quad. OnEnable settles m_moves before it may
 * call Play, because emission depends on it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "engine/log/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Bounds the work of one huge step over a very short looping cycle.
constexpr int kMaxCyclesPerStep = 64;
constexpr float kMinDuration = 0.01F;

// Folds one value into a running hash. The order of calls matters, and unsigned wraparound is
// intended.
std::uint32_t Mix(std::uint32_t h, std::uint32_t v) {
  h ^= v + 0x9E3779B9U + (h << 6U) + (h >> 2U);
  return h;
}

}  // namespace

// The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a float
// holds exactly.
float ParticleSystem::Random01() {
  // xorshift32: cheap, and the same seed gives the same burst.
  m_random ^= m_random << 13U;
  m_random ^= m_random >> 17U;
  m_random ^= m_random << 5U;
  return static_cast<float>(m_random >> 8U) * (1.0F / 16777216.0F);
}

// A constant range consumes no random number, so making a range constant shifts the draws that
// follow it.
float ParticleSystem::Pick(const Range& range) {
  if (range.max == range.min) return range.min;
  return range.min + (range.max - range.min) * Random01();
}

void ParticleSystem::EnsureBuffer() {
  int wanted = m_settings.maxParticles;
  if (wanted < 0 || wanted > kParticleLimit) {
    GetScene().GetLog().Warnf("Particle system {}: maxParticles {} out of 0..{}; using {}",
                              GetGameObject().Name(), wanted, kParticleLimit,
                              std::clamp(wanted, 0, kParticleLimit));
    wanted = std::clamp(wanted, 0, kParticleLimit);
    // Writing the clamped value back keeps the warning from repeating at the next call.
    m_settings.maxParticles = wanted;
  }
  if (m_particles.size() == static_cast<std::size_t>(wanted)) return;
  m_particles.resize(static_cast<std::size_t>(wanted));
  m_particles.shrink_to_fit();
  // Shrinking the buffer cuts off the particles in the highest slots, so the count must follow.
  m_count = std::min(m_count, m_particles.size());
}

void ParticleSystem::Play() {
  if (m_playing) return;
  EnsureBuffer();
  m_playing = true;
  m_emitting = true;
  SetResting(false);
  m_time = 0.0F;
  m_rateCarry = 0.0F;
  // Seeded from where and when it plays: repeatable runs, yet two bricks breaking together
  // do not burst alike.
  const glm::vec3 p = GetTransform().Position();
  std::uint32_t seed = Mix(0x2545F491U, static_cast<std::uint32_t>(GetScene().GetTime().FrameCount()));
  seed = Mix(seed, std::bit_cast<std::uint32_t>(p.x));
  seed = Mix(seed, std::bit_cast<std::uint32_t>(p.y));
  seed = Mix(seed, std::bit_cast<std::uint32_t>(p.z));
  // Mixing in the old state makes a second Play in the same frame and place differ from the first.
  m_random = Mix(m_random, seed);
  // Zero is a fixed point of xorshift: every later draw would be 0.
  if (m_random == 0) m_random = 0x9E3779B9U;
  EmitBursts(0.0F, 0.0F, true);
}

void ParticleSystem::Stop() {
  m_playing = false;
  m_emitting = false;
}

void ParticleSystem::Clear() { m_count = 0; }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  EnsureBuffer();
  const glm::mat4 world = m_moves ? GetTransform().LocalToWorld() : glm::mat4(1.0F);
  for (int i = 0; i < count && m_count < m_particles.size(); ++i) EmitOne(world);
  // A resting system gets no updates, so particles emitted without Play would not age.
  if (m_count > 0) SetResting(false);
}

// Covers times after `from` up to and including `to`, so adjoining steps fire a burst once: with
// steps 0 to 0.5 and 0.5 to 1, a burst at 0.5 belongs to the first. includeFrom adds the start
// itself, for bursts at time 0.
void ParticleSystem::EmitBursts(float from, float to, bool includeFrom) {
  for (const Burst& burst : m_settings.bursts) {
    const bool after = includeFrom ? burst.time >= from : burst.time > from;
    if (after && burst.time <= to) Emit(burst.count);
  }
}

void ParticleSystem::EmitOne(const glm::mat4& world) {
  const Settings& s = m_settings;
  if (!m_moves) {
    // The same draws in the same order, so that lifetimes match a drawn run's.
    Random01();
    // A circle takes two draws for its position and a cone one; any change to the draws below must
    // be mirrored here.
    if (s.shape == Shape::Circle) Random01();
    Pick(s.startSpeed);
    Particle& p = m_particles[m_count++];
    p.color = s.randomColor ? glm::mix(s.startColor, s.startColor2, Random01()) : s.startColor;
    p.size = Pick(s.startSize);
    p.age = 0.0F;
    p.lifetime = std::max(Pick(s.startLifetime), 1e-4F);
    return;
  }
  glm::vec3 position(0.0F);
  glm::vec3 direction(0.0F, 1.0F, 0.0F);
  if (s.shape == Shape::Circle) {
    const float theta = 2.0F * std::numbers::pi_v<float> * Random01();
    direction = glm::vec3(std::cos(theta), std::sin(theta), 0.0F);
    // The square root spreads particles evenly over the area: a draw of 0.25 lands at half the
    // radius, which encloses a quarter of the disc.
    position = direction * (s.radius * std::sqrt(Random01()));
  } else {
    const float t = 2.0F * Random01() - 1.0F;
    const float spread = glm::radians(s.angle) * t;
    direction = glm::vec3(-std::sin(spread), std::cos(spread), 0.0F);
    position = glm::vec3(t * s.radius, 0.0F, 0.0F);
  }
  const float speed = Pick(s.startSpeed);
  Particle& p = m_particles[m_count++];
  if (s.simulationSpace == SimulationSpace::World) {
    p.position = glm::vec3(world * glm::vec4(position, 1.0F));
    const glm::vec3 turned = glm::mat3(world) * direction;
    const float length = glm::length(turned);
    // Dividing by the length keeps the object's scale out of the speed; an object scaled to
    // nothing gives no direction, hence zero velocity.
    p.velocity = length > 0.0F ? turned * (speed / length) : glm::vec3(0.0F);
  } else {
    p.position = position;
    p.velocity = direction * speed;
  }
  p.color = s.randomColor ? glm::mix(s.startColor, s.startColor2, Random01()) : s.startColor;
  p.size = Pick(s.startSize);
  p.age = 0.0F;
  p.lifetime = std::max(Pick(s.startLifetime), 1e-4F);
}

void ParticleSystem::Simulate(float seconds) {
  // Most systems rest between their one-shot bursts: nothing to move, nothing to emit.
  if (seconds <= 0.0F || (m_count == 0 && !m_emitting && !m_playing)) return;
  const Settings& s = m_settings;
  glm::vec3 gravity(0.0F, -kGravity * s.gravityModifier, 0.0F);
  if (m_moves && s.simulationSpace == SimulationSpace::Local && s.gravityModifier != 0.0F) {
    // Local velocities live in the object's axes, so world gravity is brought into them. A
    // flattened basis has no inverse and leaves gravity as it is.
    const glm::mat3 basis(GetTransform().LocalToWorld());
    if (glm::determinant(basis) != 0.0F) gravity = glm::inverse(basis) * gravity;
  }
  for (std::size_t i = 0; i < m_count;) {
    Particle& p = m_particles[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // The last living particle fills the gap, and `i` stays put so that it is aged in this step
      // too. Slot order is therefore not birth order.
      p = m_particles[--m_count];
      continue;
    }
    if (m_moves) {
      p.velocity += gravity * seconds;
      p.position += p.velocity * seconds;
    }
    ++i;
  }

  const float duration = std::max(s.duration, kMinDuration);
  float remaining = seconds;
  // Splits the step at cycle ends: with a duration of 1, 0.3 seconds from time 0.9 run as 0.1, a
  // wrap, then 0.2. Particles born here start at age 0, since ageing is already done.
  for (int cycle = 0; m_emitting && remaining > 0.0F && cycle < kMaxCyclesPerStep;) {
    const float step = std::min(remaining, duration - m_time);
    const float end = m_time + step;
    EmitBursts(m_time, end, false);
    // Fractions carry over between steps: at 10 per second and 0.016 second steps, the seventh
    // reaches 1.12, emits one and keeps 0.12.
    m_rateCarry += s.rateOverTime * step;
    if (m_rateCarry >= 1.0F) {
      const float whole = std::floor(m_rateCarry);
      m_rateCarry -= whole;
      Emit(static_cast<int>(whole));
    }
    m_time = end;
    remaining -= step;
    if (m_time >= duration) {
      if (!s.looping) {
        m_emitting = false;
        break;
      }
      m_time = 0.0F;
      ++cycle;
      // The next pass excludes its starting time, so bursts at 0 must be fired at the wrap.
      EmitBursts(0.0F, 0.0F, true);
    }
  }
  if (m_playing && !m_emitting && m_count == 0) m_playing = false;
}

void ParticleSystem::Update() {
  // Most systems rest between their one-shot bursts (five on every brick): out of the frame's
  // walk until Play or Emit gives them something to do.
  if (m_count == 0 && !m_emitting && !m_playing) {
    SetResting(true);
    return;
  }
  Simulate(GetScene().GetTime().DeltaTime());
}

void ParticleSystem::OnEnable() {
  RendererComponent::OnEnable();
  if (Renderer* renderer = GetScene().FindService<Renderer>()) m_moves = renderer->Backend().BuildsFrames();
  if (m_settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  RendererComponent::OnDisable();
  Stop();
  Clear();
}

void ParticleSystem::Draw(DrawList& list, Renderer& renderer) {
  if (m_count == 0) return;
  const Material* material = SharedMaterial().get();
  const TextureHandle texture =
      material != nullptr && material->MainTexture().Valid() ? material->MainTexture() : renderer.SoftDot();
  const glm::vec4 tint = material != nullptr ? material->Color() : glm::vec4(1.0F);
  const glm::mat4 world = GetTransform().LocalToWorld();
  const bool local = m_settings.simulationSpace == SimulationSpace::Local;
  const DrawView& view = list.View();
  // Half, because corners are offset from the centre; the absolute value keeps extents positive on
  // a flipped axis. Local particles scale by the object's x axis alone.
  const glm::vec2 sizeScale = 0.5F * glm::abs(view.scale) * (local ? glm::length(glm::vec3(world[0])) : 1.0F);
  // All particles form one item, sorted by the object's depth rather than their own.
  list.BeginItem(SortingOrder(), world[3].z, DrawOrder(), texture);
  for (std::size_t i = 0; i < m_count; ++i) {
    const Particle& p = m_particles[i];
    // Stays below 1, as Simulate removes particles that reach their lifetime, and EmitOne's
    // minimum lifetime keeps the divisor above zero.
    const float t = p.age / p.lifetime;
    const glm::vec4 colour = p.color * glm::mix(glm::vec4(1.0F), m_settings.endColor, t) * tint;
    const glm::vec2 half = p.size * (1.0F + (m_settings.endSize - 1.0F) * t) * sizeScale;
    const glm::vec3 at = local ? glm::vec3(world * glm::vec4(p.position, 1.0F)) : p.position;
    const glm::vec2 c = view.ToPixel(at);
    list.AddQuad({c + glm::vec2(-half.x, -half.y), c + glm::vec2(half.x, -half.y), c + half,
                  c + glm::vec2(-half.x, half.y)},
                 glm::vec2(0.0F), glm::vec2(1.0F), ToRgba8(colour));
  }
  list.EndItem();
}

}  // namespace engine
