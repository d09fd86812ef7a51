#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/GameContext.h"

namespace platform {
class RewardedVideoProvider;
}

namespace brikora {

// What a rewarded video pays for. 0 is "none" (no member).
enum class IncentivizedType : std::int32_t {
  ExtraLife = 1,
  EarnCurrency = 2,
  UnlockLevel = 3,
  TapDamageMultiplier = 4,
  RevenueX2Multiplier = 5,
  IdleX2Multiplier = 6,
};

// The game's only advertising: rewarded videos the player asks for. Keeps one video loaded
// (a load is asked for every 3 s of game time while none is ready or playing), plays it on
// request with the game's sound muted, and grants the requested reward when the ads SDK reports
// the video watched. At its first frame it also configures and starts the install-attribution SDK.
//
// The SDKs are the scene services platform::RewardedVideoProvider and platform::Attribution, which
// every game scene has.
//
// A video closed before it paid, or one that fails to show, pays nothing: it stops counting as
// playing, a mute forced for it is undone and loading goes on (at once after a close, at the
// next 3-s pass after a failure).
class AdmobManager : public GameComponent {
 public:
  explicit AdmobManager(const GameContext& context) : GameComponent(context) {}

  static constexpr double kFirstRequestDelay = 0.5;
  static constexpr double kRequestPeriod = 3.0;
  static constexpr int kEarnCurrencyGems = 100;
  static constexpr int kIdleRewardMultiplier = 2;
  static constexpr const char* kRewardSound = "buy";
  static constexpr float kRewardSoundDelay = 0.5F;
  static constexpr float kRewardSoundVolume = 0.25F;
  static constexpr const char* kDefaultAttributionId = "brikora-desktop";

  bool isForcedMute = false;
  IncentivizedType activeIncentivizedType = static_cast<IncentivizedType>(0);
  bool isRewardedPlaying = false;

  // The application's identifier with the install-attribution SDK (a setting).
  std::string attributionId = kDefaultAttributionId;

  // Hooks for rewards that reach parts outside the economy; each is skipped while empty.
  // UnlockLevel, first: levelManager->UnlockLevel(levelManager->levelToUnlockID).
  std::function<void()> unlockLevel;
  // UnlockLevel, then: canvasManager->ModesCanvas->PrepareLevels(), to redraw the level buttons.
  std::function<void()> prepareLevels;
  // After every grant (also for none), with the type granted: screens that show reward
  // availability or booster times may refresh here.
  std::function<void(IncentivizedType)> onRewardGranted;

  void Start() override;
  void OnDestroy() override;
  // Quitting while a video plays gives the player's sound back: the forced mute is stored like
  // the player's own setting and would otherwise greet the next start muted.
  void OnApplicationQuit() override;

  // A rewarded video is ready to show.
  bool IsIncentivizedAdAvailable() const;
  // Shows the ready video, which pays `type` when watched; does nothing when none is ready.
  void PlayIncentivizedAd(IncentivizedType type);
  // One pass of keeping a video loaded (the 3-s timer).
  void AdRequestHandler();
  // Asks for a load when no video is ready and none is playing.
  void RequestRewarded();
  // The SDK's reward event; both arguments are ignored.
  void HandleOnRewarded(const std::string& itemType, int amount);
  // The SDK's closed event. After a reward it does nothing; before one, the video paid nothing.
  void HandleOnClosed();
  // The SDK's failed-to-show event.
  void HandleOnFailed(const std::string& reason);
  // Grants the reward of activeIncentivizedType and plays "buy" 0.5 s later.
  void GiveReward();

 private:
  platform::RewardedVideoProvider& Provider() const;
  // Undoes a mute this component forced, if it did.
  void RestoreForcedMute();
  // Back to idle after a video that paid nothing.
  void EndUnpaidVideo();
};

}  // namespace brikora
