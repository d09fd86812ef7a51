/*
 * Builds the throw-ball field and the prefabs and player that go with it. The field hangs walls, a
 * bottom trigger and two empty containers under one root, all placed from the shared inner-edge
 * constants, so the physics boxes and their visible lines move together. The prefab functions
 * return recipes that run later, each time an object is made, and share one material among those
 * objects. The player creator has CostumeManager make the character, then adds the throwing
 * components and hands over the ball prefab.
 */
#include "content/ThrowBallSetup.h"

#include <string>

#include <glm/glm.hpp>

#include "content/FieldPrefabs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "levelmode/DeathTrigger.h"
#include "levelmode/LevelManager.h"
#include "levelmode/PlayerManager.h"
#include "levelmode/SwipeController.h"
#include "levelmode/ThrowBall.h"
#include "screens/CostumeManager.h"

namespace brikora {
namespace {

constexpr float kThrowBallRadius = 0.45F;
// The walls' inner faces: half a cell beyond the outer columns and the top row.
constexpr float kInnerX = 9.625F;
constexpr float kInnerTop = 11.875F;
// The walls grow outwards from the inner faces, so changing this leaves the playing area as it is.
constexpr float kWallThickness = 4.0F;
// The trigger's top lies just below the lowest point of a brick in the bottom row (-11.5 - 1):
// a brick of the next row down is inside it half-way through its move.
constexpr float kTriggerTop = -12.6F;
constexpr float kTriggerDepth = 4.0F;
constexpr glm::vec4 kWallColor{1.0F, 1.0F, 1.0F, 0.28F};
constexpr glm::vec4 kTriggerColor{1.0F, 0.35F, 0.2F, 0.35F};

// Makes two siblings under the parent: an unseen collider tagged "Stone" and a thin visible quad
// without a collider. They are placed separately because the collider is far thicker than the line
// drawn at its inner edge.
void AddWall(engine::GameObject& parent, const char* name, glm::vec2 centre, glm::vec2 size,
             const std::shared_ptr<engine::Material>& line, glm::vec2 lineCentre, glm::vec2 lineSize) {
  engine::Scene& scene = parent.GetScene();
  engine::GameObject& stone = scene.CreateObject(name, &parent);
  stone.SetTag("Stone");
  stone.GetTransform().SetPosition({centre, 0.0F});
  auto& collider = stone.AddComponent<engine::BoxCollider>();
  collider.SetSize({size, 1.0F});
  collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
  engine::GameObject& frame = scene.CreateObject(std::string(name) + "Frame", &parent);
  frame.GetTransform().SetPosition({lineCentre, 0.5F});
  frame.GetTransform().SetLocalScale({lineSize, 1.0F});
  frame.AddComponent<engine::MeshRenderer>(engine::Mesh::Quad, line).SetSortingOrder(-1);
}

}  // namespace

engine::GameObject& CreateThrowBallField(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& field = scene.CreateObject(std::string(LevelManager::kFieldName));
  auto line = std::make_shared<engine::Material>("ThrowBallFrame", kWallColor);
  // With the present constants the height is 24.475 and the middle lies at -0.3625.
  const float height = kInnerTop - kTriggerTop;
  const float middleY = (kInnerTop + kTriggerTop) * 0.5F;
  // The centre sits half a thickness outside the inner face: -9.625 - 2 = -11.625, so the box
  // spans x from -13.625 to -9.625. The added two thicknesses carry it from y -16.6 to 15.875,
  // level with the trigger's bottom and the top wall's outer side, which closes the corners. The
  // line is 0.12 wide and centred 0.06 outside the face, so it never covers the field.
  AddWall(field, "StoneLeft", {-kInnerX - kWallThickness * 0.5F, middleY},
          {kWallThickness, height + 2 * kWallThickness}, line, {-kInnerX - 0.06F, middleY}, {0.12F, height});
  AddWall(field, "StoneRight", {kInnerX + kWallThickness * 0.5F, middleY},
          {kWallThickness, height + 2 * kWallThickness}, line, {kInnerX + 0.06F, middleY}, {0.12F, height});
  AddWall(field, "StoneTop", {0.0F, kInnerTop + kWallThickness * 0.5F},
          {2 * kInnerX + 2 * kWallThickness, kWallThickness}, line, {0.0F, kInnerTop + 0.06F},
          {2 * kInnerX, 0.12F});

  engine::GameObject& bottom = scene.CreateObject("DeathTrigger", &field);
  // The box hangs down from its top edge: its centre is at -14.6 and it spans -16.6 to -12.6.
  bottom.GetTransform().SetPosition({0.0F, kTriggerTop - kTriggerDepth * 0.5F, 0.0F});
  auto& trigger = bottom.AddComponent<engine::BoxCollider>();
  trigger.SetSize({2 * kInnerX, kTriggerDepth, 1.0F});
  trigger.SetTrigger(true);
  // DeathTrigger gets its own half extents, so a change to the collider's width or depth must be
  // made here too.
  bottom.AddComponent<DeathTrigger>(context).halfExtents = {kInnerX, kTriggerDepth * 0.5F, 1.0F};
  engine::GameObject& glow = scene.CreateObject("BottomLine", &field);
  // The quad is 1.2 high and centred 0.6 below the trigger's top, so its upper edge marks exactly
  // where the trigger begins.
  glow.GetTransform().SetPosition({0.0F, kTriggerTop - 0.6F, 0.5F});
  glow.GetTransform().SetLocalScale({2 * kInnerX, 1.2F, 1.0F});
  glow.AddComponent<engine::MeshRenderer>(engine::Mesh::Quad,
                                          std::make_shared<engine::Material>("DeathLine", kTriggerColor))
      .SetSortingOrder(-1);

  scene.CreateObject(std::string(LevelManager::kBlocksName), &field);
  scene.CreateObject(std::string(LevelManager::kThrowBallsName), &field);
  // Switched off only after all children exist, so the whole tree goes inactive through its root.
  field.SetActive(false);
  return field;
}

engine::Prefab MakeThrowBallPrefab(const GameContext& context) {
  auto material = std::make_shared<engine::Material>("ThrowBall", glm::vec4(1.0F, 0.95F, 0.75F, 1.0F));
  // The material is captured by value and kept alive by the prefab, but the context is captured by
  // reference and must outlive every copy of the prefab.
  return {"ThrowBall", [material, &context](engine::GameObject& root) {
            root.SetTag("throwball");
            auto& body = root.AddComponent<engine::Rigidbody>();
            body.SetUseGravity(false);
            body.SetDrag(0.0F);
            body.SetAngularDrag(0.0F);
            auto& collider = root.AddComponent<engine::SphereCollider>();
            collider.SetRadius(kThrowBallRadius);
            collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
            root.AddComponent<ThrowBall>(context);
            engine::GameObject& look = root.GetScene().CreateObject("2dCharPlane", &root);
            // The scale is the collider's diameter, 0.9, so a change of radius alters the look and
            // the physics together.
            look.GetTransform().SetLocalScale({2 * kThrowBallRadius, 2 * kThrowBallRadius, 1.0F});
            look.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere, material).SetSortingOrder(2);
          }};
}

