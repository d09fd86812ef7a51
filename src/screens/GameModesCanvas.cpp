/*
 * Draws the level grid and turns its buttons into game starts or unlock offers. Show opens the
 * screen, has PrepareLevels draw the grid and starts a repeating check that redraws it when a
 * video becomes ready or is used up. LevelLooks decides each level's state and DrawButton turns
 * that into a sprite, icons and a click handler. A press on a playable level, or on endless play,
 * leaves the screen and starts the game, while an offer opens the unlock screen on top.
 */
#include "screens/GameModesCanvas.h"

#include <fmt/format.h>

#include "core/GameManager.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "levelmode/LevelManager.h"
#include "screens/CanvasManager.h"
#include "screens/FadeControl.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"

namespace brikora {
namespace {

void SetChildActive(engine::GameObject& button, std::string_view name, bool on) {
  if (engine::GameObject* child = button.FindChild(name)) child->SetActive(on);
}

}  // namespace

void GameModesCanvas::Start() {
  if (levelsPanelScrollBar != nullptr) levelsPanelScrollBar->SetValue(1.0F);
  HideNow();
}

void GameModesCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeSeconds);
  BaseCanvas::Show();
  m_open = true;
  isUnlockAvailable = false;
  PrepareLevels();
  if (bestScoreText != nullptr) bestScoreText->SetText(fmt::format("Best: {}", Context().stats->HighScore()));
  // Calls on this screen end when it is hidden: each showing starts the check again.
  CancelInvoke(kButtonCheckCall);
  // The cancel before this keeps a single check running when Show is called while an earlier one
  // is still active.
  InvokeRepeating([this] { ButtonCheck(); }, 0.0, kButtonCheckPeriod, kButtonCheckCall);
}

bool GameModesCanvas::VideoReady() const { return Context().admob->IsIncentivizedAdAvailable(); }

// Only the first locked level is offered, and only with a video ready. With levels 1 and 2
// completed, 3 open and 4 and 5 locked, the result is Completed, Completed, Unlocked, Offer,
// Locked; without a video level 4 is Locked too.
std::vector<GameModesCanvas::LevelLook> GameModesCanvas::LevelLooks() const {
  LevelManager& levels = *Context().levels;
  const bool videoReady = VideoReady();
  bool offered = false;
  std::vector<LevelLook> looks;
  // A negative count would become a huge unsigned size, hence the lower bound of 0.
  looks.reserve(static_cast<std::size_t>(std::max(levels.levelCount, 0)));
  for (int level = 1; level <= levels.levelCount; ++level) {
    if (levels.GetLevelCompleteStatus(level)) {
      looks.push_back(LevelLook::Completed);
    } else if (levels.GetLevelLockStatus(level)) {
      // A true lock status means the level is open to play.
      looks.push_back(LevelLook::Unlocked);
    } else if (!offered && videoReady) {
      offered = true;
      looks.push_back(LevelLook::Offer);
    } else {
      looks.push_back(LevelLook::Locked);
    }
  }
  return looks;
}

void GameModesCanvas::PrepareLevels() {
  LevelManager& levels = *Context().levels;
  if (levelProgressText != nullptr) {
    levelProgressText->SetText(fmt::format("{0} / {1}", levels.CompletedLevelCount(), levels.levelCount));
  }
  // The flag tells whether this drawing offers a level: a drawing without the offer (the video
  // used up by the unlock itself) lets the check draw it again once the next video is ready.
  isUnlockAvailable = false;
  // Noted before the early return, so that ButtonCheck settles even when there is no panel to
  // draw.
  m_drawnWithVideo = VideoReady();
  if (levelsPanelRect == nullptr) return;
  const std::vector<LevelLook> looks = LevelLooks();
  const std::vector<engine::GameObject*> buttons = levelsPanelRect->Children();
  if (buttons.size() < looks.size()) {
    GetScene().GetLog().Warnf("GameModesCanvas: {} level buttons for {} levels; the rest cannot be played",
                              buttons.size(), looks.size());
  }
  // The order of the panel's children is the level order: child 0 is level 1. Buttons beyond the
  // last level are left untouched.
  for (std::size_t i = 0; i < looks.size() && i < buttons.size(); ++i) {
    DrawButton(*buttons[i], static_cast<int>(i) + 1, looks[i]);
  }
}

