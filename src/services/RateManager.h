#pragma once

#include <memory>
#include <string>

#include "core/GameContext.h"
#include "platform/RatingDialog.h"

namespace brikora {

// Asks the player, through the native rate dialog, to rate the game. The dialog opens at a
// start once the start count ("GameStartCount") has reached the stored target
// ("NextRatePopupTarget"); the answer moves the target: "Later" by nextTryInterval starts,
// "No, thanks" by twice that, anything else (rated, dismissed) to never again. The rate buttons
// of the screens count as rated through RateButtonPressed.
//
// The dialog is the scene service platform::RatingDialog; without one no prompt is shown
// (logged).
class RateManager : public GameComponent, public RatePrompt {
 public:
  static constexpr int kNeverAgain = 999999;
  static constexpr const char* kNextTargetKey = "NextRatePopupTarget";
  static constexpr const char* kStartCountKey = "GameStartCount";
  static constexpr const char* kRateButtonText = "Rate app";
  static constexpr const char* kLaterButtonText = "Later";
  static constexpr const char* kDeclineButtonText = "No, thanks";

  explicit RateManager(const GameContext& context);

  std::string header;
  std::string text;
  int nextTryInterval = 3;

  // "market://details?id=" and the application identifier.
  static std::string RateLink();

  int NextRatePopupTarget() const;
  void SetNextRatePopupTarget(int value);

  // Once per start, after the start has been counted.
  void TryOpeningRatePopup() override;
  void onRatePopUpClose(platform::RateDialogResult result);
  // The player opened the store's rating page from a screen: never ask again.
  void RateButtonPressed();
  // A screen's rate button: the store's rating page through the rating dialog, then
  // RateButtonPressed().
  void OpenRatePage();

 private:
  // Lets a dialog answered after this component is gone find it gone.
  std::shared_ptr<RateManager*> m_self = std::make_shared<RateManager*>(this);
};

}  // namespace brikora
