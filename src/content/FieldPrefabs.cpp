#include "content/FieldPrefabs.h"

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "field/HitBall.h"
#include "field/Wall.h"
#include "visuals/PSAutoDestroy.h"

namespace brikora {
namespace {

using Settings = engine::ParticleSystem::Settings;

// Draw order within the field: frame, bricks, waves, balls, numbers, sparks.
constexpr int kFrameOrder = -1;
constexpr int kBrickOrder = 0;
constexpr int kWaveOrder = 1;
constexpr int kBallOrder = 2;
constexpr int kTextOrder = 3;
constexpr int kSparkOrder = 4;

// A fresh brick is a warm red, close to where the life ramp starts after the first hit.
constexpr glm::vec4 kBrickColor{0.93F, 0.22F, 0.27F, 1.0F};
// Untinted: the skin's texture brings the colour.
constexpr glm::vec4 kBallColor{1.0F, 1.0F, 1.0F, 1.0F};
constexpr float kBallMass = 16.0F;
constexpr glm::vec4 kFrameColor{1.0F, 1.0F, 1.0F, 0.28F};
constexpr glm::vec4 kFadeOut{1.0F, 1.0F, 1.0F, 0.0F};

// Every effect plays once when told and leaves its particles where they were emitted, so a
// detached effect and a moving brick look the same.
Settings OneShot(float duration, int burst, int maxParticles) {
  Settings s;
  s.duration = duration;
  s.looping = false;
  s.playOnAwake = false;
  s.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  s.rateOverTime = 0.0F;
  s.bursts = {{0.0F, burst}};
  s.maxParticles = maxParticles;
  s.shape = engine::ParticleSystem::Shape::Circle;
  s.endColor = kFadeOut;
  return s;
}

Settings DestroySparks() {
  Settings s = OneShot(0.6F, 36, 48);
  s.startLifetime = {0.35F, 0.8F};
  s.startSpeed = {4.0F, 11.0F};
  s.startSize = {0.18F, 0.42F};
  s.startColor = {1.0F, 0.95F, 0.7F, 1.0F};
  s.randomColor = true;
  s.startColor2 = {1.0F, 0.55F, 0.2F, 1.0F};
  s.gravityModifier = 0.6F;
  s.radius = 0.6F;
  s.endSize = 0.25F;
  return s;
}

// All particles leave the centre at one speed: a ring that grows and fades.
Settings DestroyWave() {
  Settings s = OneShot(0.5F, 56, 64);
  s.startLifetime = 0.5F;
  s.startSpeed = 7.0F;
  s.startSize = 0.5F;
  s.radius = 0.05F;
  s.endSize = 1.6F;
  return s;
}

Settings SpawnPuff() {
  Settings s = OneShot(0.4F, 14, 16);
  s.startLifetime = {0.35F, 0.6F};
  s.startSpeed = {0.8F, 2.2F};
  s.startSize = {0.4F, 0.75F};
  s.startColor = {1.0F, 1.0F, 1.0F, 0.4F};
  s.radius = 0.8F;
  s.endSize = 1.8F;
  return s;
}

Settings BallHitSparks() {
  Settings s = OneShot(0.2F, 8, 24);
  s.startLifetime = {0.15F, 0.3F};
  s.startSpeed = {3.0F, 6.5F};
  s.startSize = {0.12F, 0.26F};
  s.startColor = {0.75F, 0.95F, 1.0F, 1.0F};
  s.randomColor = true;
  s.startColor2 = {1.0F, 1.0F, 1.0F, 1.0F};
  s.radius = 0.3F;
  s.endSize = 0.3F;
  return s;
}

Settings TapSparks() {
  Settings s = OneShot(0.25F, 12, 36);
  s.startLifetime = {0.2F, 0.4F};
  s.startSpeed = {4.0F, 8.0F};
  s.startSize = {0.15F, 0.32F};
  s.startColor = {1.0F, 0.9F, 0.3F, 1.0F};
  s.randomColor = true;
  s.startColor2 = {1.0F, 0.6F, 0.15F, 1.0F};
  s.gravityModifier = 0.3F;
  s.radius = 0.3F;
  s.endSize = 0.3F;
  return s;
}

// Children of the body undo its scale, so that their sizes read in world units.
constexpr float kBodyScale = 2.0F * kBrickRadius;
constexpr glm::vec3 kUnscale{1.0F / kBodyScale, 1.0F / kBodyScale, 1.0F};

void AddEffect(engine::GameObject& body, const char* name, Settings settings, int order, bool selfRemoving) {
  engine::GameObject& object = body.GetScene().CreateObject(name, &body);
  object.GetTransform().SetLocalScale(kUnscale);
  auto& particles = object.AddComponent<engine::ParticleSystem>(std::move(settings));
  particles.SetSortingOrder(order);
  if (selfRemoving) object.AddComponent<PSAutoDestroy>();
}

void AddLifeText(engine::GameObject& body) {
  engine::GameObject& object = body.GetScene().CreateObject("Text", &body);
  object.GetTransform().SetLocalScale(kUnscale);
  auto& text = object.AddComponent<engine::TextMesh>();
  // About 0.6 units a line: five characters ("99.9k") still fit across the brick.
  text.SetFontSize(24);
  text.SetCharacterSize(0.25F);
  text.SetOutlineWidth(2);
  text.SetColor(glm::vec4(1.0F));
  text.SetSortingOrder(kTextOrder);
}

void BuildBrick(engine::GameObject& root, const std::shared_ptr<engine::Material>& material,
                const GameContext& context) {
  root.SetTag("Enemy");
  engine::GameObject& body = root.GetScene().CreateObject("Body", &root);
  body.SetTag("Ground");
  body.GetTransform().SetLocalScale({kBodyScale, kBodyScale, 1.0F});
  body.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere, material).SetSortingOrder(kBrickOrder);
  auto& collider = body.AddComponent<engine::SphereCollider>();
  collider.SetRadius(0.5F);
  collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
  AddEffect(body, "Destroy_FX", DestroySparks(), kSparkOrder, true);
  AddEffect(body, "DestroyWave_FX", DestroyWave(), kWaveOrder, true);
  AddEffect(body, "Spawn_FX", SpawnPuff(), kWaveOrder, false);
  AddLifeText(body);
  AddEffect(body, "Tap_FX", BallHitSparks(), kSparkOrder, false);
  AddEffect(body, "Tapper_Tap_FX", TapSparks(), kSparkOrder, false);
  body.AddComponent<Wall>(context);
}

void BuildBall(engine::GameObject& root, const std::shared_ptr<engine::Material>& material) {
  auto& body = root.AddComponent<engine::Rigidbody>();
  // A spin impulse of up to 10 turns it at most about 2 radians a second.
  body.SetMass(kBallMass);
  body.SetUseGravity(false);
  body.SetDrag(0.0F);
  body.SetAngularDrag(0.0F);
  // Box2D always sweeps a moving body against the static walls and bricks; a sweep against the
  // other balls is not worth its cost (a ball passing through another goes unnoticed).
  body.SetContinuous(false);
  auto& collider = root.AddComponent<engine::SphereCollider>();
  collider.SetRadius(kBallRadius);
  collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
  root.AddComponent<HitBall>();
  engine::GameObject& look = root.GetScene().CreateObject("2dCharPlane", &root);
  look.GetTransform().SetLocalScale({2.0F * kBallRadius, 2.0F * kBallRadius, 1.0F});
  look.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere, material).SetSortingOrder(kBallOrder);
}

