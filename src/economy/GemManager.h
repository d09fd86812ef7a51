#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/Component.h"

namespace brikora {

class DataManager;

// The gem wallet: a plain count kept in the preference "GemCount" and never cached, so every
// reader sees the last write. Changes are read-modify-write through GemCount()/SetGemCount().
// Without a preference store in the scene the count reads 0 and writes are dropped (logged once).
class GemManager : public engine::Component {
 public:
  static constexpr std::string_view kGemCountKey = "GemCount";
  static constexpr int kGemsPerCollect = 25;

  // -> SoundManager::Play_Sound(name, volume); skipped while empty. Wired by the scene builder.
  std::function<void(std::string_view name, float volume)> onPlaySound;

  int GemCount() const;
  // Written without an immediate flush; no bounds are applied.
  void SetGemCount(int value);
  // A gem picked up or a level break: 25 gems and the "itemCollected" sound.
  void Gem_Collected();

 private:
  DataManager* Data() const;

  mutable bool m_warnedNoStore = false;
};

}  // namespace brikora
