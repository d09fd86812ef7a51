#pragma once

#include <vector>

#include "engine/ui/Sprite.h"
#include "screens/BaseCanvas.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Scrollbar;
class Text;
}  // namespace engine::ui

namespace brikora {

class FadeControl;

// The throw-ball mode's choice: the endless game, or a numbered level from a grid of buttons.
// A completed level is green, an unlocked one blue, the first locked one orange while a rewarded
// video is ready (a press offers to unlock it with the video), every other locked one gray and
// not pressable.
//
// Child i of levelsPanelRect is the button of level i + 1, with the children "LockIcon",
// "UnlockIcon", "CompletedIcon" and "Text".
class GameModesCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  // How often the screen looks whether the unlock offer must be drawn anew.
  static constexpr double kButtonCheckPeriod = 0.5;
  static constexpr const char* kButtonCheckCall = "GameModesCanvas.ButtonCheck";
  static constexpr float kStartGameDelay = 0.55F;
  static constexpr float kClickVolume = 0.25F;
  // The backdrop's fades: 2/45 of its opacity a frame.
  static constexpr float kFadeSeconds = 0.5F;

  // A level button's look, in the order the states are tested.
  enum class LevelLook { Completed, Unlocked, Offer, Locked };

  FadeControl* darkPanelFade = nullptr;
  engine::GameObject* levelsPanelRect = nullptr;
  engine::ui::Sprite greenButtonImage;
  engine::ui::Sprite blueButtonImage;
  engine::ui::Sprite grayButtonImage;
  engine::ui::Sprite orangeButtonImage;
  engine::ui::Scrollbar* levelsPanelScrollBar = nullptr;
  engine::ui::Text* levelProgressText = nullptr;
  engine::ui::Text* bestScoreText = nullptr;
  // A level is offered for unlocking in the present drawing of the grid.
  bool isUnlockAvailable = false;

  // The grid scrolled to its top, hidden.
  void Start() override;
  // Activates, fades the backdrop in, moves in and draws the grid and the best score; the unlock
  // check runs every 0.5 s while the screen is showing, the first time at once.
  void Show() override;
  // Draws the progress text and every level button anew.
  void PrepareLevels();
  // Draws the grid anew when a video has become ready, or gone, since the last drawing: the
  // offer follows the video.
  void ButtonCheck();
  // Plays the level (isPlay), or offers to unlock it with a video.
  void LevelButton_Click(int level, bool isPlay);
  void EndlessPlayButton_Click();
  void CloseButton_Click();
  // The back key: back to the home screen while the screen is open and nothing lies over it;
  // true when it took the key.
  bool BackKey();

  // The look the grid gives each level, level 1 first, as the next PrepareLevels draws it.
  std::vector<LevelLook> LevelLooks() const;

 private:
  void Leave();
  void DrawButton(engine::GameObject& button, int level, LevelLook look);
  bool VideoReady() const;
  // The chosen game (0 the endless one); a saved game is continued only when it is that choice.
  void StartChosenGame(int level);

  // Whether a video was ready when the grid was last drawn.
  bool m_drawnWithVideo = false;
  // Shown and not yet left.
  bool m_open = false;
};

}  // namespace brikora
