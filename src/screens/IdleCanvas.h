#pragma once

#include <string>
#include <vector>

#include "economy/BigInteger.h"
#include "engine/render/ParticleSystem.h"
#include "screens/BaseCanvas.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace brikora {

class FadeControl;
class ScreenConfetti;

// Offers the money earned while the game was closed: counts the amount up with confetti, then
// lets the player take it once, or twice over by watching a rewarded video. Either way the money
// goes to the collectible pool. Hidden from its first frame.
//
// The rewarded video is the context's AdmobManager's. The two hooks below stand in for it where a
// test sets them; the game's scene leaves them empty.
class IdleCanvas : public BaseCanvas, public IdleScreen {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kCountStepSeconds = 0.02F;
  static constexpr float kCountSeconds = 1.75F;
  static constexpr double kCountStartDelay = 0.4;
  static constexpr int kCountUpThreshold = 100;
  static constexpr double kOrganizePeriod = 0.1;
  static constexpr float kFadeInSeconds = 0.5F;
  static constexpr float kFadeOutSeconds = 0.75F;

  FadeControl* darkPanelFade = nullptr;
  // The confetti; particle systems on the objects below it play along.
  engine::ParticleSystem* konfetiParticle = nullptr;
  engine::ui::Text* amountText = nullptr;
  engine::ui::Button* takeButton = nullptr;
  engine::ui::Button* takeX2Button = nullptr;

  // The screen is showing; touches do not reach the bricks and no idle money is counted on a
  // return.
  bool isOpen = false;
  bool IsIdleScreenOpen() const override { return isOpen; }
  // The count-up has ended; the take buttons act only then.
  bool isAnimDone = false;

  // Wires the references left empty from the children named as in assets/ui/IdleCanvas.xml.
  void Awake() override;
  // Sets the amount to "0" and hides the screen.
  void Start() override;

  // Opens the screen: backdrop fade-in, confetti, move-in, the count-up, and the doubling
  // button's availability every 0.1 s while it shows.
  void Show() override;
  // Closes it: backdrop fade-out, confetti stopped, move-out.
  void Hide() override;

  // 1 takes the idle money; 2 plays a rewarded video whose reward takes it twice. Ignored
  // during the count-up. Hides the screen either way.
  void TakeButton_Click(int multiplier);
  // Makes the doubling button interactable exactly while a rewarded video is ready.
  void OrganizeButtons();

  // The count-up: steps of seconds / stepSize (truncated), each adding IdleMoney / steps.
  engine::Routine IncreaseIdleAmountText(float stepSize, float seconds);

 private:
  bool AdAvailable() const;
  void PlayConfetti();
  void StopConfetti();
  void SetAmount(const std::string& text);

  ScreenConfetti* m_confetti = nullptr;
};

// Builds the idle-earnings screen from its layout file (assets/ui/IdleCanvas.xml unless told),
// with its backdrop fade and confetti, under `parent` if given.
IdleCanvas& LoadIdleCanvas(engine::Scene& scene, const GameContext& context,
                           engine::GameObject* parent = nullptr, const std::string& layoutPath = {});

}  // namespace brikora
