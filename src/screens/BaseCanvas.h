#pragma once

#include <vector>

#include "core/GameContext.h"
#include "engine/time/Routine.h"

namespace engine::ui {
class Canvas;
class UiSystem;
}  // namespace engine::ui

namespace brikora {

// The base of every screen. A screen is showing exactly when its object is active; nothing else
// records the state. Showing plays the move-in of the object's animated elements, hiding plays
// their move-out and deactivates the object 1 s of game time later (the screen is "leaving"
// meanwhile and still counts as showing).
//
// While a screen is open, the canvases listed in m_CanvasesToDeactivated take no touches.
// Routines a screen starts on itself end when its object is deactivated.
class BaseCanvas : public GameComponent {
 public:
  explicit BaseCanvas(const GameContext& context) : GameComponent(context) {}

  static constexpr float kAnimationSpeed = 4.0F;
  static constexpr float kDeactivateDelay = 1.0F;

  // Canvases whose touch input is off while this screen is open; may be empty.
  std::vector<engine::ui::Canvas*> m_CanvasesToDeactivated;
  // Whether those canvases get their touch input back once this screen has finished hiding.
  bool m_ReactivateCanvasesWhenFinished = true;

  // When enabled: sets the global UI animation speed to 4 and turns automatic animation off, so
  // screens animate only when told to.
  void Awake() override;

  // Activates the screen's object, then Open().
  virtual void Show();
  // Switches the listed canvases' touch off and the screen's own on, then plays the move-in.
  // Does not activate the object. A failure is logged and skips the steps after it.
  void Open();
  // Plays the move-out and deactivates the object after 1 s (see DeActivate).
  virtual void Hide();
  // Plays the move-out and deactivates the object at once; the listed canvases keep their touch
  // input off.
  void HideNow();
  // Waits `seconds` of game time, then Open(); for screens that activate their own object.
  void ShowWithDelay(float seconds);
  // Waits `seconds` of game time, then Hide().
  void HideWithDelay(float seconds);
  // The screen's object is active (showing, or leaving).
  bool IsShowing() const;

 protected:
  // Waits `seconds` and the end of that frame, switches the screen's touch off, gives the listed
  // canvases theirs back (when m_ReactivateCanvasesWhenFinished) and deactivates the object.
  engine::Routine DeActivate(float seconds);

  // The scene's UI service, or null (logged once) when the scene has none.
  engine::ui::UiSystem* Ui() const;

 private:
  engine::Routine ShowWithDelayRoutine(float seconds);
  engine::Routine HideWithDelayRoutine(float seconds);
  void SetListedCanvasesTouch(bool on);
  void LogFailure(const char* step, const char* what) const;

  mutable bool m_warnedNoUi = false;
};

}  // namespace brikora
