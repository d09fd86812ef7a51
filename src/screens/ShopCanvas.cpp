/*
 * Sells and equips skins through window objects whose names carry the skin ids. Awake gathers the
 * windows, and PrepareCharMenu redraws them from the costume manager's state; buying and choosing
 * both end in that redraw, so the windows follow the stored state. Update watches the gem count
 * and reprices the buy buttons when it changes. A repeating check, started by Show, makes the
 * rewarded-video button follow whether a video is available.
 */
#include "screens/ShopCanvas.h"

#include <charconv>
#include <string>

#include "economy/GemManager.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "screens/CharacterPreview.h"
#include "screens/CostumeManager.h"
#include "screens/FadeControl.h"
#include "screens/FindIn.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"

namespace brikora {
namespace {

// Every object under `object` with the tag, inactive ones too, in hierarchy order.
void CollectTagged(const engine::GameObject& object, std::string_view tag,
                   std::vector<engine::GameObject*>& out) {
  // The object itself is not tested, only what lies below it. Matches are appended, so the caller
  // empties the list first.
  for (engine::GameObject* child : object.Children()) {
    if (child->CompareTag(tag)) out.push_back(child);
    CollectTagged(*child, tag, out);
  }
}

}  // namespace

void ShopCanvas::Awake() {
  engine::Scene& scene = GetScene();
  const engine::GameObject& root = GetGameObject();
  // The windows are the shop's own; while the screen wakes, not all of them count as active.
  charWindows.clear();
  CollectTagged(root, kWindowTag, charWindows);
  if (darkPanelFade == nullptr) darkPanelFade = FindIn<FadeControl>(root, "DarkPanel");
  if (currencyText == nullptr) currencyText = FindIn<engine::ui::Text>(root, "UIP_Window/CurrencyBar/Text");
  if (charsPanel == nullptr) charsPanel = root.FindChild("UIP_Window/CharsPanel");
  // Searched inside charsPanel, so it must come after the line that fills that pointer.
  if (charsPanelView == nullptr && charsPanel != nullptr) charsPanelView = charsPanel->FindChild("Panel");
  if (charsPanelScroll == nullptr) charsPanelScroll = root.FindChild("UIP_Window/CharsPanelScroll");
  if (charsButtonImage == nullptr) {
    charsButtonImage = FindIn<engine::ui::Image>(root, "UIP_Window/CharsButton");
  }
  if (charsButtonText == nullptr) {
    charsButtonText = FindIn<engine::ui::Text>(root, "UIP_Window/CharsButton/Text");
  }
  if (charsPanelView != nullptr) {
    if (engine::ui::RectTransform* view = engine::ui::RectTransform::Of(*charsPanelView)) {
      view->SetAnchoredPosition(glm::vec2(0.0F));
    }
  }
  if (currencyText == nullptr || charsPanel == nullptr || charsPanelView == nullptr) {
    scene.GetLog().Warnf("{}: the gem count or the skins panel is missing", root.Name());
  }
}

void ShopCanvas::Start() {
  HideNow();
  if (earnButton != nullptr) earnButton->SetActive(false);
  OrganizeButtons();
}

void ShopCanvas::Update() {
  const int gems = Context().gems->GemCount();
  if (currencyText != nullptr) currencyText->SetText(std::to_string(gems));
  // Gems may arrive while the shop is open (a video's reward).
  if (gems != m_pricedFor) UpdatePriceButtons(gems);
}

void ShopCanvas::UpdatePriceButtons(int gems) {
  m_pricedFor = gems;
  for (engine::GameObject* window : charWindows) {
    const int charID = WindowId(*window);
    engine::GameObject* buy = charID < 0 ? nullptr : window->FindChild("CharButton");
    auto* button = buy != nullptr ? buy->GetComponent<engine::ui::Button>() : nullptr;
    // An exact match is enough: at a price of 500, 500 gems enable the button and 499 grey it.
    if (button != nullptr) button->SetInteractable(gems >= CostumeManager::GetCostumePrice(charID));
  }
}

// The object is activated before the fade, the move-in and the repeating check are started on it.
void ShopCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeInSeconds);
  BaseCanvas::Show();
  m_open = true;
  // Repeating calls stop while the screen's object is inactive: the check starts again with
  // every opening.
  CancelInvoke("OrganizeButtons");
  // The repeating call first fires after one period, so this one sets the button at once.
  OrganizeButtons();
  InvokeRepeating([this] { OrganizeButtons(); }, kOrganizePeriod, kOrganizePeriod, "OrganizeButtons");
}

void ShopCanvas::Init(int panelID, bool isSilence) {
  if (panelID == 1) CharsButton_Click(isSilence);
}

void ShopCanvas::CharsButton_Click(bool isSilence) {
  if (charsPanel != nullptr) charsPanel->SetActive(true);
  if (charsPanelScroll != nullptr) charsPanelScroll->SetActive(true);
  if (charsButtonImage != nullptr) charsButtonImage->SetColor(glm::vec4(1.0F));
  if (charsButtonText != nullptr) charsButtonText->SetColor(glm::vec4(1.0F));
  if (!isSilence) PlaySound("butonClick", 0.3F);
  PrepareCharMenu();
}

