#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GameContext.h"
#include "core/GameLinks.h"
#include "economy/EconomyManager.h"
#include "field/HitBallManager.h"
#include "field/WallManager.h"
#include "levelmode/LevelManager.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/IdleCanvas.h"
#include "screens/InGameCanvas.h"
#include "services/NotificationManager.h"
#include "services/RateManager.h"
#include "services/SoundManager.h"

namespace testing_support {

// Stand-ins for the parts above the core that a partial test scene leaves out: they record what
// the controller and the economy asked of them and do nothing else.
class FakeGameLinks final : public brikora::SoundPlayer,
                            public brikora::ScreenShower,
                            public brikora::BrickLevels,
                            public brikora::SessionEconomy,
                            public brikora::RatePrompt,
                            public brikora::ReminderSchedule,
                            public brikora::IdleScreen,
                            public brikora::BallOwner,
                            public brikora::BallLooks,
                            public brikora::ThrowBallMode,
                            public brikora::ThrowBallControls,
                            public brikora::GameOverScreen {
 public:
  void Play_Sound(std::string_view soundName, float vol) override {
    sounds.push_back(std::string(soundName) + " " + Volume(vol));
  }
  void ShowCanvasWhenReady(std::string_view canvasName, float /*delay*/) override {
    shown.emplace_back(canvasName);
  }
  void HideCanvas(std::string_view canvasName) override { hidden.emplace_back(canvasName); }
  bool HasCanvas(std::string_view /*canvasName*/) override { return false; }
  bool HasNoSavedLevel() override { return false; }
  bool HasStandingField() override { return false; }
  void StartNewLevel(int /*level*/) override {}
  void OpenSavedLevel() override {}
  void AutoSaver() override { ++fieldSaves; }
  bool CalculateIdleMoney() override {
    ++idleCounts;
    return idleMoneyCounted;
  }
  void FreezeLastPlayed() override { ++lastPlayedFreezes; }
  void TransferEarnedMoneyToEcoPack() override { ++transfers; }
  void TryOpeningRatePopup() override { ++ratePrompts; }
  void RefreshSchedule() override { ++reminderRefreshes; }
  bool IsIdleScreenOpen() const override { return idleScreenOpen; }
  void SpawnBall(int id) override { balls.push_back("bought " + std::to_string(id)); }
  void UpgradeBall(int id) override { balls.push_back("upgraded " + std::to_string(id)); }
  std::shared_ptr<engine::Material> BallLook(int /*ballType*/) override { return ballLook; }
  float OpenGame(int /*level*/) override { return 0.0F; }
  brikora::PlayerManager* SpawnPlayer(float /*x*/) override { return nullptr; }
  void DeactivatePlayer(brikora::PlayerManager& /*player*/) override {}
  void DestroyPlayer(brikora::PlayerManager& /*player*/) override {}
  void CreateReviveLevel() override {}
  bool OpenReviveLevel() override { return reviveAvailable; }
  void ClearLevel(bool /*deleteSavedLevel*/) override {}
  void EndGame() override {}
  int SavedScore() override { return 0; }
  bool SavedIsFirstTour() override { return true; }
  float SavedPlayerX() override { return 0.0F; }
  int CurrentLevelID() const override { return 0; }
  void ShowFastForward() override {}
  void HideFastForward() override {}
  void SetFirstTour(bool isFirstTour) override { firstTours.push_back(isFirstTour); }

  // Sets every link `context` still lacks: to the real part when the test added it, else to
  // this.
  void FillMissing(brikora::GameContext& context) {
    Fill(context.soundPlayer, context.sound);
    Fill(context.screenShower, context.canvases);
    Fill(context.brickLevels, context.walls);
    Fill(context.sessionEconomy, context.economy);
    Fill(context.ratePrompt, context.rate);
    Fill(context.reminders, context.notifications);
    Fill(context.idleScreen, context.idle);
    Fill(context.ballOwner, context.hitBalls);
    Fill(context.ballLooks, context.costumes);
    Fill(context.throwBall, context.levels);
    Fill(context.inGameControls, context.inGame);
    if (!context.gameOverScreen.IsSet()) context.gameOverScreen.Set(*this);
  }

  // "name volume", e.g. "buy 0.25".
  std::vector<std::string> sounds;
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
  int ratePrompts = 0;
  int fieldSaves = 0;
  int transfers = 0;
  int lastPlayedFreezes = 0;
  int idleCounts = 0;
  bool idleMoneyCounted = false;  // what CalculateIdleMoney answers
  int reminderRefreshes = 0;
  bool idleScreenOpen = false;
  // "bought N", "upgraded N"
  std::vector<std::string> balls;
  // What BallLook answers for every ball type; null: the balls keep their own colours.
  std::shared_ptr<engine::Material> ballLook;
  // What the game-over screen was told, in order.
  std::vector<bool> firstTours;
  // What OpenReviveLevel answers: a game over to continue.
  bool reviveAvailable = true;

  // Part must derive from Link, as the same Set call takes either the real part or this object. A
  // link already set is left alone, so a real part added after the first fill does not replace the
  // fake.
  template <class Link, class Part>
  void Fill(brikora::Required<Link>& link, const brikora::Required<Part>& part) {
    if (link.IsSet()) return;
    if (part.IsSet()) {
      link.Set(*part);
    } else {
      link.Set(*this);
    }
  }

  // std::to_string writes six decimals, and the trailing zeros are then cut: 0.25 goes from
  // "0.250000" to "0.25". The cut stops at the point, so 1 becomes "1." and a test must expect
  // "buy 1.".
  static std::string Volume(float volume) {
    std::string text = std::to_string(volume);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    return text;
  }
};

}  // namespace testing_support
