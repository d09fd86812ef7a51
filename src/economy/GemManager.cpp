#include "economy/GemManager.h"

#include <limits>

#include "core/DataManager.h"
#include "core/Saturating.h"
#include "engine/scene/Scene.h"

namespace brikora {

int GemManager::GemCount() const {
  return Context().data->GetCheckedInt(kGemCountKey, 0, 0, std::numeric_limits<int>::max(),
                                       GetScene().GetLog());
}

void GemManager::SetGemCount(int value) { Context().data->SetInt(kGemCountKey, value); }

void GemManager::Gem_Collected() {
  const int count = GemCount();
  // The count has no bounds, but an int must not wrap.
  SetGemCount(SaturatingAdd(count, kGemsPerCollect));
  Context().soundPlayer->Play_Sound("itemCollected", 0.25F);
}

}  // namespace brikora
