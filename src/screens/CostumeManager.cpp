/*
 * Turns a skin id into textures and accessories and puts them on the shared materials and on a
 * character's Costume. CreatePlayer copies the template and hands its Costume to DressPlayer,
 * which ends a running shock, strips the character and applies the stored choice. ShockLook saves
 * the body and eye textures before replacing them, and EndShock writes them back. Balls take
 * another path: GetMaterialByCostume sets the shared flat material and returns a copy of it.
 */
#include "screens/CostumeManager.h"

#include <array>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "screens/Costume.h"
#include "services/SoundManager.h"

namespace brikora {
namespace {

using TextureField = engine::TextureHandle CostumeManager::*;

// The order is the skin ids': entry 0 is skin 1, so skin 13 (Cow) reads entry 12, cow2dTex. A
// surplus entry does not compile, but a missing one would leave a null member pointer at the end,
// which must not be dereferenced.
constexpr std::array<TextureField, kLastFlatSkin> kFlatTextures = {
    &CostumeManager::golfball2dTex,    &CostumeManager::football2dTex,   &CostumeManager::smiley2dTex,
    &CostumeManager::ninjaTurtle2dTex, &CostumeManager::basketball2dTex, &CostumeManager::ball82dTex,
    &CostumeManager::military2dTex,    &CostumeManager::rainbow2dTex,    &CostumeManager::ninja2dTex,
    &CostumeManager::discoball2dTex,   &CostumeManager::beachball2dTex,  &CostumeManager::earth2dTex,
    &CostumeManager::cow2dTex,         &CostumeManager::ladybug2dTex,    &CostumeManager::panda2dTex,
    &CostumeManager::bird2dTex,        &CostumeManager::giraffe2dTex,    &CostumeManager::pig2dTex,
    &CostumeManager::duck2dTex,        &CostumeManager::sealion2dTex,    &CostumeManager::moon2dTex,
    &CostumeManager::mercury2dTex,     &CostumeManager::mars2dTex,       &CostumeManager::jupiter2dTex,
    &CostumeManager::sun2dTex,
};

// Same order as kFlatTextures, but ending at skin 20; the planets have no body texture.
constexpr std::array<TextureField, kLastCharacterSkin> kCharacterTextures = {
    &CostumeManager::golfballTex,    &CostumeManager::footballTex,   &CostumeManager::smileyTex,
    &CostumeManager::ninjaTurtleTex, &CostumeManager::basketballTex, &CostumeManager::ball8Tex,
    &CostumeManager::militaryTex,    &CostumeManager::rainbowTex,    &CostumeManager::ninjaTex,
    &CostumeManager::discoballTex,   &CostumeManager::beachballTex,  &CostumeManager::earthTex,
    &CostumeManager::cowTex,         &CostumeManager::ladybugTex,    &CostumeManager::pandaTex,
    &CostumeManager::birdTex,        &CostumeManager::giraffeTex,    &CostumeManager::pigTex,
    &CostumeManager::duckTex,        &CostumeManager::sealionTex,
};

// The names in these lists must be spelled as in Costume::kAccessoryNames: DressPlayer
// dereferences what Slot returns, and Slot gives null for any other name. AccessoriesOf returns
// spans over these arrays, so they need static lifetime.
constexpr std::array<std::string_view, 3> kCow = {"cowBurun", "cowEars", "cowHorn"};
constexpr std::array<std::string_view, 1> kLadybug = {"ladybugHorn"};
constexpr std::array<std::string_view, 2> kPanda = {"pandaBurun", "pandaEar"};
constexpr std::array<std::string_view, 2> kBird = {"birdHair", "birdMouth"};
constexpr std::array<std::string_view, 3> kGiraffe = {"giraffeBurun", "giraffeEar", "giraffeHorn"};
constexpr std::array<std::string_view, 2> kPig = {"pigBurun", "pigEars"};
constexpr std::array<std::string_view, 1> kDuck = {"duckMouth"};
constexpr std::array<std::string_view, 1> kSealion = {"sealionMouth"};

bool IsFlatSkin(int id) { return id >= kFirstFlatSkin && id <= kLastFlatSkin; }
// Each character skin is also a flat skin (20 is below 25), so DressPlayer can take both textures
// after this one test.
bool IsCharacterSkin(int id) { return id >= kFirstFlatSkin && id <= kLastCharacterSkin; }

// A material the scene has not set is skipped, so the callers need no check of their own.
void SetTexture(const std::shared_ptr<engine::Material>& material, engine::TextureHandle texture) {
  if (material != nullptr) material->SetMainTexture(texture);
}

}  // namespace

// The range test comes before the index: id 0 would give -1, which the cast turns into a huge
// unsigned number.
engine::TextureHandle CostumeManager::FlatTexture(int id) const {
  return IsFlatSkin(id) ? this->*kFlatTextures[static_cast<std::size_t>(id - 1)] : engine::TextureHandle{};
}

engine::TextureHandle* CostumeManager::FlatTextureSlot(int id) {
  return IsFlatSkin(id) ? &(this->*kFlatTextures[static_cast<std::size_t>(id - 1)]) : nullptr;
}

// Skin 21 is the first where the two tables part: empty here, while FlatTexture gives moon2dTex.
engine::TextureHandle CostumeManager::CharacterTexture(int id) const {
  return IsCharacterSkin(id) ? this->*kCharacterTextures[static_cast<std::size_t>(id - 1)]
                             : engine::TextureHandle{};
}

engine::TextureHandle* CostumeManager::CharacterTextureSlot(int id) {
  return IsCharacterSkin(id) ? &(this->*kCharacterTextures[static_cast<std::size_t>(id - 1)]) : nullptr;
}

// CostumeType has int as its fixed underlying type, so the cast is valid for any id, and ids
// without accessories reach the default.
std::span<const std::string_view> CostumeManager::AccessoriesOf(int id) {
  switch (static_cast<CostumeType>(id)) {
    case CostumeType::Cow:
      return kCow;
    case CostumeType::Ladybug:
      return kLadybug;
    case CostumeType::Panda:
      return kPanda;
    case CostumeType::Bird:
      return kBird;
    case CostumeType::Giraffe:
      return kGiraffe;
    case CostumeType::Pig:
      return kPig;
    case CostumeType::Duck:
      return kDuck;
    case CostumeType::Sealion:
      return kSealion;
    default:
      return {};
  }
}

engine::GameObject& CostumeManager::AddPlayer(const glm::vec3& spawnPosition, const glm::quat& rotation) {
  return GetScene().Instantiate(playerPrefab, spawnPosition, rotation);
}

engine::GameObject& CostumeManager::CreatePlayer(const glm::vec3& spawnPosition, const glm::quat& rotation) {
  engine::GameObject& player = AddPlayer(spawnPosition, rotation);
  if (auto* costume = player.GetComponentInChildren<Costume>(true)) {
    DressPlayer(*costume);
  } else {
    // The undressed character is still returned, so the caller gets a player either way.
    GetScene().GetLog().Warnf("Skins: the character template has no Costume; {} is not dressed",
                              player.Name());
  }
  return player;
}

void CostumeManager::GetNaked(Costume& costume) {
  for (const std::string_view name : Costume::kAccessoryNames) {
    if (engine::GameObject* accessory = *costume.Slot(name)) accessory->SetActive(false);
  }
}

void CostumeManager::DressPlayer(Costume& costume) {
  // Has to come before the new textures are set: EndShock writes the saved ones back and would
  // otherwise overwrite the look just put on.
  EndShock();
  GetNaked(costume);
  SetTexture(eyesMat, eyesOpenTex);
  const int id = static_cast<int>(PlayerCostumeType());
  // For Cow (13) the body gets cowTex, the flat part cow2dTex, and cowBurun, cowEars and cowHorn
  // are switched on.
  if (IsCharacterSkin(id)) {
    SetTexture(charMat, CharacterTexture(id));
    SetTexture(char2dMat, FlatTexture(id));
    for (const std::string_view name : AccessoriesOf(id)) {
      if (engine::GameObject* accessory = *costume.Slot(name)) accessory->SetActive(true);
    }
  } else if (id == static_cast<int>(CostumeType::ElectroShock)) {
    // Here the shock look is the chosen skin, not a passing state: m_shocked stays false, so
    // EndShock has nothing to undo.
    SetTexture(charMat, electroshockTex);
    SetTexture(eyesMat, electroshockTex);
  }
}

void CostumeManager::ShockPlayer(engine::GameObject& player) {
  ShockLook(player);
  Context().sound->Play_Sound("electroShock", 0.2F);
}

void CostumeManager::ShockLook(engine::GameObject& player) {
  if (auto* costume = player.GetComponentInChildren<Costume>(true)) {
    GetNaked(*costume);
  } else {
    GetScene().GetLog().Warnf("Skins: {} has no Costume to take off", player.Name());
  }
  // Only the first shock saves the textures. A second one before EndShock would save the shock
  // texture itself, and the normal look could not be put back.
  if (!m_shocked) {
    m_shocked = true;
    m_bodyBeforeShock = charMat != nullptr ? charMat->MainTexture() : engine::TextureHandle{};
    m_eyesBeforeShock = eyesMat != nullptr ? eyesMat->MainTexture() : engine::TextureHandle{};
  }
  SetTexture(charMat, electroshockTex);
  SetTexture(eyesMat, electroshockTex);
}

void CostumeManager::EndShock() {
  if (!m_shocked) return;
  m_shocked = false;
  SetTexture(charMat, m_bodyBeforeShock);
  SetTexture(eyesMat, m_eyesBeforeShock);
}

// Buying and the ownership test must build the same key, for example charCostumeStatus13; another
// format would no longer find what is already stored.
std::string CostumeManager::CostumeStatusKey(int charID) {
  return fmt::format("{}{}", kCostumeStatusKey, charID);
}

// With nothing stored the choice is 1, Golfball. A stored 0 is in range and is returned as Tapper,
// for which DressPlayer sets no body texture.
CostumeType CostumeManager::PlayerCostumeType() const {
  const int stored = Context().data->GetInt(kPlayerCostumeKey, 1);
  if (stored < 0 || stored > kLastCostume) {
    // The choice is read again at each dressing, so the flag, mutable for this const method, keeps
    // a bad value from filling the log. The stored value itself is not corrected.
    if (!m_warnedBadChoice) {
      GetScene().GetLog().Warnf("Skins: the stored choice {} is no skin; Golfball is used", stored);
      m_warnedBadChoice = true;
    }
    return CostumeType::Golfball;
  }
  return static_cast<CostumeType>(stored);
}

void CostumeManager::SetPlayerCostumeType(CostumeType type) {
  Context().data->SetInt(kPlayerCostumeKey, static_cast<int>(type));
}

bool CostumeManager::IsCostumeAvailable(int charID) const {
  if (charID == static_cast<int>(CostumeType::Golfball)) return true;
  return Context().data->GetBool(CostumeStatusKey(charID), false);
}

// Skin 12 costs 250 and skin 13 costs 500; the id is not checked against the range of skins.
int CostumeManager::GetCostumePrice(int charID) { return charID < kFirstDearSkin ? kCheapPrice : kDearPrice; }

void CostumeManager::BuyCostume(int charID) { Context().data->SetBool(CostumeStatusKey(charID), true); }

std::shared_ptr<engine::Material> CostumeManager::GetMaterialByCostume(CostumeType type) {
  // The plain material is kept in char2dMat, so later calls reuse it and do not warn again.
  if (char2dMat == nullptr) {
    GetScene().GetLog().Warn("Skins: no flat material; a plain one is handed out");
    char2dMat = std::make_shared<engine::Material>("char2dMat");
  }
  const int id = static_cast<int>(type);
  // The texture is set before the copy is made so that the copy carries it: ball type 8 gets
  // rainbow2dTex.
  if (IsFlatSkin(id)) char2dMat->SetMainTexture(FlatTexture(id));
  return std::make_shared<engine::Material>(*char2dMat);
}

}  // namespace brikora
