/*
 * Opens the pause window with its backdrop set at once instead of faded over time, and passes the
 * buttons on to GameManager. Each handler ends in Leave, which hides the window and plays the
 * click.
 */
#include "screens/PauseCanvas.h"

#include "core/GameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "levelmode/PlayerManager.h"
#include "screens/FadeControl.h"
#include "services/SoundManager.h"

namespace brikora {

void PauseCanvas::Start() { HideNow(); }

void PauseCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeNow();
  BaseCanvas::Show();
  // Leaving mid-volley would lose the balls in flight: home only from a docked player.
  const PlayerManager* player = Context().game->activePlayerManager;
  if (homeButton != nullptr) {
    homeButton->SetInteractable(player != nullptr && player->playerStatus == PlayerStatus::Docking);
  }
}

void PauseCanvas::Leave() {
  if (darkPanelFade != nullptr) darkPanelFade->FadeOutNow();
  Hide();
  Context().sound->Play_Sound("butonClick", kClickVolume);
}

// PauseToggle flips the state, so the handlers rely on the game being paused when a button is
// pressed.
void PauseCanvas::Resume_Click() {
  Context().game->PauseToggle();
  Leave();
}

void PauseCanvas::Home_Click() {
  Context().game->PauseToggle();
  Context().game->GameCancel();
  Leave();
}

void PauseCanvas::RePlay_Click() {
  Context().game->PauseToggle();
  Context().game->Replay();
  Leave();
}

}  // namespace brikora
