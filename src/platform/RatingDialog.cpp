#include "platform/RatingDialog.h"

#include <utility>

#include "engine/log/Log.h"
#include "platform/UrlOpener.h"

namespace platform {

void DesktopRatingDialog::Show(const RateDialogRequest& request, CloseHandler onClose) {
  m_log.Infof("Rate dialog: \"{}\" \"{}\" [{}] [{}] [{}] -> {}; answered \"{}\"", request.title,
              request.message, request.rateButton, request.laterButton, request.declineButton,
              request.storeLink, request.laterButton);
  if (onClose) onClose(RateDialogResult::REMIND);
}

void DesktopRatingDialog::OpenStoreLink(const std::string& link) { m_opener.Open(link); }

void FakeRatingDialog::Show(const RateDialogRequest& request, CloseHandler onClose) {
  m_shown.push_back(request);
  m_onClose = std::move(onClose);
}

bool FakeRatingDialog::Answer(RateDialogResult result) {
  if (!m_onClose) return false;
  // Taken out first: the handler may show the next dialog.
  CloseHandler handler = std::move(m_onClose);
  m_onClose = nullptr;
  handler(result);
  return true;
}

}  // namespace platform
