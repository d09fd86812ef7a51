/*
 * Supplies the templates that bricks and balls are stamped from, and builds the still walls around
 * the field. Each Make function creates one material and captures it in a lambda; whenever the
 * template is used, that lambda calls the matching Build function, which hangs children and
 * components on the root it is given. The walls are not a template: they are put straight into the
 * scene by one call. Sizes are carried by the transforms, so whatever hangs under a scaled body
 * has to be scaled back.
 */
#include "content/FieldPrefabs.h"

#include <cassert>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "content/GameContent.h"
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

constexpr float kBallMass = 16.0F;

// Children of the body undo its scale, so that their sizes read in world units.
constexpr float kBodyScale = 2.0F * kBrickRadius;
// With a brick radius of 1 the body is scaled by 2, so this is 0.5 and the two multiply to 1.
// Depth stays 1 because the body is scaled in x and y only.
constexpr glm::vec3 kUnscale{1.0F / kBodyScale, 1.0F / kBodyScale, 1.0F};

// Hangs one particle system under the body. The settings come by value and are moved in, so each
// effect owns its own set. With selfRemoving the object also carries a PSAutoDestroy; the effects
// without it are the ones a brick can show more than once.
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
  // Above waves and balls, so the number stays readable when a ball crosses it, but below the
  // sparks.
  text.SetSortingOrder(kTextOrder);
}

// The recipe of that name; the content check at start makes sure every one is there.
Settings Recipe(const GameContent& content, std::string_view name) {
  const Settings* recipe = content.particles.Find(name);
  assert(recipe != nullptr && "a particle recipe the content check requires");
  // In a build without asserts a missing name ends here with default settings instead of a null
  // dereference. The result is a copy, so the caller may move it or change it without touching the
  // shared recipes.
  return recipe != nullptr ? *recipe : Settings{};
}

void BuildBrick(engine::GameObject& root, const std::shared_ptr<engine::Material>& material,
                const GameContext& context, const GameContent& content) {
  root.SetTag("Enemy");
  engine::GameObject& body = root.GetScene().CreateObject("Body", &root);
  body.SetTag("Ground");
  body.GetTransform().SetLocalScale({kBodyScale, kBodyScale, 1.0F});
  body.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere, material).SetSortingOrder(kBrickOrder);
  auto& collider = body.AddComponent<engine::SphereCollider>();
  // A local radius: scaled by the body's 2 it becomes 1.0, which is kBrickRadius. A change to the
  // body's scale changes the collider along with the picture.
  collider.SetRadius(0.5F);
  // Ball, brick and stone all carry this same pair. Averaged, multiplied or taken as the larger,
  // two equal materials still give full bounce and no friction.
  collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
  AddEffect(body, "Destroy_FX", Recipe(content, "destroySparks"), kSparkOrder, true);
  AddEffect(body, "DestroyWave_FX", Recipe(content, "destroyWave"), kWaveOrder, true);
  AddEffect(body, "Spawn_FX", Recipe(content, "spawnPuff"), kWaveOrder, false);
  AddLifeText(body);
  AddEffect(body, "Tap_FX", Recipe(content, "ballHitSparks"), kSparkOrder, false);
  AddEffect(body, "Tapper_Tap_FX", Recipe(content, "tapSparks"), kSparkOrder, false);
  // Comes last, when the effects and the text already hang under the body. The ramp is assigned
  // after construction, so the constructor of Wall cannot read it.
  body.AddComponent<Wall>(context).ramp = content.brickRamp;
}

void BuildBall(engine::GameObject& root, const std::shared_ptr<engine::Material>& material) {
  auto& body = root.AddComponent<engine::Rigidbody>();
  // A spin impulse of up to 10 turns it at most about 2 radians a second.
  body.SetMass(kBallMass);
  // No gravity and no drag of either kind: between two contacts nothing here slows or bends the
  // ball's path or its spin.
  body.SetUseGravity(false);
  body.SetDrag(0.0F);
  body.SetAngularDrag(0.0F);
  // Box2D always sweeps a moving body against the static walls and bricks; a sweep against the
  // other balls is not worth its cost (a ball passing through another goes unnoticed).
  body.SetContinuous(false);
  auto& collider = root.AddComponent<engine::SphereCollider>();
  // The ball's root is not scaled, so this radius is already in world units; the brick's collider,
  // under a scaled body, is not.
  collider.SetRadius(kBallRadius);
  collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
  root.AddComponent<HitBall>();
  // Only this child is scaled, to the diameter of 1.5, so the picture matches the collider while
  // the root keeps a scale of 1.
  engine::GameObject& look = root.GetScene().CreateObject("2dCharPlane", &root);
  look.GetTransform().SetLocalScale({2.0F * kBallRadius, 2.0F * kBallRadius, 1.0F});
  look.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere, material).SetSortingOrder(kBallOrder);
}