engine::Prefab MakePathPointPrefab() {
  auto material = std::make_shared<engine::Material>("PathPoint", glm::vec4(1.0F, 1.0F, 1.0F, 0.9F));
  return {"PathPoint", [material](engine::GameObject& root) {
            root.GetTransform().SetLocalScale({1.0F, 1.0F, 1.0F});
            root.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere, material).SetSortingOrder(3);
          }};
}

// The ball prefab is built once here, so every player this creator makes fires balls with the same
// material.
PlainPlayerCreator::PlainPlayerCreator(const GameContext& context, CostumeManager& costumes)
    : m_context(context), m_costumes(costumes), m_throwBall(MakeThrowBallPrefab(context)) {}

PlayerManager* PlainPlayerCreator::CreatePlayer(const glm::vec3& position, const glm::quat& rotation) {
  // The skins make and dress the character; the throwing is this mode's.
  engine::GameObject& object = m_costumes.CreatePlayer(position, rotation);
  object.AddComponent<SwipeController>();
  auto& manager = object.AddComponent<PlayerManager>(m_context);
  // The prefab is set before the manager is returned, so the caller gets one that is ready to
  // throw.
  manager.throwBallPrefab = m_throwBall;
  return &manager;
}

void PlainPlayerCreator::ShockPlayer(PlayerManager& player) { m_costumes.ShockLook(player.GetGameObject()); }

void PlainPlayerCreator::EndShock() { m_costumes.EndShock(); }

}  // namespace brikora
