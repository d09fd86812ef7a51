/*
 * Supplies the recipe for the throw-ball character. MakePlayerPrefab wraps BuildPlayer in a prefab
 * callback, which fills a given root with the physics body, the drawn parts, the costume
 * accessories, the count label and the rocket trail. The drawn parts share one depth, z = 0, so
 * their sorting orders decide what covers what. Materials that a skin can change are read from the
 * CostumeManager when a player is built; the rest come from the CharacterLooks stored in the
 * callback.
 */
#include "content/PlayerTemplate.h"

#include <string>
#include <utility>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "screens/Costume.h"
#include "screens/CostumeManager.h"

namespace brikora {
namespace {

// Above the brick field's orders (0 to 4): ears, body, flat part, eyes, brows and the rest.
constexpr int kBehindOrder = 5;
constexpr int kBodyOrder = 6;
constexpr int kFlatOrder = 7;
constexpr int kEyesOrder = 8;
constexpr int kFrontOrder = 9;
constexpr int kTextOrder = 10;

engine::GameObject& AddPart(engine::GameObject& parent, const CharacterPart& part, engine::Mesh mesh,
                            std::shared_ptr<engine::Material> material, int order) {
  engine::GameObject& object = parent.GetScene().CreateObject(std::string(part.name), &parent);
  object.GetTransform().SetLocalPosition({part.centre, 0.0F});
  object.GetTransform().SetLocalScale({part.size, 1.0F});
  object.AddComponent<engine::MeshRenderer>(mesh, std::move(material)).SetSortingOrder(order);
  return object;
}

engine::ParticleSystem::Settings RocketTrail() {
  engine::ParticleSystem::Settings s;
  s.duration = 1.0F;
  s.looping = true;
  s.playOnAwake = false;
  s.startLifetime = {0.3F, 0.6F};
  s.startSpeed = {1.0F, 3.0F};
  s.startSize = {0.3F, 0.6F};
  s.startColor = {1.0F, 0.85F, 0.3F, 1.0F};
  s.randomColor = true;
  s.startColor2 = {1.0F, 0.4F, 0.1F, 1.0F};
  s.endColor = {1.0F, 1.0F, 1.0F, 0.0F};
  s.rateOverTime = 40.0F;
  // At 40 a second and at most 0.6 seconds of life about 24 are alive at once, well under this
  // cap.
  s.maxParticles = 40;
  // World space leaves particles where they were emitted, so they trail behind as the player
  // moves.
  s.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  return s;
}

void BuildPlayer(engine::GameObject& root, const GameContext& context, const CostumeManager& costumes,
                 const CharacterLooks& looks) {
  engine::Scene& scene = root.GetScene();
  root.SetTag("Player");
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  body.SetKinematic(true);

  AddPart(root, kBodyPart, engine::Mesh::Sphere, costumes.charMat, kBodyOrder);
  AddPart(root, kEyesPart, engine::Mesh::Quad, costumes.eyesMat, kEyesOrder);
  AddPart(root, kBrowsPart, engine::Mesh::Quad, looks.brows, kFrontOrder);

  engine::GameObject& holder = scene.CreateObject("Costumes", &root);
  auto& costume = holder.AddComponent<Costume>(context);
  for (std::size_t i = 0; i < kAccessoryParts.size(); ++i) {
    const CharacterPart& part = kAccessoryParts[i];
    engine::GameObject& accessory = AddPart(holder, part, engine::Mesh::Quad, looks.accessories[i],
                                            part.behind ? kBehindOrder : kFrontOrder);
    // Each accessory starts off, and its address goes into the Costume's slot of that name. The
    // slot pointer is written through directly, so each name in kAccessoryParts must be one that
    // Slot knows.
    accessory.SetActive(false);
    *costume.Slot(part.name) = &accessory;
  }

  AddPart(root, kFlatPart, engine::Mesh::Quad, costumes.char2dMat, kFlatOrder);
  // A child of the root, not of the flat part, so the part's 0.95 scale does not shrink the text.
  engine::GameObject& label = scene.CreateObject("Text", &root);
  label.GetTransform().SetLocalPosition({kFlatPart.centre, 0.0F});
  auto& text = label.AddComponent<engine::TextMesh>();
  // About 19 pixels tall with a heavy dark edge: it must read over the busy flat look (a dotted
  // golf ball, a checked football) behind it.
  text.SetFontSize(30);
  text.SetCharacterSize(0.24F);
  text.SetOutlineWidth(4);
  text.SetColor(glm::vec4(1.0F));
  text.SetSortingOrder(kTextOrder);

  engine::GameObject& rocket = scene.CreateObject("RocketParticle", &root);
  // One unit down is the bottom edge of the ball, which is 2 across.
  rocket.GetTransform().SetLocalPosition({0.0F, -1.0F, 0.0F});
  rocket.AddComponent<engine::ParticleSystem>(RocketTrail()).SetSortingOrder(kBehindOrder);
}

}  // namespace

engine::Prefab MakePlayerPrefab(const GameContext& context, const CostumeManager& costumes,
                                CharacterLooks looks) {
  // context and costumes are held by reference and must outlive the prefab; looks is moved in, so
  // the callback holds its own material pointers.
  return {"Player", [&context, &costumes, looks = std::move(looks)](engine::GameObject& root) {
            BuildPlayer(root, context, costumes, looks);
          }};
}

}  // namespace brikora
