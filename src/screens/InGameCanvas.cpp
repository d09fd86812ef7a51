#include "screens/InGameCanvas.h"

#include <fmt/format.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "field/WallManager.h"
#include "screens/CanvasManager.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"

namespace brikora {
namespace {

// A booster's time left as the panel shows it: whole units remaining, truncated, plus one.
int RemainingUnits(const platform::DateTime& end, const platform::DateTime& now, double unitSeconds) {
  return static_cast<int>((end - now).TotalSeconds() / unitSeconds) + 1;
}

template <class T>
T* ChildComponent(engine::GameObject* object, std::string_view path) {
  if (object == nullptr) return nullptr;
  engine::GameObject* child = object->FindChild(path);
  return child != nullptr ? child->GetComponent<T>() : nullptr;
}

void SetText(engine::ui::Text* text, std::string_view value) {
  if (text != nullptr) text->SetText(value);
}

bool IsAdAvailable() {
  const GameManager* game = GameManager::Current;
  return game != nullptr && game->admobManager != nullptr && game->admobManager->IsIncentivizedAdAvailable();
}

}  // namespace

bool InGameCanvas::IsBoosterPanelOpenned() const {
  const GameManager* game = GameManager::Current;
  return game != nullptr && game->dataManager != nullptr &&
         game->dataManager->GetBool(kBoosterPanelKey, false);
}

void InGameCanvas::SetIsBoosterPanelOpenned(bool value) {
  GameManager* game = GameManager::Current;
  if (game != nullptr && game->dataManager != nullptr) game->dataManager->SetBool(kBoosterPanelKey, value);
}

void InGameCanvas::Start() {
  BuildRowLists();
  if (tapImageTutorial != nullptr) tapImageTutorial->SetActive(false);
  if (moveImageTutorial != nullptr) moveImageTutorial->SetActive(false);
  FindTexts();
  // Both run for the life of the scene, also while the screen is hidden; a hidden screen's own
  // calls would end with its object, so the controller runs them.
  if (GameManager* game = GameManager::Current) {
    game->InvokeRepeating([this] { UpdateBoostersPanel(); }, 0.25, 1.0, kBoostersCall);
    game->InvokeRepeating([this] { DelayedUpdate(); }, 0.0, 0.1, kRefreshCall);
  }
  UpdateBallsPanel();
  UpdateCollectButton();
  BottomMenuButton_Click(kBallsTab, true);
  UpdateSoundButton();
  HideNow();
}

void InGameCanvas::BuildRowLists() {
  BallsItemList.clear();
  ballsItemButtonList.clear();
  ballsItemButtonTextList.clear();
  ballsItemDamageTextList.clear();
  ballsBadgeImageList.clear();
  engine::GameObject* panel = ballsPanel != nullptr ? ballsPanel->FindChild("Viewport/Panel") : nullptr;
  if (panel == nullptr && ballsPanel != nullptr) panel = ballsPanel->FindChild("Panel");
  if (panel == nullptr) {
    GetScene().GetLog().Warn("InGameCanvas: the balls panel has no rows");
    return;
  }
  for (engine::GameObject* row : panel->Children()) {
    BallsItemList.push_back(row);
    engine::GameObject* buy = row->FindChild("BuyButton");
    ballsItemButtonList.push_back(buy != nullptr ? buy->GetComponent<engine::ui::Button>() : nullptr);
    ballsItemButtonTextList.push_back(ChildComponent<engine::ui::Text>(buy, "Text"));
    ballsItemDamageTextList.push_back(ChildComponent<engine::ui::Text>(row, "TextBottom"));
    ballsBadgeImageList.push_back(ChildComponent<engine::ui::Image>(row, "Badge"));
  }
}

void InGameCanvas::FindTexts() {
  auto objectOf = [](engine::ui::Button* button) {
    return button != nullptr ? &button->GetGameObject() : nullptr;
  };
  collectButtonText = ChildComponent<engine::ui::Text>(objectOf(collectButton), "CollectText");
  soundButtonText = ChildComponent<engine::ui::Text>(objectOf(soundButton), "Text");
  tapDamageMultiplierButtonText =
      ChildComponent<engine::ui::Text>(objectOf(tapDamageMultiplierButton), "Text");
  revenueX2MultiplierButtonText =
      ChildComponent<engine::ui::Text>(objectOf(revenueX2MultiplierButton), "Text");
  auto parentOf = [&](engine::ui::Button* button) {
    engine::GameObject* object = objectOf(button);
    return object != nullptr ? object->Parent() : nullptr;
  };
  tapDamageMultiplierTimeText =
      ChildComponent<engine::ui::Text>(parentOf(tapDamageMultiplierButton), "TextBottom");
  revenueX2MultiplierTimeText =
      ChildComponent<engine::ui::Text>(parentOf(revenueX2MultiplierButton), "TextBottom");
}

void InGameCanvas::OnDestroy() {
  if (GameManager* game = GameManager::Current) {
    game->CancelInvoke(kBoostersCall);
    game->CancelInvoke(kRefreshCall);
  }
}

void InGameCanvas::Show() {
  if (scoreText != nullptr) scoreText->GetGameObject().SetActive(true);
  // Only a throw-ball player can be paused: in the brick field the button would do nothing.
  const GameManager* game = GameManager::Current;
  if (pauseButton != nullptr) {
    pauseButton->GetGameObject().SetActive(game != nullptr && game->activePlayerManager != nullptr);
  }
  if (tapImageTutorial != nullptr) tapImageTutorial->SetActive(false);
  if (tutorialText != nullptr) tutorialText->SetActive(false);
  if (tutorialOKButton != nullptr) tutorialOKButton->SetActive(false);
  if (fastForwardButton != nullptr) fastForwardButton->GetGameObject().SetActive(false);
  BaseCanvas::Show();
}

void InGameCanvas::DelayedUpdate() {
  const GameManager* game = GameManager::Current;
  if (game == nullptr || !game->play || game->economyManager == nullptr) return;
  EconomyManager& economy = *game->economyManager;
  SetText(currentLevelText, fmt::format("Lvl {}", game->Score()));
  SetText(bankMoneyText, EconomyManager::GetAmountString(economy.EcoPack().BankMoney));
  SetText(collectibleMoneyText, EconomyManager::GetAmountString(economy.EcoPack().CollectibleMoney +
                                                                economy.earnedMoneyForEcoPack));
}

void InGameCanvas::UpdateBallsPanel() {
  const GameManager* game = GameManager::Current;
  if (game == nullptr || game->economyManager == nullptr) return;
  const EconomyPack& pack = game->economyManager->EcoPack();
  const std::size_t rows = std::min(BallsItemList.size(), pack.damages.size());
  for (std::size_t i = 0; i < rows; ++i) {
    engine::ui::Text* damageText = ballsItemDamageTextList[i];
    if (pack.damages[i] > BigInteger(0)) {
      if (damageText != nullptr) {
        damageText->SetText(EconomyManager::GetAmountString(pack.damages[i]));
        damageText->SetColor(kOwnedDamageColor);
      }
      if (ballsBadgeImageList[i] != nullptr) ballsBadgeImageList[i]->SetColor(kOwnedBadgeColor);
    } else {
      SetText(damageText,
              EconomyManager::GetAmountString(EconomyManager::GetFirstDamageByID(static_cast<int>(i))));
    }
    SetText(ballsItemButtonTextList[i], EconomyManager::GetAmountString(pack.updateCosts[i]));
    if (ballsItemButtonList[i] != nullptr) {
      ballsItemButtonList[i]->SetInteractable(pack.BankMoney >= pack.updateCosts[i]);
    }
  }
  if (rows < 2 || ballsItemButtonList[1] == nullptr) return;
  auto* ball1Image = ballsItemButtonList[1]->GetComponent<engine::ui::Image>();
  if (pack.damages[1] == BigInteger(0)) {
    if (ball1Image != nullptr) ball1Image->SetSprite(greenButtonSprite);
    SetText(ballsItemButtonTextList[1], "TAP");
  } else if (ball1Image != nullptr) {
    ball1Image->SetSprite(orangeButtonSprite);
  }
}

void InGameCanvas::UpdateCollectButton() {
  const GameManager* game = GameManager::Current;
  if (game == nullptr || game->economyManager == nullptr) return;
  SetText(collectButtonText,
          fmt::format("Collect <color=#00FF00FF>x{}</color>", game->economyManager->GetCurrentMultiplier()));
}

void InGameCanvas::UpdateLevelPertentage() {
  const GameManager* game = GameManager::Current;
  if (levelSlider != nullptr && game != nullptr && game->wallManager != nullptr) {
    levelSlider->SetValue(game->wallManager->LevelProgressPercentage());
  }
}

void InGameCanvas::UpdateBoostersPanel(bool isForce) {
  UpdateCollectButton();
  const GameManager* game = GameManager::Current;
  if (game == nullptr || game->economyManager == nullptr) return;
  EconomyManager& economy = *game->economyManager;
  EconomyPack& pack = economy.EcoPack();
  const platform::DateTime now = economy.Now();
  const bool tapRunning = pack.tapDamageMultiplierEndDate > now;
  const bool revenueRunning = pack.adMultiplierEndDate > now;
  const bool panelActive = boostersPanel != nullptr && boostersPanel->ActiveSelf();
  if (!isForce && !panelActive && !tapRunning && !revenueRunning) return;

  const bool adReady = IsAdAvailable();
  auto show = [](engine::ui::Text* text, const std::string& value, const glm::vec4& colour) {
    if (text == nullptr) return;
    text->SetText(value);
    text->SetColor(colour);
  };
  if (tapRunning) {
    if (tapDamageMultiplierButton != nullptr) tapDamageMultiplierButton->SetInteractable(false);
    const int seconds = RemainingUnits(pack.tapDamageMultiplierEndDate, now, 1.0);
    show(tapDamageMultiplierTimeText, fmt::format("Time: {}s", seconds), kBoosterRunningColor);
    // More time left than a booster gives: the device clock went back.
    if (seconds > 130) pack.tapDamageMultiplierEndDate = platform::DateTime::MinValue();
  } else {
    if (tapDamageMultiplierButton != nullptr) tapDamageMultiplierButton->SetInteractable(adReady);
    show(tapDamageMultiplierTimeText, "Time: 120s", kBoosterIdleColor);
  }
  if (revenueRunning) {
    if (revenueX2MultiplierButton != nullptr) revenueX2MultiplierButton->SetInteractable(false);
    const int hours = RemainingUnits(pack.adMultiplierEndDate, now, 3600.0);
    show(revenueX2MultiplierTimeText, fmt::format("Time: {}h", hours), kBoosterRunningColor);
    if (hours >= 8) pack.adMultiplierEndDate = platform::DateTime::MinValue();
  } else {
    if (revenueX2MultiplierButton != nullptr) revenueX2MultiplierButton->SetInteractable(adReady);
    show(revenueX2MultiplierTimeText, "Time: 5h", kBoosterIdleColor);
  }
}

void InGameCanvas::ClearAllTabs() {
  const std::pair<engine::ui::Button*, engine::ui::Text*> tabs[] = {{ballsButton, ballsButtonText},
                                                                    {boostersButton, boostersButtonText},
                                                                    {leadersButton, leadersButtonText},
                                                                    {settingsButton, settingsButtonText}};
  for (const auto& [button, label] : tabs) {
    if (auto* image = button != nullptr ? button->GetComponent<engine::ui::Image>() : nullptr) {
      image->SetColor(kTabColor);
    }
    if (label != nullptr) label->SetColor(kLabelColor);
  }
  for (engine::GameObject* panel : {ballsPanel, boostersPanel, settingsPanel}) {
    if (panel != nullptr) panel->SetActive(false);
  }
}

void InGameCanvas::SelectTab(engine::ui::Button* button, engine::ui::Text* label) {
  if (auto* image = button != nullptr ? button->GetComponent<engine::ui::Image>() : nullptr) {
    image->SetColor(kSelectedTabColor);
  }
  if (label != nullptr) label->SetColor(kSelectedLabelColor);
}

void InGameCanvas::BottomMenuButton_Click(int buttonID, bool isNoSound) {
  if (!isNoSound) PlaySound("butonClick", 0.3F);
  GameManager* game = GameManager::Current;
  switch (buttonID) {
    case kBallsTab: {
      if (ballsPanel != nullptr && !ballsPanel->ActiveSelf()) ClearAllTabs();
      SelectTab(ballsButton, ballsButtonText);
      std::string label = "Balls";
      const int owned = game != nullptr && game->economyManager != nullptr
                            ? game->economyManager->TotalActiveBallsCount()
                            : 0;
      if (owned > 0) label += fmt::format("<color=#6DEE4DFF>({}/25)</color>", owned);
      SetText(ballsButtonText, label);
      if (ballsPanel != nullptr) ballsPanel->SetActive(true);
      break;
    }
    case kBoostersTab:
      if (boostersPanel != nullptr && !boostersPanel->ActiveSelf()) ClearAllTabs();
      SetIsBoosterPanelOpenned(true);
      SelectTab(boostersButton, boostersButtonText);
      UpdateBoostersPanel(true);
      if (boostersPanel != nullptr) boostersPanel->SetActive(true);
      break;
    case kLeadersTab:
      if (showLeaderBoards) showLeaderBoards();
      break;
    case kSettingsTab:
      if (settingsPanel != nullptr && !settingsPanel->ActiveSelf()) ClearAllTabs();
      SelectTab(settingsButton, settingsButtonText);
      if (settingsPanel != nullptr) settingsPanel->SetActive(true);
      break;
    default:
      break;
  }
}

void InGameCanvas::BallsUpgradeButton_Click(int ballID) {
  GameManager* game = GameManager::Current;
  if (game != nullptr && game->economyManager != nullptr) game->economyManager->UpgradeItem(ballID);
  BottomMenuButton_Click(kBallsTab, false);
}

void InGameCanvas::BoostersButton_Click(int buttonID) {
  PlaySound("butonClick", 0.3F);
  GameManager* game = GameManager::Current;
  if (game == nullptr || game->economyManager == nullptr) return;
  const EconomyPack& pack = game->economyManager->EcoPack();
  const platform::DateTime now = game->economyManager->Now();
  std::optional<IncentivizedType> reward;
  if (buttonID == 1 && pack.tapDamageMultiplierEndDate < now) reward = IncentivizedType::TapDamageMultiplier;
  if (buttonID == 2 && pack.adMultiplierEndDate < now) reward = IncentivizedType::RevenueX2Multiplier;
  if (buttonID != 1 && buttonID != 2) return;
  if (reward && game->admobManager != nullptr) game->admobManager->PlayIncentivizedAd(*reward);
  UpdateBoostersPanel(false);
}

void InGameCanvas::CollectButton_CLick() {
  PlaySound("butonClick", 0.25F);
  PlaySound("itemCollected", 0.25F);
  GameManager* game = GameManager::Current;
  if (game != nullptr && game->economyManager != nullptr) game->economyManager->CollectMoney();
}

void InGameCanvas::SoundToggle_Click() {
  GameManager* game = GameManager::Current;
  if (game != nullptr && game->soundManager != nullptr) {
    game->soundManager->ToggleMute(false);
    game->soundManager->ToggleMusic();
  }
  UpdateSoundButton();
}

void InGameCanvas::UpdateSoundButton() {
  const GameManager* game = GameManager::Current;
  const bool muted = game != nullptr && game->soundManager != nullptr && game->soundManager->isMute();
  if (soundButton != nullptr) {
    if (auto* image = soundButton->GetComponent<engine::ui::Image>()) {
      image->SetSprite(muted ? greenButtonSprite : redButtonSprite);
    }
  }
  SetText(soundButtonText, muted ? "Turn On" : "Turn Off");
}

void InGameCanvas::RateButton_Click() {
  if (openRatePage) openRatePage();
  PlaySound("butonClick", 0.3F);
}

void InGameCanvas::PauseButton_Click() {
  // Only a throw-ball player can be paused, and the brick field has none: the button does nothing
  // until that mode exists.
}

void InGameCanvas::FastForwardButton_Click() {
  const GameManager* game = GameManager::Current;
  if (game == nullptr || !game->play) return;
  GetScene().GetTime().SetTimeScale(3.0F);
  if (fastForwardButton != nullptr) fastForwardButton->GetGameObject().SetActive(false);
  PlaySound("butonClick", 0.3F);
}

void InGameCanvas::OnApplicationPause(bool paused) {
  GameManager* game = GameManager::Current;
  if (game == nullptr) return;
  EconomyManager* economy = game->economyManager;
  if (paused) {
    if (economy != nullptr) economy->isIdleCalculated = false;
    if (GetScene().GetTime().GameTime() > kMinimumRunSeconds) SaveForAbsence();
    return;
  }
  const bool idleOpen = isIdleCanvasOpen && isIdleCanvasOpen();
  if (game->gamePlayTime > kMinimumRunSeconds && !idleOpen && economy != nullptr &&
      economy->CalculateIdleMoney() && game->canvasManager != nullptr) {
    game->canvasManager->ShowCanvasWhenReady("IdleCanvas");
  }
}

void InGameCanvas::OnApplicationQuit() {
  GetScene().GetLog().Info(fmt::format("Application ending after {} seconds",
                                       static_cast<float>(GetScene().GetTime().GameTime())));
  SaveForAbsence();
}

void InGameCanvas::SaveForAbsence() {
  GameManager* game = GameManager::Current;
  if (game == nullptr) return;
  if (game->economyManager != nullptr) game->economyManager->TransferEarnedMoneyToEcoPack();
  if (game->wallManager != nullptr) game->wallManager->AutoSaver();
  if (refreshNotifications) refreshNotifications();
}

void InGameCanvas::PlaySound(const char* name, float volume) const {
  const GameManager* game = GameManager::Current;
  if (game != nullptr && game->soundManager != nullptr) game->soundManager->Play_Sound(name, volume);
}

}  // namespace brikora
