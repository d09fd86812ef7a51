/*
 * Runs the title screen on one clock, showTime: Show sets it to zero, Update advances it, and the
 * delayed more-games button, the earn shine and the settled log line all read it. Leaving for a
 * game or the modes screen throws the clock far below zero, which holds those three off while the
 * screen goes. The click handlers share one order: give up if locked, put out the shining buttons,
 * then act. Buttons that depend on outside state are polled in Update, so a change there appears
 * on the next frame.
 */
#include "screens/HomeCanvas.h"

#include <algorithm>
#include <string>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimation.h"
#include "screens/CanvasManager.h"
#include "screens/FadeControl.h"
#include "services/AdmobManager.h"
#include "services/RateManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"

namespace brikora {
namespace {

void SetButtonShown(engine::ui::Button* button, bool shown) {
  if (button != nullptr) button->GetGameObject().SetActive(shown);
}

}  // namespace

// The slot is a pointer to a CanvasManager member, so one test serves every screen; the manager
// itself must exist, as it is dereferenced unchecked.
bool HomeCanvas::HasScreen(BaseCanvas* CanvasManager::*slot) const {
  return *Context().canvases.*slot != nullptr;
}

void HomeCanvas::Start() {
  if (raycaster == nullptr) raycaster = GetComponent<engine::ui::Canvas>();
  // Emptied before Show, which may put the gift button straight back in.
  ShiningButtons.clear();
  Show();
}

void HomeCanvas::Show() {
  GetGameObject().SetActive(true);
  const int highScore = Context().stats->HighScore();
  if (highScoreText != nullptr) {
    highScoreText->SetText(highScore > 0 ? "Best: " + std::to_string(highScore) : std::string());
  }
  // The elements wait out of sight for their move-in rather than standing at rest until it starts.
  for (auto* animation : GetGameObject().GetComponentsInChildren<engine::ui::UiAnimation>()) {
    animation->SnapHidden();
  }
  ShowWithDelay(kShowDelay);
  StartCoroutine(FadePanel(kFadePanelDelay), "FadePanel");
  if (titleParticles != nullptr) titleParticles->Play();
  ShowBuiltButtons();
  if (isGiftReady && isGiftReady()) ShineButton(giftButton, true);
  // Must come before the two updates below, which read it: after a play click it is still near
  // -100, and the earn shine would stay off.
  showTime = 0.0F;
  m_settled = false;
  UpdateMoreGamesButton();
  UpdateEarnButton();
}

void HomeCanvas::Hide() {
  if (earnButtonShineParticle != nullptr) earnButtonShineParticle->SetActive(false);
  BaseCanvas::Hide();
}

void HomeCanvas::OnDisable() { GetScene().GetLog().Info("HomeCanvas: gone"); }

void HomeCanvas::Update() {
  const float dt = GetScene().GetTime().DeltaTime();
  showTime += dt;
  // Runs on below zero without harm, since Locked only tests for a positive value.
  buttonLock -= dt;
  UpdateMoreGamesButton();
  UpdateEarnButton();
  LogWhenSettled();
}

void HomeCanvas::LogWhenSettled() {
  // Also holds the line back while leaving, when showTime is negative.
  if (m_settled || showTime <= kShowDelay) return;
  for (const auto* animation : GetGameObject().GetComponentsInChildren<engine::ui::UiAnimation>()) {
    if (animation->GetState() != engine::ui::UiAnimation::State::Shown) return;
  }
  m_settled = true;
  GetScene().GetLog().Info("HomeCanvas: settled");
}

void HomeCanvas::ShowBuiltButtons() {
  SetButtonShown(giftButton, HasScreen(&CanvasManager::GiftCanvas));
  SetButtonShown(shopButton, HasScreen(&CanvasManager::ShopCanvas));
}

void HomeCanvas::UpdateMoreGamesButton() {
  if (moreGamesButton == nullptr) return;
  // The parent is switched so that whatever surrounds the button goes with it; a button without a
  // parent is switched itself.
  engine::GameObject* holder = moreGamesButton->GetGameObject().Parent();
  if (holder == nullptr) holder = &moreGamesButton->GetGameObject();
  const bool touchable = raycaster == nullptr || raycaster->RaycastEnabled();
  const bool shown = showTime > kMoreGamesDelay && Context().data->IsMoreGamesDataReady && touchable &&
                     HasScreen(&CanvasManager::MoreGamesCanvas);
  if (shown) {
    holder->SetActive(true);
    moreGamesButton->SetEnabled(true);
  } else if (holder->ActiveSelf()) {
    holder->SetActive(false);
  }
}

// Writes only on a difference, so calling it every frame is cheap. At showTime -99.9 with a video
// ready, the button stays enabled but its shine is off.
void HomeCanvas::UpdateEarnButton() {
  // The button would do nothing without a ready video: grey it instead of leaving a dead control.
  const bool ready = Context().admob->IsIncentivizedAdAvailable();
  if (earnButton != nullptr && earnButton->Interactable() != ready) earnButton->SetInteractable(ready);
  const bool leaving = showTime < 0.0F;
  if (earnButtonShineParticle != nullptr && earnButtonShineParticle->ActiveSelf() != (ready && !leaving)) {
    earnButtonShineParticle->SetActive(ready && !leaving);
  }
}

void HomeCanvas::ShineButton(engine::ui::Button* btn, bool state) {
  if (btn == nullptr) return;
  if (engine::GameObject* shine = btn->GetGameObject().FindChild(kShineChildName)) shine->SetActive(state);
  if (state) {
    // Each button may be listed only once: FadeShiningButtons counts down by index while
    // std::erase removes every copy, so with {a, b, b} its second step would read past the end.
    if (std::find(ShiningButtons.begin(), ShiningButtons.end(), btn) == ShiningButtons.end()) {
      ShiningButtons.push_back(btn);
    }
  } else {
    std::erase(ShiningButtons, btn);
  }
}

void HomeCanvas::FadeShiningButtons() {
  // From the last: ShineButton takes each out of the list.
  for (auto i = ShiningButtons.size(); i > 0; --i) ShineButton(ShiningButtons[i - 1], false);
  ShiningButtons.clear();
}

void HomeCanvas::DefaultButtonClickActions(bool soundActive) {
  if (soundActive) Context().sound->Play_Sound("butonClick", kClickVolume);
  FadeShiningButtons();
}

engine::Routine HomeCanvas::FadePanel(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeSeconds);
}

