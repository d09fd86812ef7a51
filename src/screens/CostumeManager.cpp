#include "screens/CostumeManager.h"

#include <array>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"

namespace brikora {
namespace {

using TextureField = engine::TextureHandle CostumeManager::*;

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

bool IsFlatSkin(int id) { return id >= kFirstFlatSkin && id <= kLastFlatSkin; }

}  // namespace

engine::TextureHandle CostumeManager::FlatTexture(int id) const {
  return IsFlatSkin(id) ? this->*kFlatTextures[static_cast<std::size_t>(id - 1)] : engine::TextureHandle{};
}

engine::TextureHandle* CostumeManager::FlatTextureSlot(int id) {
  return IsFlatSkin(id) ? &(this->*kFlatTextures[static_cast<std::size_t>(id - 1)]) : nullptr;
}

std::string CostumeManager::CostumeStatusKey(int charID) {
  return fmt::format("{}{}", kCostumeStatusKey, charID);
}

CostumeType CostumeManager::PlayerCostumeType() const {
  const int stored = Context().data->GetInt(kPlayerCostumeKey, 1);
  if (stored < 0 || stored > kLastCostume) {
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

int CostumeManager::GetCostumePrice(int charID) { return charID < kFirstDearSkin ? kCheapPrice : kDearPrice; }

void CostumeManager::BuyCostume(int charID) { Context().data->SetBool(CostumeStatusKey(charID), true); }

std::shared_ptr<engine::Material> CostumeManager::GetMaterialByCostume(CostumeType type) {
  if (char2dMat == nullptr) {
    GetScene().GetLog().Warn("Skins: no flat material; a plain one is handed out");
    char2dMat = std::make_shared<engine::Material>("char2dMat");
  }
  const int id = static_cast<int>(type);
  if (IsFlatSkin(id)) char2dMat->SetMainTexture(FlatTexture(id));
  return std::make_shared<engine::Material>(*char2dMat);
}

}  // namespace brikora
