#pragma once

#include <vector>

#include "screens/BaseCanvas.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace brikora {

class CharacterPreview;
class FadeControl;

// The shop: a window per skin on sale, where skins are bought with gems and chosen, the gem
// count, and a button that grows in while a rewarded video is ready and pays 100 gems.
//
// A window is an object tagged "CharWindow" named with a ten-character prefix and the skin's id
// ("CharWindow12"); its children "QuestionBackground" (the not-owned cover), "CharButton" (the
// buy button, its child "Text" the price) and "ItemBackground" (coloured by the chosen state).
class ShopCanvas : public BaseCanvas {
 public:
  explicit ShopCanvas(const GameContext& context) : BaseCanvas(context) {}

  static constexpr std::string_view kWindowTag = "CharWindow";
  static constexpr std::size_t kWindowPrefixLength = 10;
  static constexpr double kOrganizePeriod = 0.1;
  static constexpr float kFadeInSeconds = 0.5F;
  static constexpr float kFadeOutSeconds = 0.75F;
  // The windows' background: the chosen skin, and the other owned ones.
  static constexpr glm::vec4 kChosenColor{172.0F / 255.0F, 221.0F / 255.0F, 49.0F / 255.0F, 1.0F};
  static constexpr glm::vec4 kOwnedColor{0.0F, 190.0F / 255.0F, 1.0F, 1.0F};

  FadeControl* darkPanelFade = nullptr;
  // Every object tagged "CharWindow" in the shop's hierarchy, in order.
  std::vector<engine::GameObject*> charWindows;
  // "UIP_Window/CurrencyBar/Text": the gem count.
  engine::ui::Text* currencyText = nullptr;
  engine::GameObject* charsPanel = nullptr;
  engine::GameObject* charsPanelView = nullptr;
  engine::GameObject* charsPanelScroll = nullptr;
  engine::ui::Image* charsButtonImage = nullptr;
  engine::ui::Text* charsButtonText = nullptr;
  // The rewarded-video button, set by the scene builder.
  engine::GameObject* earnButton = nullptr;
  // The picture of the character in the chosen skin, set by the scene builder; may be absent.
  CharacterPreview* preview = nullptr;

  // Collects the windows and finds the texts and panels left empty; places the windows' panel
  // at local position zero. Unlike other screens it leaves the global animation settings alone.
  void Awake() override;
  // Hides the screen and the earn button, and checks the earn button every 0.1 s from now on.
  void Start() override;
  // While showing: the gem count, and the price buttons' state when the count has changed.
  void Update() override;

  // Activates the screen, fades the backdrop in over 0.5 s, moves in.
  void Show() override;
  // Panel 1 is the skins; other panels do nothing.
  void Init(int panelID, bool isSilence);
  // Shows the skins panel, lights its tab, clicks unless silent, and redraws the windows.
  void CharsButton_Click(bool isSilence);
  // Owned windows lose their cover and buy button and show whether they are chosen; the others
  // show their price, on a buy button that takes a press only while the gems cover it (greyed
  // otherwise, as the field's buy buttons are). A window is never put back to not owned. The
  // preview shows the choice.
  void PrepareCharMenu();
  // Buys and chooses the skin when the gems cover its price and it is not owned yet; else
  // nothing happens, and no sound plays.
  void BuyChar_Click(int charID);
  // Chooses an owned skin. A skin not owned is refused (logged): the shop offers the press only
  // on owned windows, but a press may arrive some other way.
  void ChangeActiveChar_Click(int charID);
  void Close_Click();
  // The back key: closes the open shop as its close button does; false when it is not open.
  bool BackKey();
  // Plays a rewarded video paying 100 gems (no click sound).
  void EarnButton_Click();
  // While showing: grows the earn button in when a rewarded video becomes ready, hides it when
  // none is.
  void OrganizeButtons();

  // The id a window's name carries after the prefix; -1 (logged) when it is not a number.
  int WindowId(const engine::GameObject& window) const;

 private:
  void PlaySound(const char* name, float volume) const;
  // Each price button takes a press exactly when `gems` cover its price.
  void UpdatePriceButtons(int gems);

  // Shown and not yet closed (the object stays active for its move-out).
  bool m_open = false;
  // The count the price buttons were last set for; -1 before the first.
  int m_pricedFor = -1;
};

}  // namespace brikora
