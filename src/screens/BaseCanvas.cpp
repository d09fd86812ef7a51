/*
 * Drives a screen's animation, touch input and active state through the scene's UI service. Show
 * activates the object and calls Open; Hide starts the move-out and leaves the rest to the
 * DeActivate routine. Without a UI service the animation and touch calls are skipped, but objects
 * are still activated and deactivated. Open, Hide and the end of DeActivate catch standard
 * exceptions and log them with the object's name.
 */
#include "screens/BaseCanvas.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace brikora {

void BaseCanvas::Awake() {
  if (!Enabled()) return;
  if (engine::ui::UiSystem* ui = Ui()) {
    ui->SetAnimationSpeed(kAnimationSpeed);
    ui->SetAutoAnimation(false);
  }
  // The desktop window is already opened at 540 x 960, windowed, by the application (there is no
  // landscape scene), so there is nothing to resize here.
}

void BaseCanvas::Show() {
  // Activation comes first because Open leaves the object's active state alone.
  GetGameObject().SetActive(true);
  Open();
}

void BaseCanvas::Open() {
  try {
    SetListedCanvasesTouch(false);
    if (engine::ui::UiSystem* ui = Ui()) {
      ui->SetTouchEnabled(GetGameObject(), true);
      ui->MoveIn(GetGameObject());
    }
  } catch (const std::exception& e) {
    LogFailure("Open", e.what());
  }
}

void BaseCanvas::Hide() {
  try {
    if (engine::ui::UiSystem* ui = Ui()) ui->MoveOut(GetGameObject());
    // The object has to stay active during the delay, both for the move-out to be seen and for
    // this routine to keep running.
    StartCoroutine(DeActivate(kDeactivateDelay), "DeActivate");
  } catch (const std::exception& e) {
    LogFailure("Hide", e.what());
  }
}

void BaseCanvas::HideNow() {
  if (engine::ui::UiSystem* ui = Ui()) ui->MoveOut(GetGameObject());
  GetGameObject().SetActive(false);
}

void BaseCanvas::ShowWithDelay(float seconds) {
  StartCoroutine(ShowWithDelayRoutine(seconds), "ShowWithDelay");
}

void BaseCanvas::HideWithDelay(float seconds) {
  StartCoroutine(HideWithDelayRoutine(seconds), "HideWithDelay");
}

bool BaseCanvas::IsShowing() const { return GetGameObject().ActiveSelf(); }

engine::Routine BaseCanvas::DeActivate(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  co_await engine::WaitForEndOfFrame{};
  try {
    if (engine::ui::UiSystem* ui = Ui()) ui->SetTouchEnabled(GetGameObject(), false);
    if (m_ReactivateCanvasesWhenFinished) SetListedCanvasesTouch(true);
    // Deactivation comes last because it ends the routines this object runs, this one included.
    GetGameObject().SetActive(false);
  } catch (const std::exception& e) {
    LogFailure("DeActivate", e.what());
  }
}

engine::ui::UiSystem* BaseCanvas::Ui() const {
  auto* ui = GetScene().FindService<engine::ui::UiSystem>();
  if (ui == nullptr && !m_warnedNoUi) {
    // Set on the first failed lookup so that later calls do not repeat the warning; mutable
    // because Ui is const.
    m_warnedNoUi = true;
    GetScene().GetLog().Warnf("{}: no UI in the scene, the screen neither animates nor takes touches",
                              GetGameObject().Name());
  }
  return ui;
}

engine::Routine BaseCanvas::ShowWithDelayRoutine(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  Open();
}

engine::Routine BaseCanvas::HideWithDelayRoutine(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // Hide adds its own delay: with this class's Hide, HideWithDelay(2) deactivates the object about
  // 3 s after the call.
  Hide();
}

void BaseCanvas::SetListedCanvasesTouch(bool on) {
  for (engine::ui::Canvas* canvas : m_CanvasesToDeactivated) {
    // Null entries in the list are skipped.
    if (canvas != nullptr) canvas->SetRaycastEnabled(on);
  }
}

void BaseCanvas::LogFailure(const char* step, const char* what) const {
  GetScene().GetLog().Errorf("{}.{}: {}", GetGameObject().Name(), step, what);
}

}  // namespace brikora
