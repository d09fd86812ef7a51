/*
 * Draws the character's pictures in code, uploads them as textures and wires them into materials,
 * UI sprites and the costume manager. MakeCharacterLooks prepares the brows and accessories, and
 * its result is passed to AddCostumeManager, which fills the skin textures and moves the looks
 * into the player prefab. Both look up the renderer in the scene, so it must be added beforehand
 * for any picture to exist.
 */
#include "content/CostumeSetup.h"

#include <memory>
#include <string>
#include <utility>

#include "content/PlayerTemplate.h"
#include "content/SkinArt.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "screens/CostumeManager.h"

namespace brikora {
namespace {

// The character's pictures: its body is about 50 pixels across in play, more in the shop.
constexpr int kBodyTextureSize = 128;
constexpr int kEyesTextureWidth = 128;
constexpr int kAccessoryPixelsPerUnit = 64;

// Does nothing without a UI. The image is passed along with its texture only to give the sprite
// its size in pixels.
void AddSprite(engine::ui::UiSystem* ui, const std::string& name, engine::TextureHandle texture,
               const engine::Image& image) {
  if (ui == nullptr) return;
  engine::ui::Sprite sprite;
  sprite.texture = texture;
  sprite.size = glm::vec2(static_cast<float>(image.Width()), static_cast<float>(image.Height()));
  ui->AddSprite(name, sprite);
}

}  // namespace

// Brows and accessories are registered under this name, so a UI lookup must build it the same way:
// "hat" becomes "character.hat".
std::string CharacterSpriteName(std::string_view part) { return "character." + std::string(part); }

// Without a renderer the looks come back as default-constructed. Without a UI the materials are
// still made, and only the sprites are left out.
CharacterLooks MakeCharacterLooks(engine::Scene& scene) {
  CharacterLooks looks;
  auto* renderer = scene.FindService<engine::Renderer>();
  if (renderer == nullptr) return looks;
  auto* ui = scene.FindService<engine::ui::UiSystem>();
  const engine::Image brows = DrawBrows(kEyesTextureWidth);
  looks.brows = std::make_shared<engine::Material>("brows");
  looks.brows->SetMainTexture(renderer->CreateTexture(brows));
  AddSprite(ui, CharacterSpriteName(kBrowsPart.name), looks.brows->MainTexture(), brows);
  for (std::size_t i = 0; i < kAccessoryParts.size(); ++i) {
    const CharacterPart& part = kAccessoryParts[i];
    const engine::Image image = DrawAccessory(part.name, part.size, kAccessoryPixelsPerUnit);
    auto material = std::make_shared<engine::Material>(std::string(part.name));
    material->SetMainTexture(renderer->CreateTexture(image));
    AddSprite(ui, CharacterSpriteName(part.name), material->MainTexture(), image);
    // Shares its index with kAccessoryParts, so reordering that table reorders the looks too.
    looks.accessories[i] = std::move(material);
  }
  return looks;
}

CostumeManager& AddCostumeManager(engine::GameObject& root, const GameContext& context,
                                  CharacterLooks looks) {
  engine::Scene& scene = root.GetScene();
  auto& costumes = root.AddComponent<CostumeManager>(context);
  costumes.charMat = std::make_shared<engine::Material>("charMat");
  costumes.eyesMat = std::make_shared<engine::Material>("eyesMat");
  costumes.char2dMat = std::make_shared<engine::Material>("char2dMat");
  auto* renderer = scene.FindService<engine::Renderer>();
  if (renderer == nullptr) {
    scene.GetLog().Warn("Skins: no renderer, so the skins have no pictures");
    // The prefab is built on this path as well, so the caller gets a usable manager whose
    // materials simply have no textures set here.
    costumes.playerPrefab = MakePlayerPrefab(context, costumes, std::move(looks));
    return costumes;
  }
  for (int id = kFirstFlatSkin; id <= kLastFlatSkin; ++id) {
    *costumes.FlatTextureSlot(id) = renderer->CreateTexture(DrawFlatSkin(id, kFlatSkinTextureSize));
  }
  // Starts at the same first id as the flat skins but runs to its own last id, so the two ranges
  // need not be equally long.
  for (int id = kFirstFlatSkin; id <= kLastCharacterSkin; ++id) {
    *costumes.CharacterTextureSlot(id) = renderer->CreateTexture(DrawCharacterSkin(id, kBodyTextureSize));
  }
  costumes.eyesOpenTex = renderer->CreateTexture(DrawOpenEyes(kEyesTextureWidth));
  costumes.electroshockTex = renderer->CreateTexture(DrawElectroShock(kBodyTextureSize));
  // A character dressed in a skin without a look of its own keeps what the materials have:
  // from the start, the golf ball's.
  costumes.charMat->SetMainTexture(costumes.golfballTex);
  // Has to follow the creation of the open-eyes texture above, or the material would receive the
  // handle's earlier value.
  costumes.eyesMat->SetMainTexture(costumes.eyesOpenTex);
  costumes.char2dMat->SetMainTexture(costumes.golfball2dTex);
  costumes.playerPrefab = MakePlayerPrefab(context, costumes, std::move(looks));
  return costumes;
}

}  // namespace brikora
