/*
 * Offers each back-key press to whatever is open before it counts towards quitting. Update tries
 * CloseOpenDialog, then closeScreen, and the first to return true uses up the press. Only a press
 * nobody takes reads exitTimer: it quits while the timer is positive, otherwise it shows the hint
 * and starts the timer.
 */
#include "screens/AndroidQuit.h"

#include "engine/app/AppControl.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Toast.h"
#include "platform/GameServices.h"
#include "platform/RatingDialog.h"
#include "platform/RewardedVideo.h"

namespace brikora {

void AndroidQuit::Update() {
  exitTimer -= GetScene().GetTime().DeltaTime();
  const auto* input = GetScene().FindService<engine::Input>();
  if (input == nullptr || !input->GetKeyDown(engine::Key::Escape)) return;
  if (CloseOpenDialog()) return;
  if (closeScreen && closeScreen()) return;
  if (exitTimer > 0.0F) {
    if (auto* control = GetScene().FindService<engine::AppControl>()) {
      control->RequestQuit();
    } else {
      GetScene().GetLog().Warn("No application control: the back key cannot quit");
    }
    return;
  }
  if (toast != nullptr) {
    toast->Show(kQuitText);
  } else {
    GetScene().GetLog().Info(kQuitText);
  }
  // A press 1.5 s later finds 0.5 left and quits; one 2.5 s later finds the timer below zero and
  // shows the hint again.
  exitTimer = kExitWindow;
}

bool AndroidQuit::CloseOpenDialog() {
  // A video on screen is the topmost of all: the key is its, as a phone's ad takes it.
  if (auto* video = GetScene().FindService<platform::RewardedVideoProvider>();
      video != nullptr && video->CloseForBackKey()) {
    return true;
  }
  if (auto* dialog = GetScene().FindService<platform::RatingDialog>();
      dialog != nullptr && dialog->IsOpen()) {
    return dialog->Dismiss();
  }
  if (auto* services = GetScene().FindService<platform::GameServices>();
      services != nullptr && services->IsUIOpen()) {
    return services->CloseUI();
  }
  return false;
}

}  // namespace brikora
