/*
 * Runs the rewarded-video cycle over the scene's ad provider. A repeating timer asks for a load
 * while nothing is ready or playing; PlayIncentivizedAd mutes the sound if needed, records what
 * the video pays for and shows it. The provider's handlers then end the video: the reward event
 * grants by the recorded type, while a close or failure before it pays nothing. isRewardedPlaying
 * tells these outcomes apart, and isForcedMute remembers whether the mute is this component's to
 * undo.
 */
#include "services/AdmobManager.h"

#include <limits>

#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "economy/GemManager.h"
#include "engine/log/Log.h"
#include "engine/log/LogText.h"
#include "engine/scene/Scene.h"
#include "platform/Attribution.h"
#include "platform/RewardedVideo.h"
#include "services/SoundManager.h"

namespace brikora {
void AdmobManager::Start() {
  platform::Attribution& attribution = GetScene().Service<platform::Attribution>();
  attribution.SetAppId(attributionId);
  attribution.SetLogLevel(platform::Attribution::LogLevel::Info);
  attribution.StartTracking();
  platform::RewardedVideoProvider& provider = Provider();
  provider.Initialize();
  provider.SetRewardedHandler(
      [this](const std::string& itemType, int amount) { HandleOnRewarded(itemType, amount); });
  provider.SetClosedHandler([this] { HandleOnClosed(); });
  provider.SetFailedHandler([this](const std::string& reason) { HandleOnFailed(reason); });
  InvokeRepeating([this] { AdRequestHandler(); }, kFirstRequestDelay, kRequestPeriod, "AdRequestHandler");
}

void AdmobManager::OnDestroy() {
  // The provider is a scene service and outlives this component: leave it no handler into us.
  if (auto* provider = GetScene().FindService<platform::RewardedVideoProvider>()) {
    provider->SetRewardedHandler({});
    provider->SetClosedHandler({});
    provider->SetFailedHandler({});
  }
}

void AdmobManager::OnApplicationQuit() {
  // Logged before the restore, which clears the flag tested here.
  if (isForcedMute) GetScene().GetLog().Info("Quitting during a rewarded video: the sound is given back");
  RestoreForcedMute();
}

platform::RewardedVideoProvider& AdmobManager::Provider() const {
  return GetScene().Service<platform::RewardedVideoProvider>();
}

bool AdmobManager::IsIncentivizedAdAvailable() const { return Provider().IsRewardedVideoReady(); }

void AdmobManager::PlayIncentivizedAd(IncentivizedType type) {
  platform::RewardedVideoProvider& provider = Provider();
  if (!provider.IsRewardedVideoReady()) return;
  // Only a mute made here is flagged: if the sound was already muted, isForcedMute stays as it was
  // and the end of the video leaves the player's setting alone.
  if (SoundManager& sound = *Context().sound; !sound.isMute()) {
    isForcedMute = true;
    sound.ToggleMute(true);
  }
  // Both fields are set before the video is shown because the handlers read them: an event raised
  // during ShowRewardedVideo would otherwise be ignored or pay the previous type.
  isRewardedPlaying = true;
  activeIncentivizedType = type;
  provider.ShowRewardedVideo();
}

void AdmobManager::AdRequestHandler() { RequestRewarded(); }

void AdmobManager::RequestRewarded() {
  platform::RewardedVideoProvider& provider = Provider();
  if (isRewardedPlaying || provider.IsRewardedVideoReady()) return;
  provider.LoadRewardedVideo();
}

void AdmobManager::HandleOnRewarded(const std::string& /*itemType*/, int /*amount*/) {
  // Cleared first, so that the closed event that follows is ignored and RequestRewarded below is
  // not stopped by its own playing check.
  isRewardedPlaying = false;
  GiveReward();
  RequestRewarded();
}

void AdmobManager::HandleOnClosed() {
  // The closed event follows every video; only one that ends before its reward needs handling.
  if (!isRewardedPlaying) return;
  GetScene().GetLog().Info("Rewarded video closed before its reward");
  EndUnpaidVideo();
  RequestRewarded();
}

void AdmobManager::HandleOnFailed(const std::string& reason) {
  // Load failures arrive here too while nothing plays; the next pass simply asks again.
  if (!isRewardedPlaying) return;
  GetScene().GetLog().Infof("Rewarded video failed to show: {}", engine::Quote(reason));
  // No immediate reload: a provider that keeps failing is asked once per pass, not in a loop.
  EndUnpaidVideo();
}

void AdmobManager::EndUnpaidVideo() {
  isRewardedPlaying = false;
  RestoreForcedMute();
}

void AdmobManager::RestoreForcedMute() {
  if (!isForcedMute) return;
  // The flag goes down together with the mute, so a later call cannot unmute a player who has
  // since muted the sound themselves.
  isForcedMute = false;
  Context().sound->ToggleMute(false);
}

void AdmobManager::GiveReward() {
  RestoreForcedMute();
  const GameContext& context = Context();
  // Copied so that onRewardGranted gets the type granted here even if a hook starts another video
  // and changes the field.
  const IncentivizedType type = activeIncentivizedType;
  if (type == IncentivizedType::TapDamageMultiplier) {
    context.economy->BoostTapDamageMultiplier();
  } else if (type == IncentivizedType::RevenueX2Multiplier) {
    context.economy->BoostRevenueX2Multiplier();
  } else if (type == IncentivizedType::IdleX2Multiplier) {
    context.economy->TakeIdleMoney(kIdleRewardMultiplier);
  } else if (type == IncentivizedType::ExtraLife) {
    context.game->Revive();
  } else if (type == IncentivizedType::EarnCurrency) {
    GemManager& gems = *context.gems;
    // Subtracting from the maximum keeps the test itself from overflowing: a count of 2147483600
    // is above 2147483547 and becomes 2147483647, while 250 becomes 350.
    const int count = gems.GemCount();
    // The count has no bounds, but an int must not wrap.
    gems.SetGemCount(count > std::numeric_limits<int>::max() - kEarnCurrencyGems
                         ? std::numeric_limits<int>::max()
                         : count + kEarnCurrencyGems);
  } else if (type == IncentivizedType::UnlockLevel) {
    if (unlockLevel) unlockLevel();
    if (prepareLevels) prepareLevels();
  }
  if (onRewardGranted) onRewardGranted(type);
  context.sound->PlaySoundWithDelay(kRewardSoundDelay, kRewardSound, kRewardSoundVolume);
}

}  // namespace brikora