// The size is the full width and height, not half of it. A stone gets a collider but no Rigidbody,
// which keeps it static, and no mesh, so it is never drawn itself.
void AddStone(engine::GameObject& parent, const char* name, glm::vec2 centre, glm::vec2 size) {
  engine::GameObject& stone = parent.GetScene().CreateObject(name, &parent);
  stone.SetTag("Stone");
  stone.GetTransform().SetPosition({centre, 0.0F});
  auto& collider = stone.AddComponent<engine::BoxCollider>();
  collider.SetSize({size, 1.0F});
  collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
}

// Drawing only, with no collider. The depth of 0.5 puts the line behind the balls and bricks, in
// step with its sorting order.
void AddFrameLine(engine::GameObject& parent, const std::shared_ptr<engine::Material>& material,
                  glm::vec2 centre, glm::vec2 size) {
  engine::GameObject& line = parent.GetScene().CreateObject("Frame", &parent);
  line.GetTransform().SetPosition({centre, 0.5F});
  line.GetTransform().SetLocalScale({size, 1.0F});
  line.AddComponent<engine::MeshRenderer>(engine::Mesh::Quad, material).SetSortingOrder(kFrameOrder);
}

}  // namespace

engine::Prefab MakeBrickPrefab(const GameContext& context, const GameContent& content) {
  auto material = std::make_shared<engine::Material>("Brick", content.freshBrick);
  // The material is held by value, so it lives as long as the template; context and content are
  // held by reference only.
  return {"Brick", [material, &context, &content](engine::GameObject& root) {
            BuildBrick(root, material, context, content);
          }};
}

engine::Prefab MakeHitBallPrefab(const GameContent& content) {
  auto material = std::make_shared<engine::Material>("Ball", content.ball);
  // The colour has already gone into the material, so unlike the brick template this one keeps no
  // reference to the content.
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
  // The field is 19.2 wide, so this is 27.2. Each box is pushed out by half its thickness: the
  // left one is centred at -11.6 and spans -13.6 to -9.6, its inner face exactly on minX. The
  // boxes overlap at the corners and leave no gap.
  const float outerWidth = width + 2.0F * kThickness;

  engine::GameObject& walls = scene.CreateObject("FieldWalls", parent);
  AddStone(walls, "StoneLeft", {b.minX - kThickness * 0.5F, middle.y},
           {kThickness, height + 2.0F * kThickness});
  AddStone(walls, "StoneRight", {b.maxX + kThickness * 0.5F, middle.y},
           {kThickness, height + 2.0F * kThickness});
  AddStone(walls, "StoneBottom", {middle.x, b.minY - kThickness * 0.5F}, {outerWidth, kThickness});
  AddStone(walls, "StoneTop", {middle.x, b.maxY + kThickness * 0.5F}, {outerWidth, kThickness});

  // The content may be absent here; the frame is then plain white.
  const auto* content = scene.FindService<GameContent>();
  auto frame = std::make_shared<engine::Material>("FieldFrame",
                                                  content != nullptr ? content->fieldFrame : glm::vec4(1.0F));
  // The upright lines are longer by one line width at each end (17.1 + 0.24) and fill the corners,
  // while the level lines keep the bare width. No two lines overlap, so a translucent colour looks
  // even all round.
  AddFrameLine(walls, frame, {b.minX - kLine * 0.5F, middle.y}, {kLine, height + 2.0F * kLine});
  AddFrameLine(walls, frame, {b.maxX + kLine * 0.5F, middle.y}, {kLine, height + 2.0F * kLine});
  AddFrameLine(walls, frame, {middle.x, b.minY - kLine * 0.5F}, {width, kLine});
  AddFrameLine(walls, frame, {middle.x, b.maxY + kLine * 0.5F}, {width, kLine});
  return walls;
}

}  // namespace brikora
