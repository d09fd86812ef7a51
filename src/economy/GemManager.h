#pragma once

#include <string_view>

#include "core/GameContext.h"

namespace brikora {

// The gem wallet: a plain count kept in the preference "GemCount" and never cached, so every
// reader sees the last write. Changes are read-modify-write through GemCount()/SetGemCount().
class GemManager : public GameComponent {
 public:
  static constexpr std::string_view kGemCountKey = "GemCount";
  static constexpr int kGemsPerCollect = 25;

  explicit GemManager(const GameContext& context) : GameComponent(context) {}

  int GemCount() const;
  // Written without an immediate flush; no bounds are applied.
  void SetGemCount(int value);
  // A gem picked up or a level break: 25 gems and the "itemCollected" sound.
  void Gem_Collected();
};

}  // namespace brikora
