/*
 * Decides at a game start whether to ask for a rating, and moves the stored target according to
 * the answer. TryOpeningRatePopup only compares the start count with the target and shows the
 * dialog. The target is not written until the answer reaches onRatePopUpClose, so a prompt that
 * gets no answer is due again at the next start. Sums on the target saturate, so a large stored
 * value cannot wrap to a negative one and make the prompt due at once.
 */
#include "services/RateManager.h"

#include <limits>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Saturating.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace brikora {
RateManager::RateManager(const GameContext& context)
    : GameComponent(context),
      header(fmt::format("Like {0}?", GameManager::GAME_NAME)),
      text("Please rate to support future updates!") {}

std::string RateManager::RateLink() {
  return fmt::format("market://details?id={0}", GameManager::GAME_IDENTIFIER);
}

// With no target stored the default is nextTryInterval: at 3, the first and second start return
// early and the third opens the dialog.
int RateManager::NextRatePopupTarget() const {
  return Context().data->GetCheckedInt(kNextTargetKey, nextTryInterval, 0, std::numeric_limits<int>::max(),
                                       GetScene().GetLog());
}

void RateManager::SetNextRatePopupTarget(int value) { Context().data->SetInt(kNextTargetKey, value); }

void RateManager::TryOpeningRatePopup() {
  const int startCount = Context().game->GameStartCount();
  if (startCount < NextRatePopupTarget()) return;
  auto* dialog = GetScene().FindService<platform::RatingDialog>();
  if (dialog == nullptr) {
    GetScene().GetLog().Warn("No rating dialog: the rate prompt is skipped");
    return;
  }
  platform::RateDialogRequest request{
      .title = header,
      .message = text,
      .storeLink = RateLink(),
      .rateButton = kRateButtonText,
      .laterButton = kLaterButtonText,
      .declineButton = kDeclineButtonText,
  };
  // The callback holds a weak pointer instead of `this`, because the answer may come after the
  // scene and this manager are destroyed.
  dialog->Show(request, [self = std::weak_ptr<RateManager*>(m_self)](platform::RateDialogResult result) {
    if (auto alive = self.lock()) (*alive)->onRatePopUpClose(result);
  });
}

void RateManager::onRatePopUpClose(platform::RateDialogResult result) {
  engine::Log& log = GetScene().GetLog();
  const int target = NextRatePopupTarget();
  switch (result) {
    case platform::RateDialogResult::DECLINED:
      log.Info("Decline button pressed");
      // The step is added to the old target, not to the start count: from 3 with an interval of 3,
      // declining gives 9 and a reminder gives 6.
      SetNextRatePopupTarget(SaturatingAdd(target, SaturatingAdd(nextTryInterval, nextTryInterval)));
      break;
    case platform::RateDialogResult::REMIND:
      log.Info("Remind button pressed");
      SetNextRatePopupTarget(SaturatingAdd(target, nextTryInterval));
      break;
    default:
      log.Info("Rate button pressed");
      SetNextRatePopupTarget(kNeverAgain);
      break;
  }
}

void RateManager::RateButtonPressed() { SetNextRatePopupTarget(kNeverAgain); }

void RateManager::OpenRatePage() {
  if (auto* dialog = GetScene().FindService<platform::RatingDialog>()) dialog->OpenStoreLink(RateLink());
  RateButtonPressed();
}

}  // namespace brikora
