#pragma once

#include <array>
#include <string_view>

#include "core/GameLinks.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace brikora {

class BaseCanvas;

// The screens by name. Each reference's name is the screen's name for the by-name operations
// (the game-modes screen is "ModesCanvas"). The references are set by the scene builder; an
// empty one makes every operation on its name do nothing. A name that matches no reference is
// logged and ignored.
class CanvasManager : public engine::Component, public ScreenShower {
 public:
  BaseCanvas* HomeCanvas = nullptr;
  BaseCanvas* GameOverCanvas = nullptr;
  BaseCanvas* InGameCanvas = nullptr;
  BaseCanvas* PauseCanvas = nullptr;
  BaseCanvas* OptionsCanvas = nullptr;
  BaseCanvas* GiftCanvas = nullptr;
  BaseCanvas* MoreGamesCanvas = nullptr;
  BaseCanvas* ShopCanvas = nullptr;
  BaseCanvas* ModesCanvas = nullptr;
  BaseCanvas* UnlockLevelCanvas = nullptr;
  BaseCanvas* BreakPointCanvas = nullptr;
  BaseCanvas* IdleCanvas = nullptr;

  static constexpr std::array<std::string_view, 12> kCanvasNames = {
      "HomeCanvas",    "GameOverCanvas",    "InGameCanvas",     "PauseCanvas",
      "OptionsCanvas", "GiftCanvas",        "MoreGamesCanvas",  "ShopCanvas",
      "ModesCanvas",   "UnlockLevelCanvas", "BreakPointCanvas", "IdleCanvas"};

  // Shows the named screen unless it is showing (or leaving).
  void ShowCanvas(std::string_view canvasName);
  // After `delay` seconds of game time, looks the screen up and shows it as above.
  void ShowCanvas(std::string_view canvasName, float delay);
  // Hides the named screen if it is showing.
  void HideCanvas(std::string_view canvasName) override;
  bool HasCanvas(std::string_view canvasName) override;
  // After `delay` seconds of game time, looks the screen up and hides it, showing or not.
  void HideCanvas(std::string_view canvasName, float delay);
  // Writes the name to the debug log and shows the screen as soon as it is hidden: after `delay`
  // seconds, on the first frame its object is inactive. A screen still leaving is shown again
  // once it has gone; one that is showing, once it is next hidden.
  void ShowCanvasWhenReady(std::string_view canvasName, float delay = 0.0F) override;
  // The wait of ShowCanvasWhenReady, on this manager (it outlives the screens it waits for).
  engine::Routine ShowWhenReadyLoop(BaseCanvas* canvas, float delay);

  // The reference slot of a name, or null for a name that is no screen's.
  BaseCanvas** Slot(std::string_view canvasName);
  // The screen of that name; null (logged) for an unknown name, null for an empty reference.
  BaseCanvas* FindCanvas(std::string_view canvasName);

 private:
  engine::Routine ShowCanvasRoutine(std::string canvasName, float delay);
  engine::Routine HideCanvasRoutine(std::string canvasName, float delay);
};

}  // namespace brikora