void GameModesCanvas::DrawButton(engine::GameObject& object, int level, LevelLook look) {
  auto* button = object.GetComponent<engine::ui::Button>();
  // The same buttons are drawn again and again. Without this a press would also run the handlers
  // of earlier drawings, such as an offer for a level since unlocked.
  if (button != nullptr) button->OnClick().RemoveAllListeners();
  const engine::ui::Sprite* sprite = &grayButtonImage;
  bool lockIcon = false;
  bool unlockIcon = false;
  bool completedIcon = false;
  bool text = false;
  bool clickable = true;
  bool isPlay = true;
  switch (look) {
    case LevelLook::Completed:
      sprite = &greenButtonImage;
      completedIcon = true;
      text = true;
      break;
    case LevelLook::Unlocked:
      sprite = &blueButtonImage;
      text = true;
      break;
    case LevelLook::Offer:
      sprite = &orangeButtonImage;
      unlockIcon = true;
      isPlay = false;
      isUnlockAvailable = true;
      break;
    case LevelLook::Locked:
      lockIcon = true;
      clickable = false;
      break;
  }
  if (auto* image = object.GetComponent<engine::ui::Image>()) image->SetSprite(*sprite);
  SetChildActive(object, "LockIcon", lockIcon);
  SetChildActive(object, "UnlockIcon", unlockIcon);
  SetChildActive(object, "CompletedIcon", completedIcon);
  SetChildActive(object, "Text", text);
  // An object without a Button still gets its picture and icons; only the click needs the
  // component.
  if (button == nullptr) return;
  button->SetInteractable(clickable);
  // The level and isPlay are captured by value, so each button keeps the meaning it was drawn
  // with.
  if (clickable) button->OnClick().AddListener([this, level, isPlay] { LevelButton_Click(level, isPlay); });
}

void GameModesCanvas::ButtonCheck() {
  if (VideoReady() != m_drawnWithVideo) PrepareLevels();
}

void GameModesCanvas::StartChosenGame(int level) {
  // A saved game of another choice would otherwise be continued in place of the one pressed.
  LevelManager& levels = *Context().levels;
  const BallsLevel saved = levels.LastSavedLevel();
  // With a save of level 5, pressing 5 keeps it and pressing 3 clears it.
  if (!saved.isNull && saved.LevelID != level) {
    GetScene().GetLog().Infof("Modes: the saved game of level {} gives way to level {}", saved.LevelID,
                              level);
    levels.ClearLevel(true);
  }
  Context().game->StartGame(kStartGameDelay, GameMode::ThrowBall, level);
}

void GameModesCanvas::Leave() {
  // Cleared at once, so BackKey declines the key from here on, even while the screen is still
  // leaving.
  m_open = false;
  Context().sound->Play_Sound("butonClick", kClickVolume);
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
  Hide();
}

void GameModesCanvas::LevelButton_Click(int level, bool isPlay) {
  // An offer does not call Leave: the grid stays open beneath the unlock screen, and its check
  // goes on. The level is stored before that screen is asked for.
  if (!isPlay) {
    Context().sound->Play_Sound("butonClick", kClickVolume);
    Context().levels->levelToUnlockID = level;
    Context().canvases->ShowCanvasWhenReady("UnlockLevelCanvas");
    return;
  }
  Leave();
  StartChosenGame(level);
}

void GameModesCanvas::EndlessPlayButton_Click() {
  Leave();
  // Level 0 stands for endless play; the grid's levels start at 1, so the two cannot be confused.
  StartChosenGame(0);
}

// Returns true only when the key has closed this screen.
bool GameModesCanvas::BackKey() {
  if (!m_open || !IsShowing()) return false;
  // The unlock offer over the grid takes the key first.
  if (BaseCanvas* unlock = Context().canvases->UnlockLevelCanvas; unlock != nullptr && unlock->IsShowing()) {
    return false;
  }
  CloseButton_Click();
  return true;
}

void GameModesCanvas::CloseButton_Click() {
  Leave();
  // Home is asked for only after Leave has begun hiding this screen.
  Context().canvases->ShowCanvasWhenReady("HomeCanvas");
}

}  // namespace brikora
