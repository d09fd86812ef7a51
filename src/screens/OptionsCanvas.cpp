/*
 * Runs a settings screen whose buttons read and write the sound manager and the game manager
 * directly, so the screen keeps no copy of a setting. A press handler compares the asked state
 * with the present one, changes it if they differ, and repaints all three pairs from the managers.
 * Closing either just hides the screen or, after a forced opening, also starts the home screen's
 * start routine.
 */
#include "screens/OptionsCanvas.h"

#include "core/GameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/FadeControl.h"
#include "screens/HomeCanvas.h"
#include "services/SoundManager.h"

namespace brikora {
void OptionsCanvas::Start() { HideNow(); }

void OptionsCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeSeconds);
  BaseCanvas::Show();
  m_open = true;
  isForceShow = false;
  UpdateModeButtons();
}

// The flag is set after Show(), which clears it; in the other order OK_Click would treat this as a
// normal opening.
void OptionsCanvas::ForceShow() {
  Show();
  isForceShow = true;
}

// Either button may be null or lack an Image; that side is skipped and the other is still painted.
void OptionsCanvas::Paint(engine::ui::Button* onButton, engine::ui::Button* offButton, bool on) const {
  auto paint = [](engine::ui::Button* button, const engine::ui::Sprite& sprite) {
    if (button == nullptr) return;
    if (auto* image = button->GetComponent<engine::ui::Image>()) image->SetSprite(sprite);
  };
  paint(onButton, on ? greenButtonSprite : blueButtonSprite);
  paint(offButton, on ? blueButtonSprite : greenButtonSprite);
}

void OptionsCanvas::UpdateModeButtons() {
  const SoundManager& sound = *Context().sound;
  const bool muted = sound.isMute();
  const bool music = sound.isMusic();
  const bool vibrate = Context().game->IsVibrate();
  Paint(soundsOnButton, soundsOffButton, !muted);
  Paint(musicOnButton, musicOffButton, music);
  Paint(vibrateOnButton, vibrateOffButton, vibrate);
}

void OptionsCanvas::Sound_Click(bool openSounds) {
  SoundManager& sound = *Context().sound;
  // The two flags have opposite senses, so equal values mean a change is due: openSounds true
  // while muted passes, openSounds true while unmuted returns.
  if (openSounds != sound.isMute()) return;
  sound.ToggleMute(false);
  UpdateModeButtons();
  // After the toggle: heard only when the sound is now on.
  PlayClick();
}

void OptionsCanvas::Music_Click(bool openMusic) {
  if (SoundManager& sound = *Context().sound; openMusic != sound.isMusic()) sound.ToggleMusic();
  UpdateModeButtons();
}

void OptionsCanvas::Vibrate_Click(bool isVibrate) {
  GameManager& game = *Context().game;
  if (isVibrate == game.IsVibrate()) return;
  game.SetIsVibrate(isVibrate);
  UpdateModeButtons();
  PlayClick();
}

void OptionsCanvas::OK_Click() {
  m_open = false;
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
  Hide();
  if (!isForceShow) {
    PlayClick();
    return;
  }
  // The routine belongs to the home screen, so it does not depend on this one, which is moving
  // out.
  HomeCanvas& home = *Context().home;
  home.StartCoroutine(home.ForceStart(0.0F), "ForceStart");
}

bool OptionsCanvas::BackKey() {
  // During the move-out the object is still active but m_open is already false, so a second back
  // press is not taken and cannot close twice.
  if (!m_open || !IsShowing()) return false;
  OK_Click();
  return true;
}

void OptionsCanvas::PlayClick() const { Context().sound->Play_Sound("butonClick", kClickVolume); }

}  // namespace brikora