void AddStone(engine::GameObject& parent, const char* name, glm::vec2 centre, glm::vec2 size) {
  engine::GameObject& stone = parent.GetScene().CreateObject(name, &parent);
  stone.SetTag("Stone");
  stone.GetTransform().SetPosition({centre, 0.0F});
  auto& collider = stone.AddComponent<engine::BoxCollider>();
  collider.SetSize({size, 1.0F});
  collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
}

void AddFrameLine(engine::GameObject& parent, const std::shared_ptr<engine::Material>& material,
                  glm::vec2 centre, glm::vec2 size) {
  engine::GameObject& line = parent.GetScene().CreateObject("Frame", &parent);
  line.GetTransform().SetPosition({centre, 0.5F});
  line.GetTransform().SetLocalScale({size, 1.0F});
  line.AddComponent<engine::MeshRenderer>(engine::Mesh::Quad, material).SetSortingOrder(kFrameOrder);
}

}  // namespace

engine::Prefab MakeBrickPrefab(const GameContext& context) {
  auto material = std::make_shared<engine::Material>("Brick", kBrickColor);
  return {"Brick", [material, &context](engine::GameObject& root) { BuildBrick(root, material, context); }};
}

engine::Prefab MakeHitBallPrefab() {
  auto material = std::make_shared<engine::Material>("Ball", kBallColor);
  return {"HitBall", [material](engine::GameObject& root) { BuildBall(root, material); }};
}

engine::GameObject& CreateFieldWalls(engine::Scene& scene, engine::GameObject* parent) {
  // Four units thick: a ball moves 0.4 units a physics step at full speed.
  constexpr float kThickness = 4.0F;
  constexpr float kLine = 0.12F;
  const FieldBounds& b = kFieldBounds;
  const float width = b.maxX - b.minX;
  const float height = b.maxY - b.minY;
  const glm::vec2 middle{(b.minX + b.maxX) * 0.5F, (b.minY + b.maxY) * 0.5F};
  const float outerWidth = width + 2.0F * kThickness;

  engine::GameObject& walls = scene.CreateObject("FieldWalls", parent);
  AddStone(walls, "StoneLeft", {b.minX - kThickness * 0.5F, middle.y},
           {kThickness, height + 2.0F * kThickness});
  AddStone(walls, "StoneRight", {b.maxX + kThickness * 0.5F, middle.y},
           {kThickness, height + 2.0F * kThickness});
  AddStone(walls, "StoneBottom", {middle.x, b.minY - kThickness * 0.5F}, {outerWidth, kThickness});
  AddStone(walls, "StoneTop", {middle.x, b.maxY + kThickness * 0.5F}, {outerWidth, kThickness});

  auto frame = std::make_shared<engine::Material>("FieldFrame", kFrameColor);
  AddFrameLine(walls, frame, {b.minX - kLine * 0.5F, middle.y}, {kLine, height + 2.0F * kLine});
  AddFrameLine(walls, frame, {b.maxX + kLine * 0.5F, middle.y}, {kLine, height + 2.0F * kLine});
  AddFrameLine(walls, frame, {middle.x, b.minY - kLine * 0.5F}, {width, kLine});
  AddFrameLine(walls, frame, {middle.x, b.maxY + kLine * 0.5F}, {width, kLine});
  return walls;
}

}  // namespace brikora
