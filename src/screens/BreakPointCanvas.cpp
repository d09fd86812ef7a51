/*
 * Runs the celebration screen from Show to the OK click that sends the player back to docking.
 * Show starts the fade, the confetti and the button lock; FixedUpdate runs the lock down, and
 * OKButton_Click does nothing until it has ended.
 */
#include "screens/BreakPointCanvas.h"

#include <string>

#include "core/GameManager.h"
#include "economy/GemManager.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "levelmode/PlayerManager.h"
#include "screens/FadeControl.h"
#include "screens/ScreenConfetti.h"
#include "services/SoundManager.h"

namespace brikora {

void BreakPointCanvas::Start() { HideNow(); }

void BreakPointCanvas::FixedUpdate() {
  const bool wasLocked = buttonLock > 0.0F;
  buttonLock -= GetScene().GetTime().FixedDeltaTime();
  // True only on the step that crosses zero, so the line is logged once per lock.
  if (wasLocked && buttonLock <= 0.0F && m_waiting) {
    GetScene().GetLog().Info("BreakPointCanvas: OK takes clicks");
  }
}

void BreakPointCanvas::Show() {
  // Activation comes first because routines end with an inactive object, and ShowWithDelay starts
  // one.
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeSeconds);
  ShowWithDelay(kShowDelay);
  buttonLock = kButtonLockSeconds;
  m_waiting = true;
  if (titleText != nullptr) titleText->SetText("Level " + std::to_string(Context().game->Score()));
  Context().gems->Gem_Collected();
  if (konfetiParticle != nullptr) konfetiParticle->Play();
}

void BreakPointCanvas::Hide() {
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
  if (konfetiParticle != nullptr) konfetiParticle->Stop();
  BaseCanvas::Hide();
}

void BreakPointCanvas::OKButton_Click() {
  if (buttonLock > 0.0F || !m_waiting) return;
  // Cleared before Hide, since the object stays active for another second while the screen leaves.
  m_waiting = false;
  Context().sound->Play_Sound("butonClick", kClickVolume);
  Hide();
  if (PlayerManager* player = Context().game->activePlayerManager) {
    player->playerStatus = PlayerStatus::Docking;
  }
}

}  // namespace brikora
