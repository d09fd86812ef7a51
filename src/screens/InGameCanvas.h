#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "core/GameEvents.h"
#include "core/GameLinks.h"
#include "engine/ui/Sprite.h"
#include "screens/BaseCanvas.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace engine::ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine::ui

namespace brikora {

// The HUD's own colours: the bottom menu's tabs and labels, a bought row's damage text, and the
// booster time while idle or running.
struct HudColours {
  glm::vec4 tab{80.0F / 255.0F, 80.0F / 255.0F, 80.0F / 255.0F, 1.0F};
  glm::vec4 selectedTab{137.0F / 255.0F, 139.0F / 255.0F, 139.0F / 255.0F, 1.0F};
  glm::vec4 label{183.0F / 255.0F, 183.0F / 255.0F, 183.0F / 255.0F, 1.0F};
  glm::vec4 selectedLabel{1.0F, 1.0F, 1.0F, 1.0F};
  glm::vec4 ownedDamage{245.0F / 255.0F, 245.0F / 255.0F, 245.0F / 255.0F, 1.0F};
  glm::vec4 boosterIdle{183.0F / 255.0F, 183.0F / 255.0F, 183.0F / 255.0F, 1.0F};
  glm::vec4 boosterRunning{245.0F / 255.0F, 245.0F / 255.0F, 245.0F / 255.0F, 1.0F};
};

// The screen shown while the brick field is played: bank, money to collect, level and its
// progress, and the bottom menu (Balls, Boosters, Leaders, Settings). It shows the models and
// forwards presses: the texts, the rows, the progress bar and the Boosters hint follow the
// models' change events (GameEvents), read after each frame; the boosters panel counts down
// every second. The scene builder sets the references below from the screen's layout.
class InGameCanvas : public BaseCanvas, public ThrowBallControls {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr const char* kBoosterPanelKey = "IsBoosterButtonGreened";
  static constexpr const char* kBoostersCall = "InGameCanvas.UpdateBoostersPanel";
  // The throw-ball hint has been seen: by a first throw or its OK button.
  static constexpr const char* kTutorialSeenKey = "ThrowBallTutorialSeen";
  static constexpr const char* kTutorialMessage = "Drag down and let go to throw";
  static constexpr int kBallsTab = 1;
  static constexpr int kBoostersTab = 2;
  static constexpr int kLeadersTab = 3;
  static constexpr int kSettingsTab = 4;

  // The green channel above 1 is what the badge has always had.
  static constexpr glm::vec4 kOwnedBadgeColor{1.0F, 1.0431373F, 1.0F, 1.0F};
  // Set by the scene from the game's colours.
  HudColours colours;

  engine::ui::Text* collectibleMoneyText = nullptr;
  engine::ui::Text* bankMoneyText = nullptr;
  engine::ui::Text* currentLevelText = nullptr;
  engine::ui::Slider* levelSlider = nullptr;
  engine::ui::Button* ballsButton = nullptr;
  engine::ui::Button* boostersButton = nullptr;
  engine::ui::Button* leadersButton = nullptr;
  engine::ui::Button* settingsButton = nullptr;
  engine::ui::Text* ballsButtonText = nullptr;
  engine::ui::Text* boostersButtonText = nullptr;
  engine::ui::Text* leadersButtonText = nullptr;
  engine::ui::Text* settingsButtonText = nullptr;
  engine::GameObject* ballsPanel = nullptr;
  engine::GameObject* boostersPanel = nullptr;
  engine::GameObject* settingsPanel = nullptr;
  engine::ui::Button* collectButton = nullptr;
  engine::ui::Button* soundButton = nullptr;
  engine::ui::Button* tapDamageMultiplierButton = nullptr;
  engine::ui::Button* revenueX2MultiplierButton = nullptr;
  engine::ui::Sprite greenButtonSprite;
  engine::ui::Sprite redButtonSprite;
  engine::ui::Sprite orangeButtonSprite;
  // The throw-ball mode's controls.
  engine::ui::Text* scoreText = nullptr;
  engine::ui::Button* pauseButton = nullptr;
  engine::GameObject* tutorialText = nullptr;
  engine::GameObject* tutorialOKButton = nullptr;
  engine::GameObject* tapImageTutorial = nullptr;
  engine::GameObject* moveImageTutorial = nullptr;
  engine::ui::Button* fastForwardButton = nullptr;

  // Found on the first frame.
  engine::ui::Text* collectButtonText = nullptr;
  engine::ui::Text* soundButtonText = nullptr;
  engine::ui::Text* tapDamageMultiplierButtonText = nullptr;
  engine::ui::Text* revenueX2MultiplierButtonText = nullptr;
  engine::ui::Text* tapDamageMultiplierTimeText = nullptr;
  engine::ui::Text* revenueX2MultiplierTimeText = nullptr;
  std::vector<engine::GameObject*> BallsItemList;
  std::vector<engine::ui::Button*> ballsItemButtonList;
  std::vector<engine::ui::Text*> ballsItemButtonTextList;
  std::vector<engine::ui::Text*> ballsItemDamageTextList;
  std::vector<engine::ui::Image*> ballsBadgeImageList;

  bool IsBoosterPanelOpenned() const;
  void SetIsBoosterPanelOpenned(bool value);

  void Start() override;
  void OnDestroy() override;
  void Show() override;
  // Ends the hint at the player's first throw.
  void Update() override;

  void UpdateBallsPanel();
  void UpdateCollectButton();
  // Sets the level's progress bar from WallManager::LevelProgressPercentage().
  void UpdateLevelPertentage();
  void UpdateBoostersPanel(bool isForce = false);
  // Colours the Boosters tab's label: the brick field's hint from level 5 on. The next tab
  // switch gives it the usual colour back.
  void SetBoostersButtonTextColor(const glm::vec4& colour);
  // The level and money texts, while a game is played.
  void DelayedUpdate();

  void BottomMenuButton_Click(int buttonID, bool isNoSound = false);
  void BallsUpgradeButton_Click(int ballID);
  void BoostersButton_Click(int buttonID);
  void CollectButton_CLick();
  void SoundToggle_Click();
  void RateButton_Click();
  void PauseButton_Click();
  void FastForwardButton_Click();
  void ShowFastForward() override;
  void HideFastForward() override;
  // The hint of the throw-ball mode: its text, OK button and both moving pictures, until the
  // first throw or the OK button; never again once seen.
  void ShowTutorial();
  void EndTutorial();
  void TutorialOKButton_Click();
  bool IsTutorialShowing() const { return m_tutorialShowing; }
  // The main mode's panels (bank, level, the bottom menu), hidden during a throw-ball game; set by
  // the scene builder.
  std::vector<engine::GameObject*> mainModePanels;

 private:
  void BuildRowLists();
  void FindTexts();
  void ClearAllTabs();
  void SelectTab(engine::ui::Button* button, engine::ui::Text* label);
  void UpdateSoundButton();
  void OnGameEvents(GameEventSet events);

  // Money or level changed while no game was played: shown once one is.
  bool m_textsStale = true;
  bool m_tutorialShowing = false;
};

}  // namespace brikora