// Goes through the click handler, so a lock still positive when the wait ends cancels the start.
engine::Routine HomeCanvas::ForceStart(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  PlayButton_Click();
}

void HomeCanvas::PlayButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  // Set before hiding so that the next Update does not switch the earn shine back on after Hide
  // has put it out.
  showTime = kLeavingShowTime;
  Hide();
  if (titleParticles != nullptr) {
    titleParticles->Stop();
    titleParticles->Clear();
  }
  Context().game->StartGame(kStartGameDelay);
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
}

void HomeCanvas::ModesButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  showTime = kLeavingShowTime;
  Hide();
  if (titleParticles != nullptr) {
    titleParticles->Stop();
    titleParticles->Clear();
  }
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
  Context().canvases->ShowCanvasWhenReady("ModesCanvas");
}

// Home is not hidden here and showTime runs on, unlike the play and modes buttons.
void HomeCanvas::OptionsButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  Context().canvases->ShowCanvasWhenReady("OptionsCanvas");
}

void HomeCanvas::GiftButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  Context().canvases->ShowCanvasWhenReady("GiftCanvas");
}

void HomeCanvas::ShopButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(false);
  Context().canvases->ShowCanvasWhenReady("ShopCanvas");
  // Called only after the shop has been asked for; an empty hook is skipped.
  if (initShop) initShop();
}

void HomeCanvas::MoreGamesButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  Context().canvases->ShowCanvasWhenReady("MoreGamesCanvas");
}

void HomeCanvas::RateButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  Context().rate->OpenRatePage();
}

void HomeCanvas::LeaderBoardButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  Context().stats->ShowLeaderBoards();
}

void HomeCanvas::AchievementsButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  Context().stats->ShowAchievements();
}

// Does not check for a ready video itself; UpdateEarnButton greys the button when there is none.
void HomeCanvas::EarnButton_Click() {
  if (Locked()) return;
  DefaultButtonClickActions(true);
  Context().admob->PlayIncentivizedAd(IncentivizedType::EarnCurrency);
}

}  // namespace brikora
