/*
 * Shows a rate prompt as a panel of the game's own UI and reports how it was closed. Show fills in
 * the texts and stores the link and the handler; a button click or Dismiss then ends in Answer,
 * which hides the panel, opens the link if the answer is RATED and calls the handler. The fake at
 * the end runs the same cycle without a panel, with its stored handler standing for an open
 * dialog.
 */
#include "platform/RatingDialog.h"

#include <utility>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/DesktopPanel.h"
#include "platform/UrlOpener.h"

namespace platform {
namespace {

// Over every screen of the game; its backdrop keeps touches off what lies beneath.
constexpr DesktopPanel::Frame kRateDialogFrame{"RateDialog", 800, "#05031AC0", "480 470", ""};
// The texts are left empty because Show sets them from each request. It finds the objects by path,
// so a name changed here must change there too.
constexpr const char* kRateDialogBody = R"(
    <Object name="Message" anchor="stretchTop" pos="0 -70" size="-30 80">
      <Text size="20" color="#E4E8FF" text=""/>
    </Object>
    <Object name="RateAppButton" anchor="top" pos="0 -160" size="320 76">
      <Image sprite="greenButton"/>
      <Button transition="sprite" pressedSprite="greenButtonPressed"/>
      <Object name="Text" anchor="stretch" pos="0 3"><Text size="30" color="#FFFFFF" outline="2" text="" raycast="false"/></Object>
    </Object>
    <Object name="LaterButton" anchor="top" pos="0 -250" size="320 66">
      <Image sprite="blueButton"/>
      <Button transition="sprite" pressedSprite="blueButtonPressed"/>
      <Object name="Text" anchor="stretch" pos="0 3"><Text size="26" color="#FFFFFF" outline="1" text="" raycast="false"/></Object>
    </Object>
    <Object name="NoThanksButton" anchor="top" pos="0 -330" size="320 66">
      <Image sprite="greyButton"/>
      <Button transition="sprite" pressedSprite="greyButtonPressed"/>
      <Object name="Text" anchor="stretch" pos="0 3"><Text size="26" color="#FFFFFF" outline="1" text="" raycast="false"/></Object>
    </Object>)";

void SetText(engine::ui::Text* text, const std::string& value) {
  if (text != nullptr) text->SetText(value);
}

}  // namespace

// The opener is held by reference and used when an answer comes, so it must outlive the dialog.
DesktopRatingDialog::DesktopRatingDialog(engine::Scene& scene, UrlOpener& opener)
    : m_log(scene.GetLog()),
      m_opener(opener),
      m_panel(std::make_unique<DesktopPanel>(scene, DesktopPanel::Layout(kRateDialogFrame, kRateDialogBody),
                                             kObjectName)) {}

DesktopRatingDialog::~DesktopRatingDialog() = default;

void DesktopRatingDialog::Show(const RateDialogRequest& request, CloseHandler onClose) {
  // Wired once for the panel's life; otherwise listeners would pile up with each prompt.
  if (!m_wired) {
    m_wired = true;
    const std::pair<const char*, RateDialogResult> buttons[] = {
        {"Window/RateAppButton", RateDialogResult::RATED},
        {"Window/LaterButton", RateDialogResult::REMIND},
        {"Window/NoThanksButton", RateDialogResult::DECLINED}};
    for (const auto& [path, result] : buttons) {
      if (engine::ui::Button* button = m_panel->ButtonAt(path)) {
        // The capture makes its own copy of result, because before C++20 a lambda can't capture a
        // structured binding directly.
        button->OnClick().AddListener([this, result = result] { Answer(result); });
      }
    }
  }
  if (IsOpen()) m_log.Info("Rate dialog: asked for again while open; the newer prompt takes its place");
  m_log.Infof("Rate dialog: \"{}\"", request.title);
  SetText(m_panel->TextAt("Window/Header/Title"), request.title);
  SetText(m_panel->TextAt("Window/Message"), request.message);
  SetText(m_panel->TextAt("Window/RateAppButton/Text"), request.rateButton);
  SetText(m_panel->TextAt("Window/LaterButton/Text"), request.laterButton);
  SetText(m_panel->TextAt("Window/NoThanksButton/Text"), request.declineButton);
  m_storeLink = request.storeLink;
  m_onClose = std::move(onClose);
  m_panel->Show();
}

bool DesktopRatingDialog::IsOpen() const { return m_panel->IsOpen(); }

bool DesktopRatingDialog::Dismiss() {
  if (!IsOpen()) return false;
  Answer(RateDialogResult::CLOSED);
  return true;
}

void DesktopRatingDialog::Answer(RateDialogResult result) {
  // Lets a prompt be answered once: a click that arrives after the panel was hidden does nothing.
  if (!IsOpen()) return;
  m_panel->Hide();
  if (result == RateDialogResult::RATED) OpenStoreLink(m_storeLink);
  // Taken out first: the handler may show the next prompt.
  CloseHandler handler = std::move(m_onClose);
  // A moved-from std::function may still hold something, so it is emptied by hand. Doing this
  // after the call would wipe the handler of a prompt the call had just shown.
  m_onClose = nullptr;
  if (handler) handler(result);
}

void DesktopRatingDialog::OpenStoreLink(const std::string& link) { m_opener.Open(link); }

// A request with an empty handler is recorded but leaves the fake closed, as IsOpen looks at the
// handler alone.
void FakeRatingDialog::Show(const RateDialogRequest& request, CloseHandler onClose) {
  m_shown.push_back(request);
  m_onClose = std::move(onClose);
}

bool FakeRatingDialog::Answer(RateDialogResult result) {
  if (!m_onClose) return false;
  // Taken out first: the handler may show the next dialog.
  CloseHandler handler = std::move(m_onClose);
  // Cleared before the call, so IsOpen is already false when the handler starts.
  m_onClose = nullptr;
  handler(result);
  return true;
}

}  // namespace platform
