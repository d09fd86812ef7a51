#pragma once

#include <functional>
#include <vector>

#include "screens/BaseCanvas.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
namespace engine::ui {
class Button;
class Canvas;
class Text;
}  // namespace engine::ui

namespace brikora {

class CanvasManager;
class FadeControl;

// The title screen: the best score, the play button and the buttons to the other screens, the
// store's rating page, the boards and a rewarded video for gems. It shows itself over the field
// in its first frame and moves in half a second later; the play button takes it away and starts
// the main mode. Every home button does nothing while buttonLock is positive.
//
// The gift, shop and more-games buttons lead to screens that a scene may lack: each is shown only
// while the canvas manager holds its screen (so adding the screen to the manager is all it takes
// to bring its button). The earn button is greyed while no rewarded video is ready.
//
// The two hooks below reach screens that are not in the scene yet and are skipped while empty.
class HomeCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kShowDelay = 0.5F;
  static constexpr float kFadePanelDelay = 0.51F;
  static constexpr float kFadeSeconds = 0.5F;
  static constexpr float kMoreGamesDelay = 2.0F;
  static constexpr float kStartGameDelay = 0.5F;
  static constexpr float kClickVolume = 0.25F;
  static constexpr float kLeavingShowTime = -100.0F;
  static constexpr const char* kShineChildName = "PFX_StageLight";

  FadeControl* darkPanelFade = nullptr;
  engine::ParticleSystem* titleParticles = nullptr;
  engine::ui::Button* giftButton = nullptr;
  engine::ui::Button* moreGamesButton = nullptr;
  engine::GameObject* earnButtonShineParticle = nullptr;
  engine::ui::Text* highScoreText = nullptr;
  // The buttons whose shine is on.
  std::vector<engine::ui::Button*> ShiningButtons;
  // While positive every home button does nothing; counts down by the frame time.
  float buttonLock = 0.0F;
  // Seconds since the last Show.
  float showTime = 0.0F;
  // The screen's own touch hit-testing: on exactly while the home screen takes touches.
  engine::ui::Canvas* raycaster = nullptr;

  // Buttons the screen shows, hides or greys itself.
  engine::ui::Button* shopButton = nullptr;
  engine::ui::Button* earnButton = nullptr;

  // A gift is due (the gift screen's isGiftReady).
  std::function<bool()> isGiftReady;
  // After the shop is asked for: the shop's Init for its skins tab.
  std::function<void()> initShop;

  void Start() override;
  // Also writes "HomeCanvas: settled" to the log once a showing's move-in has ended: what a
  // window test waits for before it clicks a home button.
  void Update() override;
  void Show() override;
  void Hide() override;
  // Writes "HomeCanvas: gone" to the log: the screen has finished leaving and the screens under
  // it take touches again.
  void OnDisable() override;

  void PlayButton_Click();
  // Leaves for the throw-ball mode's screen, where its endless game and levels start.
  void ModesButton_Click();
  void OptionsButton_Click();
  void GiftButton_Click();
  void ShopButton_Click();
  void MoreGamesButton_Click();
  void RateButton_Click();
  void LeaderBoardButton_Click();
  void AchievementsButton_Click();
  void EarnButton_Click();

  void ShineButton(engine::ui::Button* btn, bool state);
  void FadeShiningButtons();
  void DefaultButtonClickActions(bool soundActive);

  engine::Routine FadePanel(float seconds);
  engine::Routine ForceStart(float seconds);

 private:
  bool Locked() const { return buttonLock > 0.0F; }
  // Shows the buttons whose screens the canvas manager holds.
  void ShowBuiltButtons();
  bool HasScreen(BaseCanvas* CanvasManager::*slot) const;
  void UpdateMoreGamesButton();
  void UpdateEarnButton();
  void LogWhenSettled();

  bool m_settled = false;
};

}  // namespace brikora
