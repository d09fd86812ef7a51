/*
 * Shows an offer for one locked level and, if accepted, asks the ad service for a rewarded video.
 * Both buttons close the screen; only the unlock button requests the video, and the unlocking
 * itself is not done here.
 */
#include "screens/UnlockLevelCanvas.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "levelmode/LevelManager.h"
#include "screens/FadeControl.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"

namespace brikora {

void UnlockLevelCanvas::Start() { HideNow(); }

void UnlockLevelCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeNow();
  BaseCanvas::Show();
  m_open = true;
  // The level id is read at each opening, so it must be set before Show(); a later change does not
  // reach the text.
  if (levelText != nullptr) levelText->SetText(fmt::format("Level {}", Context().levels->levelToUnlockID));
}

void UnlockLevelCanvas::UnlockButton_Click() {
  Context().sound->Play_Sound("butonClick", kClickVolume);
  GetScene().GetLog().Infof("Unlock: a video for level {}", Context().levels->levelToUnlockID);
  Context().admob->PlayIncentivizedAd(IncentivizedType::UnlockLevel);
  if (darkPanelFade != nullptr) darkPanelFade->FadeOutNow();
  m_open = false;
  Hide();
}

void UnlockLevelCanvas::Close_Click() {
  if (darkPanelFade != nullptr) darkPanelFade->FadeOutNow();
  m_open = false;
  Hide();
  Context().sound->Play_Sound("butonClick", kClickVolume);
}

bool UnlockLevelCanvas::BackKey() {
  // Both ways of closing clear m_open, so a back press during the move-out is left to others.
  if (!m_open || !IsShowing()) return false;
  Close_Click();
  return true;
}

}  // namespace brikora
