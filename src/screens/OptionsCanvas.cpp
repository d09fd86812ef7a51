#include "screens/OptionsCanvas.h"

#include "core/GameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/CanvasManager.h"
#include "screens/FadeControl.h"
#include "screens/HomeCanvas.h"
#include "services/SoundManager.h"

namespace brikora {
namespace {

SoundManager* Sound() {
  return GameManager::Current != nullptr ? GameManager::Current->soundManager : nullptr;
}

}  // namespace

void OptionsCanvas::Start() { HideNow(); }

void OptionsCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeSeconds);
  BaseCanvas::Show();
  isForceShow = false;
  UpdateModeButtons();
}

void OptionsCanvas::ForceShow() {
  Show();
  isForceShow = true;
}

void OptionsCanvas::Paint(engine::ui::Button* onButton, engine::ui::Button* offButton, bool on) const {
  auto paint = [](engine::ui::Button* button, const engine::ui::Sprite& sprite) {
    if (button == nullptr) return;
    if (auto* image = button->GetComponent<engine::ui::Image>()) image->SetSprite(sprite);
  };
  paint(onButton, on ? greenButtonSprite : blueButtonSprite);
  paint(offButton, on ? blueButtonSprite : greenButtonSprite);
}

void OptionsCanvas::UpdateModeButtons() {
  const SoundManager* sound = Sound();
  const bool muted = sound != nullptr && sound->isMute();
  const bool music = sound == nullptr || sound->isMusic();
  const bool vibrate = GameManager::Current == nullptr || GameManager::Current->IsVibrate();
  Paint(soundsOnButton, soundsOffButton, !muted);
  Paint(musicOnButton, musicOffButton, music);
  Paint(vibrateOnButton, vibrateOffButton, vibrate);
}

void OptionsCanvas::Sound_Click(bool openSounds) {
  SoundManager* sound = Sound();
  if (sound == nullptr || openSounds != sound->isMute()) return;
  sound->ToggleMute(false);
  UpdateModeButtons();
  // After the toggle: heard only when the sound is now on.
  PlayClick();
}

void OptionsCanvas::Music_Click(bool openMusic) {
  if (SoundManager* sound = Sound(); sound != nullptr && openMusic != sound->isMusic()) sound->ToggleMusic();
  UpdateModeButtons();
}

void OptionsCanvas::Vibrate_Click(bool isVibrate) {
  GameManager* game = GameManager::Current;
  if (game == nullptr || isVibrate == game->IsVibrate()) return;
  game->SetIsVibrate(isVibrate);
  UpdateModeButtons();
  PlayClick();
}

void OptionsCanvas::OK_Click() {
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
  Hide();
  if (!isForceShow) {
    PlayClick();
    return;
  }
  CanvasManager* canvases = GameManager::Current != nullptr ? GameManager::Current->canvasManager : nullptr;
  if (auto* home = canvases != nullptr ? dynamic_cast<HomeCanvas*>(canvases->HomeCanvas) : nullptr) {
    home->StartCoroutine(home->ForceStart(0.0F), "ForceStart");
  }
}

void OptionsCanvas::PlayClick() const {
  if (SoundManager* sound = Sound()) sound->Play_Sound("butonClick", kClickVolume);
}

}  // namespace brikora
