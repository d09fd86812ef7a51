#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "core/GameLinks.h"
#include "engine/time/Routine.h"
#include "engine/ui/Sprite.h"
#include "screens/BaseCanvas.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
class Toast;
}  // namespace engine::ui

namespace brikora {

class FadeControl;
class ScreenConfetti;

// The end of a throw-ball game. The endless panel shows the score and the best score (the
// new-record badge and confetti when the score reaches it, a tie included) and offers the revive
// once, at the first game over of a game, while a rewarded video is ready; the level panel shows
// the level as "007" and "Completed" or "Failed". Replay-next plays the same level again, or the
// next one after a completed level (none after the last); back goes home and clears the field;
// share puts the score on the clipboard with a picture of the screen. Hidden from its first frame.
class GameOverCanvas : public BaseCanvas, public GameOverScreen {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kClickVolume = 0.25F;
  static constexpr float kShowDelay = 0.1F;
  // The common fade of the backdrop, 2/45 of the way a frame.
  static constexpr float kFadeSeconds = 0.5F;
  static constexpr float kReplayDelay = 0.5F;
  static constexpr float kHomeDelay = 0.2F;
  static constexpr float kAdCheckPeriod = 0.5F;
  // Seconds after opening by which the window has moved in (logged, for the window tests).
  static constexpr float kSettledSeconds = 1.0F;
  static constexpr glm::vec4 kGreen{120.0F / 255.0F, 220.0F / 255.0F, 0.0F, 1.0F};
  static constexpr glm::vec4 kRed{181.0F / 255.0F, 44.0F / 255.0F, 44.0F / 255.0F, 1.0F};
  static constexpr std::string_view kShareTemplate = "I got {0} points in {2}, can you do better? {1}";

  FadeControl* darkPanelFade = nullptr;
  ScreenConfetti* konfetiParticle = nullptr;
  engine::GameObject* newRecordObject = nullptr;
  engine::GameObject* medalGoldObject = nullptr;
  engine::GameObject* medalSilverObject = nullptr;
  engine::GameObject* medalBronzeObject = nullptr;
  engine::ui::Text* titleText = nullptr;
  engine::ui::Text* scoreText = nullptr;
  engine::ui::Text* bestScoreText = nullptr;
  engine::ui::Button* reviveButton = nullptr;
  engine::ui::Button* replayNextButton = nullptr;
  engine::ui::Image* replayNextButtonImage = nullptr;
  engine::ui::Sprite replayIcon;
  engine::ui::Sprite nextIcon;
  engine::ui::Toast* toast = nullptr;

  bool isFirstTour = true;
  float buttonLock = 0.0F;
  int lastPlayedLevelID = 0;
  int lastPlayedScore = 0;
  int lastPlayedLevelScore = 0;
  // The level replay-next starts: the same one, or the next after a completed level.
  int nextLevelID = 0;

  // GameOverScreen.
  void SetFirstTour(bool value) override { isFirstTour = value; }

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void Show(bool firstTour);
  void Show() override;
  void Hide() override;

  void ReplayNextButton_Click();
  void ExtraLifeButton_Click();
  void ShareButton_Click();
  void BackButton_Click();

  // The toast of a shared picture: the words copied, the file's name and its folder (the
  // home folder as "~", a long one cut at its start) on three short lines.
  static std::string PictureToast(const std::string& path);
  static constexpr std::size_t kToastFolderChars = 34;
  // The share's words for a score.
  static std::string ShareText(int score, std::string_view link);
  // The revive is offered: a first game over of an endless game with its field kept to continue.
  bool ReviveOffered() const { return m_reviveOffered; }

 private:
  void ShowEndlessPanel();
  void ShowLevelPanel();
  void SetStatus(std::string_view text, const glm::vec4& colour);
  void ShowReplayNext(bool next, bool clickable);
  void HideBadges();
  // The window holds the revive button's band only while the button is there: without it the
  // window is shorter by that band, so the buttons below close up under the status line.
  void FitWindow(bool withRevive);
  // Also once hidden: a second press while the screen leaves would start a second game.
  bool Locked() const { return buttonLock > 0.0F || !m_open; }
  void Click();
  engine::Routine ShareRoutine(std::string text);

  bool m_open = false;
  float m_sinceShow = 0.0F;
  bool m_reviveOffered = false;
  float m_adCheck = 0.0F;
  float m_windowHeight = -1.0F;  // the window's height with the revive band, once read
};

}  // namespace brikora
