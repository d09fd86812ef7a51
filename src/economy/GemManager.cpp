#include "economy/GemManager.h"

#include <limits>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Saturating.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace brikora {

DataManager* GemManager::Data() const {
  DataManager* data = GameManager::Current != nullptr ? GameManager::Current->dataManager : nullptr;
  if (data == nullptr && !m_warnedNoStore) {
    GetScene().GetLog().Warnf("No preference store: \"{}\" reads 0 and is not kept", kGemCountKey);
    m_warnedNoStore = true;
  }
  return data;
}

int GemManager::GemCount() const {
  DataManager* data = Data();
  return data != nullptr
             ? data->GetCheckedInt(kGemCountKey, 0, 0, std::numeric_limits<int>::max(), GetScene().GetLog())
             : 0;
}

void GemManager::SetGemCount(int value) {
  if (DataManager* data = Data()) data->SetInt(kGemCountKey, value);
}

void GemManager::Gem_Collected() {
  const int count = GemCount();
  // The count has no bounds, but an int must not wrap.
  SetGemCount(SaturatingAdd(count, kGemsPerCollect));
  if (onPlaySound) onPlaySound("itemCollected", 0.25F);
}

}  // namespace brikora
