/*
 * Maps screen names to the BaseCanvas references and shows or hides the screens through them. Slot
 * does the lookup, and FindCanvas adds a warning for unknown names. The immediate calls act at
 * once, while the delayed ones start routines on this manager that act when their wait is over.
 */
#include "screens/CanvasManager.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "screens/BaseCanvas.h"

namespace brikora {

BaseCanvas** CanvasManager::Slot(std::string_view canvasName) {
  // Must stay in the order of kCanvasNames, since the index of the matching name picks the slot.
  // "PauseCanvas" is name 3 and so returns &PauseCanvas.
  const std::array<BaseCanvas**, kCanvasNames.size()> slots = {
      &HomeCanvas,      &GameOverCanvas, &InGameCanvas, &PauseCanvas,       &OptionsCanvas,    &GiftCanvas,
      &MoreGamesCanvas, &ShopCanvas,     &ModesCanvas,  &UnlockLevelCanvas, &BreakPointCanvas, &IdleCanvas};
  for (std::size_t i = 0; i < kCanvasNames.size(); ++i) {
    if (kCanvasNames[i] == canvasName) return slots[i];
  }
  return nullptr;
}

BaseCanvas* CanvasManager::FindCanvas(std::string_view canvasName) {
  BaseCanvas** slot = Slot(canvasName);
  if (slot == nullptr) {
    GetScene().GetLog().Warnf("No screen is named \"{}\"", canvasName);
    return nullptr;
  }
  return *slot;
}

bool CanvasManager::HasCanvas(std::string_view canvasName) {
  // Uses Slot rather than FindCanvas, so asking about an unknown name logs nothing.
  BaseCanvas** slot = Slot(canvasName);
  return slot != nullptr && *slot != nullptr;
}

void CanvasManager::ShowCanvas(std::string_view canvasName) {
  BaseCanvas* canvas = FindCanvas(canvasName);
  // A screen still moving out counts as showing, so this call is ignored for it;
  // ShowCanvasWhenReady waits instead.
  if (canvas != nullptr && !canvas->IsShowing()) canvas->Show();
}

void CanvasManager::ShowCanvas(std::string_view canvasName, float delay) {
  StartCoroutine(ShowCanvasRoutine(std::string(canvasName), delay));
}

void CanvasManager::HideCanvas(std::string_view canvasName) {
  BaseCanvas* canvas = FindCanvas(canvasName);
  if (canvas != nullptr && canvas->IsShowing()) canvas->Hide();
}

void CanvasManager::HideCanvas(std::string_view canvasName, float delay) {
  StartCoroutine(HideCanvasRoutine(std::string(canvasName), delay));
}

void CanvasManager::ShowCanvasWhenReady(std::string_view canvasName, float delay) {
  GetScene().GetLog().Info(canvasName);
  // The screen is looked up now, before the delay, so the routine keeps this one even if the
  // reference is changed later.
  BaseCanvas* canvas = FindCanvas(canvasName);
  if (canvas == nullptr) return;
  StartCoroutine(ShowWhenReadyLoop(canvas, delay));
}

engine::Routine CanvasManager::ShowWhenReadyLoop(BaseCanvas* canvas, float delay) {
  // Checked again because this routine is public and can be started without going through
  // ShowCanvasWhenReady.
  if (canvas == nullptr) co_return;
  co_await engine::WaitForSeconds{delay};
  while (canvas->IsShowing()) co_await engine::WaitForNextFrame{};
  canvas->Show();
}

// The name is copied: the caller's text may be gone when the routine resumes.
engine::Routine CanvasManager::ShowCanvasRoutine(std::string canvasName, float delay) {
  co_await engine::WaitForSeconds{delay};
  // The lookup and the showing test both happen after the wait, so they see the state at that
  // moment.
  ShowCanvas(canvasName);
}

engine::Routine CanvasManager::HideCanvasRoutine(std::string canvasName, float delay) {
  co_await engine::WaitForSeconds{delay};
  // Calls Hide without testing IsShowing, unlike the immediate HideCanvas.
  if (BaseCanvas* canvas = FindCanvas(canvasName)) canvas->Hide();
}

}  // namespace brikora
