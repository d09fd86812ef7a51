/*
 * Drives the in-game HUD: it copies economy, level, booster and sound state into widgets and
 * passes button presses on to the managers. Start gathers the row widgets and texts, then
 * subscribes to game events and schedules a booster refresh each second. After that OnGameEvents
 * picks which part to redraw, while press handlers redraw directly what they changed. Show
 * switches between the main mode's panels and the throw-ball controls, whose hint stays up until a
 * throw or its OK button. Most widget pointers may be null and are checked before use.
 */
#include "screens/InGameCanvas.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/Helpers.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "field/WallManager.h"
#include "levelmode/PlayerManager.h"
#include "screens/CanvasManager.h"
#include "services/AdmobManager.h"
#include "services/RateManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"

namespace brikora {
namespace {

// A null object, a missing child and a missing component all give null, so callers can store the
// result as it is and check it on use.
template <class T>
T* ChildComponent(engine::GameObject* object, std::string_view path) {
  if (object == nullptr) return nullptr;
  engine::GameObject* child = object->FindChild(path);
  return child != nullptr ? child->GetComponent<T>() : nullptr;
}

void SetText(engine::ui::Text* text, std::string_view value) {
  if (text != nullptr) text->SetText(value);
}

}  // namespace

// Kept under a DataManager key and false until the Boosters tab is first opened. OnGameEvents
// reads it to decide whether the tab still needs its green hint.
bool InGameCanvas::IsBoosterPanelOpenned() const { return Context().data->GetBool(kBoosterPanelKey, false); }

void InGameCanvas::SetIsBoosterPanelOpenned(bool value) { Context().data->SetBool(kBoosterPanelKey, value); }

void InGameCanvas::Start() {
  // The lists and texts must be filled before the update calls further down, which write through
  // them.
  BuildRowLists();
  if (tapImageTutorial != nullptr) tapImageTutorial->SetActive(false);
  if (moveImageTutorial != nullptr) moveImageTutorial->SetActive(false);
  FindTexts();
  // Both run for the life of the scene, also while the screen is hidden; a hidden screen's own
  // calls would end with its object, so the controller runs them.
  Context().game->InvokeRepeating([this] { UpdateBoostersPanel(); }, 0.25, 1.0, kBoostersCall);
  // The money and level texts follow the models' change events, read after each frame.
  Context().events->Subscribe(this, [this](GameEventSet events) { OnGameEvents(events); });
  // Does nothing while no game is played; m_textsStale starts out true, so the texts are then
  // written at the first event that finds a game running.
  DelayedUpdate();
  UpdateBallsPanel();
  UpdateCollectButton();
  // Passing true leaves out the click sound, since no one pressed the tab.
  BottomMenuButton_Click(kBallsTab, true);
  UpdateSoundButton();
  HideNow();
}

// Fills five parallel lists in which one index means one row, and that index is also the ball's
// index in the economy pack. A widget missing from a row is stored as null instead of being
// skipped, since skipping would shift the later rows against their data.
void InGameCanvas::BuildRowLists() {
  // Clearing first means a repeated call rebuilds the lists instead of appending the rows twice.
  BallsItemList.clear();
  ballsItemButtonList.clear();
  ballsItemButtonTextList.clear();
  ballsItemDamageTextList.clear();
  ballsBadgeImageList.clear();
  // The rows are looked for inside a viewport first, then directly below the panel. With neither,
  // the lists stay empty and UpdateBallsPanel has no rows to fill.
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
  // The time texts are not children of the buttons but sit beside them under the same parent, so
  // the search for them starts one level up.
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
  // The subscription and the repeating call both hold this object's pointer, so both must end here
  // or they would call into a destroyed screen.
  Context().events->Unsubscribe(this);
  // The controller may go first when the whole scene ends; it takes its calls along then.
  if (GameManager* game = GameManager::Current) game->CancelInvoke(kBoostersCall);
}

void InGameCanvas::OnGameEvents(GameEventSet events) {
  // Only marks the texts as stale. If money changes while no game is played, the mark stays set,
  // and the PlayStarted event or a later one redraws them once play is true.
  if (events.Has(GameEvent::MoneyChanged) || events.Has(GameEvent::LevelChanged) ||
      events.Has(GameEvent::PlayStarted)) {
    m_textsStale = true;
  }
  // The texts show a game being played; what changed meanwhile shows once it starts.
  if (m_textsStale && Context().game->play) {
    DelayedUpdate();
    m_textsStale = false;
  }
  // The rows and the progress bar are redrawn whether or not a game is being played, unlike the
  // texts above.
  if (events.Has(GameEvent::BallsChanged)) UpdateBallsPanel();
  if (events.Has(GameEvent::LevelProgressChanged)) UpdateLevelPertentage();
  // Once the Boosters tab has been opened, the saved flag keeps the label from turning green
  // again.
  if (events.Has(GameEvent::BoostersHint) && !IsBoosterPanelOpenned()) {
    SetBoostersButtonTextColor(Helpers::rgbColor(0.0F, 255.0F, 0.0F, 255.0F));
  }
}

void InGameCanvas::Show() {
  // The throw-ball mode shows its score and pause button instead of the main mode's panels.
  const bool throwBall = Context().game->Mode() == GameMode::ThrowBall;
  if (scoreText != nullptr) {
    scoreText->GetGameObject().SetActive(throwBall);
    SetText(scoreText, fmt::format("{}", Context().game->Score()));
  }
  if (pauseButton != nullptr) pauseButton->GetGameObject().SetActive(throwBall);
  // These entries are used without a null check, so mainModePanels must hold valid objects only.
  for (engine::GameObject* panel : mainModePanels) panel->SetActive(!throwBall);
  if (tapImageTutorial != nullptr) tapImageTutorial->SetActive(false);
  if (tutorialText != nullptr) tutorialText->SetActive(false);
  if (tutorialOKButton != nullptr) tutorialOKButton->SetActive(false);
  if (moveImageTutorial != nullptr) moveImageTutorial->SetActive(false);
  // Cleared directly and not through EndTutorial, which would record the hint as seen. A hint cut
  // short by a new Show can therefore appear again.
  m_tutorialShowing = false;
  if (fastForwardButton != nullptr) fastForwardButton->GetGameObject().SetActive(false);
  BaseCanvas::Show();
  // Comes after the resets above, which would otherwise hide the hint again.
  if (throwBall && !Context().data->GetBool(kTutorialSeenKey, false)) ShowTutorial();
}

void InGameCanvas::ShowTutorial() {
  if (tutorialText != nullptr) {
    if (auto* text = tutorialText->GetComponent<engine::ui::Text>()) text->SetText(kTutorialMessage);
  }
  for (engine::GameObject* object : {tutorialText, tutorialOKButton, tapImageTutorial, moveImageTutorial}) {
    if (object != nullptr) object->SetActive(true);
  }
  m_tutorialShowing = true;
}

// Ends the hint for both the OK button and the first throw. The seen key is written only if the
// hint was really up, so a call at another time just hides the objects.
void InGameCanvas::EndTutorial() {
  for (engine::GameObject* object : {tutorialText, tutorialOKButton, tapImageTutorial, moveImageTutorial}) {
    if (object != nullptr) object->SetActive(false);
  }
  if (m_tutorialShowing) Context().data->SetBool(kTutorialSeenKey, true);
  m_tutorialShowing = false;
}

void InGameCanvas::TutorialOKButton_Click() {
  Context().sound->Play_Sound("butonClick", 0.25F);
  EndTutorial();
}

void InGameCanvas::Update() {
  if (!m_tutorialShowing) return;
  const PlayerManager* player = Context().game->activePlayerManager;
  if (player == nullptr) return;
  // Either status means a throw has been made, so the hint also ends when the throwing phase is
  // already over by the time this runs.
  if (player->playerStatus == PlayerStatus::ThrowingBalls ||
      player->playerStatus == PlayerStatus::WaitingBalls) {
    EndTutorial();
  }
}

// Writes the texts of the current mode and returns at once when no game is played, which leaves
// the old texts standing. Throw-ball needs only its score; in the main mode the same Score() value
// is shown as the level, so 7 reads "Lvl 7".
void InGameCanvas::DelayedUpdate() {
  const GameManager& game = *Context().game;
  if (!game.play) return;
  if (game.Mode() == GameMode::ThrowBall) {
    SetText(scoreText, fmt::format("{}", game.Score()));
    return;
  }
  EconomyManager& economy = *Context().economy;
  SetText(currentLevelText, fmt::format("Lvl {}", game.Score()));
  SetText(bankMoneyText, EconomyManager::GetAmountString(economy.EcoPack().BankMoney));
  // The amount shown is the sum of the pack's collectible money and what has been earned on top:
  // 500 and 20 are formatted as 520.
  SetText(collectibleMoneyText, EconomyManager::GetAmountString(economy.EcoPack().CollectibleMoney +
                                                                economy.earnedMoneyForEcoPack));
}

// Redraws each ball row from the economy pack. A damage above zero marks a ball as owned;
// otherwise the row shows the damage the ball would start with. The owned colours are only ever
// applied, never taken back, so an unowned row keeps the colours it already had.
void InGameCanvas::UpdateBallsPanel() {
  const EconomyPack& pack = Context().economy->EcoPack();
  // The shorter list sets the limit: 3 rows and 5 damages update 3 rows. The pack's updateCosts is
  // read with the same index, so it must be at least as long as the rows handled here.
  const std::size_t rows = std::min(BallsItemList.size(), pack.damages.size());
  for (std::size_t i = 0; i < rows; ++i) {
    engine::ui::Text* damageText = ballsItemDamageTextList[i];
    if (pack.damages[i] > BigInteger(0)) {
      if (damageText != nullptr) {
        damageText->SetText(EconomyManager::GetAmountString(pack.damages[i]));
        damageText->SetColor(colours.ownedDamage);
      }
      if (ballsBadgeImageList[i] != nullptr) ballsBadgeImageList[i]->SetColor(kOwnedBadgeColor);
    } else {
      SetText(damageText,
              EconomyManager::GetAmountString(EconomyManager::GetFirstDamageByID(static_cast<int>(i))));
    }
    SetText(ballsItemButtonTextList[i], EconomyManager::GetAmountString(pack.updateCosts[i]));
    if (ballsItemButtonList[i] != nullptr) {
      // Having exactly the price is enough to buy.
      ballsItemButtonList[i]->SetInteractable(pack.BankMoney >= pack.updateCosts[i]);
    }
  }
  // Row 1 has a special look while it is unowned: a green button reading "TAP" in place of the
  // price. This must follow the loop, which has just written the price into the same text. The
  // check for two rows protects the fixed index 1.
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
  // Runs every second; formatted on the stack, the text changes only when the multiplier does.
  char text[64];
  const auto written = fmt::format_to_n(text, sizeof(text), "Collect <color=#00FF00FF>x{}</color>",
                                        Context().economy->GetCurrentMultiplier());
  // The returned size is the length the full text would need, not what was written, so it is
  // capped to the buffer: a 70-character result would give a view of 64. The view carries its
  // length because the buffer has no terminating zero.
  SetText(collectButtonText, std::string_view(text, std::min(written.size, sizeof(text))));
}

void InGameCanvas::UpdateLevelPertentage() {
  if (levelSlider != nullptr) levelSlider->SetValue(Context().walls->LevelProgressPercentage());
}

// Refreshes the collect button and both boosters' buttons and times. It runs every second from the
// scheduled call, and with isForce when the Boosters tab is opened.
void InGameCanvas::UpdateBoostersPanel(bool isForce) {
  // Stands before the early return because the collect button is visible outside the boosters
  // panel and must follow the multiplier in any case.
  UpdateCollectButton();
  EconomyManager& economy = *Context().economy;
  const bool tapRunning = economy.IsTapBoosterRunning();
  const bool revenueRunning = economy.IsRevenueBoosterRunning();
  const bool panelActive = boostersPanel != nullptr && boostersPanel->ActiveSelf();
  // Skips the work while the panel is closed and nothing runs. A booster that ends with the panel
  // closed may leave its last time in the text, which the forced call on opening the tab then
  // replaces.
  if (!isForce && !panelActive && !tapRunning && !revenueRunning) return;

  const bool adReady = Context().admob->IsIncentivizedAdAvailable();
  auto show = [](engine::ui::Text* text, const std::string& value, const glm::vec4& colour) {
    if (text == nullptr) return;
    text->SetText(value);
    text->SetColor(colour);
  };
  if (tapRunning) {
    // A running booster locks its button even when a video is ready, so it cannot be started again
    // before it ends.
    if (tapDamageMultiplierButton != nullptr) tapDamageMultiplierButton->SetInteractable(false);
    show(tapDamageMultiplierTimeText, fmt::format("Time: {}s", economy.TapBoosterSecondsLeft()),
         colours.boosterRunning);
  } else {
    // An idle booster is started by watching a video, so its button works only while one is
    // available.
    if (tapDamageMultiplierButton != nullptr) tapDamageMultiplierButton->SetInteractable(adReady);
    show(tapDamageMultiplierTimeText, "Time: 120s", colours.boosterIdle);
  }
  if (revenueRunning) {
    if (revenueX2MultiplierButton != nullptr) revenueX2MultiplierButton->SetInteractable(false);
    show(revenueX2MultiplierTimeText, fmt::format("Time: {}h", economy.RevenueBoosterHoursLeft()),
         colours.boosterRunning);
  } else {
    if (revenueX2MultiplierButton != nullptr) revenueX2MultiplierButton->SetInteractable(adReady);
    show(revenueX2MultiplierTimeText, "Time: 5h", colours.boosterIdle);
  }
}

void InGameCanvas::SetBoostersButtonTextColor(const glm::vec4& colour) {
  if (boostersButtonText != nullptr) boostersButtonText->SetColor(colour);
}

// Puts all four tabs back to their unselected colours and hides the three panels. Leaders has no
// panel here. SelectTab has to come after this, or its highlight would be wiped out.
void InGameCanvas::ClearAllTabs() {
  const std::pair<engine::ui::Button*, engine::ui::Text*> tabs[] = {{ballsButton, ballsButtonText},
                                                                    {boostersButton, boostersButtonText},
                                                                    {leadersButton, leadersButtonText},
                                                                    {settingsButton, settingsButtonText}};
  for (const auto& [button, label] : tabs) {
    if (auto* image = button != nullptr ? button->GetComponent<engine::ui::Image>() : nullptr) {
      image->SetColor(colours.tab);
    }
    if (label != nullptr) label->SetColor(colours.label);
  }
  for (engine::GameObject* panel : {ballsPanel, boostersPanel, settingsPanel}) {
    if (panel != nullptr) panel->SetActive(false);
  }
}

void InGameCanvas::SelectTab(engine::ui::Button* button, engine::ui::Text* label) {
  if (auto* image = button != nullptr ? button->GetComponent<engine::ui::Image>() : nullptr) {
    image->SetColor(colours.selectedTab);
  }
  if (label != nullptr) label->SetColor(colours.selectedLabel);
}

// Switches the bottom menu to the given tab. Each tab with a panel clears the others only if its
// own panel is closed, so pressing the open tab again merely refreshes it. Unknown IDs play the
// sound and change nothing else.
void InGameCanvas::BottomMenuButton_Click(int buttonID, bool isNoSound) {
  if (!isNoSound) Context().sound->Play_Sound("butonClick", 0.3F);
  switch (buttonID) {
    case kBallsTab: {
      if (ballsPanel != nullptr && !ballsPanel->ActiveSelf()) ClearAllTabs();
      SelectTab(ballsButton, ballsButtonText);
      std::string label = "Balls";
      const int owned = Context().economy->TotalActiveBallsCount();
      // The count is added only when at least one ball is owned: with 3 owned the label reads
      // "Balls" followed by 3 and kBallTypeCount in green brackets, with none just "Balls".
      if (owned > 0) label += fmt::format("<color=#6DEE4DFF>({}/{})</color>", owned, kBallTypeCount);
      SetText(ballsButtonText, label);
      if (ballsPanel != nullptr) ballsPanel->SetActive(true);
      break;
    }
    case kBoostersTab:
      if (boostersPanel != nullptr && !boostersPanel->ActiveSelf()) ClearAllTabs();
      SetIsBoosterPanelOpenned(true);
      SelectTab(boostersButton, boostersButtonText);
      // Must be forced, because the panel may not be active yet and the refresh would return
      // early. Filling it first means it opens with current values.
      UpdateBoostersPanel(true);
      if (boostersPanel != nullptr) boostersPanel->SetActive(true);
      break;
    case kLeadersTab:
      // Leaves the open panel and the highlighted tab as they are, since the leaderboard is not
      // one of the HUD's panels.
      Context().stats->ShowLeaderBoards();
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
  // Whether the upgrade can be paid is not checked here; the ID goes straight to the economy, and
  // the rows are redrawn whatever the outcome.
  Context().economy->UpgradeItem(ballID);
  // The press shows at once; other changes to the rows arrive after the frame.
  UpdateBallsPanel();
  // Besides playing the click sound, this rebuilds the Balls tab's label, whose owned count may
  // have grown with the purchase.
  BottomMenuButton_Click(kBallsTab, false);
}

// Button 1 asks for the tap damage booster, button 2 for double revenue. The booster is not
// started here: the handler only requests the video with the matching reward type.
void InGameCanvas::BoostersButton_Click(int buttonID) {
  Context().sound->Play_Sound("butonClick", 0.3F);
  EconomyManager& economy = *Context().economy;
  const EconomyPack& pack = economy.EcoPack();
  const platform::DateTime now = economy.Now();
  std::optional<IncentivizedType> reward;
  // The old booster must have ended strictly before now. An end date equal to now still counts as
  // running, and then no video is requested.
  if (buttonID == 1 && pack.tapDamageMultiplierEndDate < now) reward = IncentivizedType::TapDamageMultiplier;
  if (buttonID == 2 && pack.adMultiplierEndDate < now) reward = IncentivizedType::RevenueX2Multiplier;
  // Other IDs stop here, after the click sound but before any video or redraw.
  if (buttonID != 1 && buttonID != 2) return;
  if (reward) Context().admob->PlayIncentivizedAd(*reward);
  UpdateBoostersPanel(false);
}

void InGameCanvas::CollectButton_CLick() {
  Context().sound->Play_Sound("butonClick", 0.25F);
  Context().sound->Play_Sound("itemCollected", 0.25F);
  Context().economy->CollectMoney();
  // Collecting can change the bank balance, which decides which buy buttons are enabled.
  UpdateBallsPanel();
}

void InGameCanvas::SoundToggle_Click() {
  SoundManager& sound = *Context().sound;
  sound.ToggleMute(false);
  sound.ToggleMusic();
  // Comes after both toggles so that the button is drawn from the resulting mute state.
  UpdateSoundButton();
}

// The button names what a press will do, not the current state: while muted it is green and reads
// "Turn On", otherwise red with "Turn Off".
void InGameCanvas::UpdateSoundButton() {
  const bool muted = Context().sound->isMute();
  if (soundButton != nullptr) {
    if (auto* image = soundButton->GetComponent<engine::ui::Image>()) {
      image->SetSprite(muted ? greenButtonSprite : redButtonSprite);
    }
  }
  SetText(soundButtonText, muted ? "Turn On" : "Turn Off");
}

void InGameCanvas::RateButton_Click() {
  Context().rate->OpenRatePage();
  Context().sound->Play_Sound("butonClick", 0.3F);
}

void InGameCanvas::PauseButton_Click() {
  GameManager& game = *Context().game;
  // The brick field has no player: there the button does nothing.
  const PlayerManager* player = game.activePlayerManager;
  // Pausing needs a running game and a player, and is refused while the player waits for an ad.
  if (!game.play || player == nullptr || player->playerStatus == PlayerStatus::WaitingAds) return;
  HideFastForward();
  Context().sound->Play_Sound("butonClick", 0.3F);
  Context().canvases->ShowCanvasWhenReady("PauseCanvas");
  game.PauseToggle();
}

void InGameCanvas::ShowFastForward() {
  if (fastForwardButton != nullptr) fastForwardButton->GetGameObject().SetActive(true);
}

void InGameCanvas::HideFastForward() {
  if (fastForwardButton != nullptr) fastForwardButton->GetGameObject().SetActive(false);
}

void InGameCanvas::FastForwardButton_Click() {
  if (!Context().game->play) return;
  // At scale 3, one real second advances scaled game time by three. This method sets only the
  // higher speed; the button is hidden below until ShowFastForward brings it back.
  GetScene().GetTime().SetTimeScale(3.0F);
  if (fastForwardButton != nullptr) fastForwardButton->GetGameObject().SetActive(false);
  Context().sound->Play_Sound("butonClick", 0.3F);
}

}  // namespace brikora