// Ownership decides what a window shows: an owned one is uncovered and coloured, another gets only
// its price text. A child that is not found is skipped, and a window without a valid id is left as
// it is.
void ShopCanvas::PrepareCharMenu() {
  const CostumeManager& costumes = *Context().costumes;
  const int chosen = static_cast<int>(costumes.PlayerCostumeType());
  for (engine::GameObject* window : charWindows) {
    const int charID = WindowId(*window);
    if (charID < 0) continue;
    if (costumes.IsCostumeAvailable(charID)) {
      if (engine::GameObject* cover = window->FindChild("QuestionBackground")) cover->SetActive(false);
      if (engine::GameObject* buy = window->FindChild("CharButton")) buy->SetActive(false);
      if (auto* background = FindIn<engine::ui::Image>(*window, "ItemBackground")) {
        background->SetColor(charID == chosen ? kChosenColor : kOwnedColor);
      }
    } else if (auto* price = FindIn<engine::ui::Text>(*window, "CharButton/Text")) {
      price->SetText(std::to_string(CostumeManager::GetCostumePrice(charID)));
    }
  }
  // Called directly rather than left to Update, which would skip it while the gem count is
  // unchanged.
  UpdatePriceButtons(Context().gems->GemCount());
  if (preview != nullptr) preview->Refresh();
}

// Both refusals come before anything is changed, so a refused press costs nothing. With 700 gems
// and a price of 500, 200 remain. The skin is bought and chosen before the redraw, which reads
// both facts back from the costume manager.
void ShopCanvas::BuyChar_Click(int charID) {
  CostumeManager& costumes = *Context().costumes;
  GemManager& gems = *Context().gems;
  const int price = CostumeManager::GetCostumePrice(charID);
  const int count = gems.GemCount();
  if (count < price || costumes.IsCostumeAvailable(charID)) return;
  gems.SetGemCount(count - price);
  costumes.BuyCostume(charID);
  costumes.SetPlayerCostumeType(static_cast<CostumeType>(charID));
  PrepareCharMenu();
  PlaySound("buy", 0.25F);
}

void ShopCanvas::ChangeActiveChar_Click(int charID) {
  CostumeManager& costumes = *Context().costumes;
  // Choosing a skin one does not own would dress the character for free.
  if (!costumes.IsCostumeAvailable(charID)) {
    GetScene().GetLog().Warnf("Shop: skin {} is not owned and cannot be chosen", charID);
    return;
  }
  PlaySound("butonClick", 0.3F);
  costumes.SetPlayerCostumeType(static_cast<CostumeType>(charID));
  PrepareCharMenu();
}

void ShopCanvas::Close_Click() {
  // Cleared before the move-out, during which the object stays active; otherwise the back key
  // could close the shop a second time.
  m_open = false;
  PlaySound("butonClick", 0.3F);
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeOutSeconds);
  Hide();
}

bool ShopCanvas::BackKey() {
  if (!m_open || !IsShowing()) return false;
  Close_Click();
  return true;
}

void ShopCanvas::EarnButton_Click() { Context().admob->PlayIncentivizedAd(IncentivizedType::EarnCurrency); }

// Acts only when the button's state and the video's availability disagree. Without that test the
// move-in would restart from scale zero at every check, ten times a second.
void ShopCanvas::OrganizeButtons() {
  if (!IsShowing() || earnButton == nullptr) return;
  const bool available = Context().admob->IsIncentivizedAdAvailable();
  if (!earnButton->ActiveSelf() && available) {
    earnButton->SetActive(true);
    // Its move-in starts from scale zero: the button grows in.
    if (engine::ui::UiSystem* ui = Ui()) ui->MoveIn(*earnButton);
  } else if (earnButton->ActiveSelf() && !available) {
    earnButton->SetActive(false);
  }
}

// Reads the digits after the ten-character prefix: "CharWindow12" gives 12. The prefix's own
// letters are not compared, only its length counts.
int ShopCanvas::WindowId(const engine::GameObject& window) const {
  const std::string& name = window.Name();
  int id = -1;
  // The min keeps the start within the text when the name is shorter than the prefix.
  const char* begin = name.data() + std::min(name.size(), kWindowPrefixLength);
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(begin, end, id);
  // Refuses a name with nothing after the prefix, a number too large for int, trailing characters
  // as in "CharWindow12a", and a negative id as in "CharWindow-3".
  if (name.size() <= kWindowPrefixLength || ec != std::errc() || ptr != end || id < 0) {
    GetScene().GetLog().Warnf("Shop: the window \"{}\" carries no skin id", name);
    return -1;
  }
  return id;
}

void ShopCanvas::PlaySound(const char* name, float volume) const {
  Context().sound->Play_Sound(name, volume);
}

}  // namespace brikora
