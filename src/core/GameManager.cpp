#include "core/GameManager.h"

#include <limits>

#include "core/DataManager.h"
#include "core/GameEvents.h"
#include "core/Saturating.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "platform/Haptics.h"

namespace brikora {

GameManager* GameManager::Current = nullptr;

bool GameManager::IsVibrate() const { return Context().data->GetBool("IsVibrate", true); }

void GameManager::SetScore(int score) {
  m_score = score;
  Context().events->Raise(GameEvent::LevelChanged);
}

void GameManager::SetIsVibrate(bool value) { Context().data->SetBool("IsVibrate", value); }

int GameManager::GameStartCount() const {
  return Context().data->GetCheckedInt("GameStartCount", 0, 0, std::numeric_limits<int>::max(),
                                       GetScene().GetLog());
}

void GameManager::SetGameStartCount(int value) { Context().data->SetInt("GameStartCount", value); }

void GameManager::Awake() {
  if (Current == nullptr) {
    Current = this;
  } else if (Current != this) {
    GetScene().Destroy(GetGameObject());
  }
  const GameContext& context = Context();
  canvasManager = context.canvases.Get();
  dataManager = context.data.Get();
  statsManager = context.stats.Get();
  soundManager = context.sound.Get();
  admobManager = context.admob.Get();
  costumeManager = context.costumes.Get();
  gemManager = context.gems.Get();
  colorChanger = context.colors.Get();
  rateManager = context.rate.Get();
  hsvColorChanger = context.hsv.Get();
  levelManager = context.levels;
  wallManager = context.walls.Get();
  economyManager = context.economy.Get();
  hitballManager = context.hitBalls.Get();
  notificationManager = context.notifications.Get();
  mainCamera = context.mainCamera.Get();
  engine::Time& time = GetScene().GetTime();
  time.SetVSyncCount(0);
  time.SetTargetFrameRate(120);
  play = false;
  SetGameStartCount(SaturatingAdd(GameStartCount(), 1));
}

void GameManager::OnDestroy() {
  if (Current == this) Current = nullptr;
}

void GameManager::Start() {
  Context().ratePrompt->TryOpeningRatePopup();
  if (Current != nullptr) Current->StartGame(0.0F);
}

void GameManager::FixedUpdate() {
  if (play) gamePlayTime += GetScene().GetTime().FixedDeltaTime();
}

void GameManager::StartGame(float delay) {
  // A second start in one launch (the home screen's play button) finds the field standing: a
  // second level on top of it would leave bricks no save could ever hold.
  BrickLevels& field = *Context().brickLevels;
  if (!field.HasStandingField()) {
    if (field.HasNoSavedLevel()) {
      SetScore(1);
      field.StartNewLevel(Score());
    } else {
      field.OpenSavedLevel();
    }
  }
  StartCoroutine(StartRoutine(delay), "StartRoutine");
}

engine::Routine GameManager::StartRoutine(float delay) {
  co_await engine::WaitForSeconds{delay};
  play = true;
  gamePlayTime = 0.0F;
  Context().events->Raise(GameEvent::PlayStarted);
  ScreenShower& screens = *Context().screenShower;
  screens.ShowCanvasWhenReady("InGameCanvas", 0.0F);
  if (Context().sessionEconomy->CalculateIdleMoney()) screens.ShowCanvasWhenReady("IdleCanvas", 0.0F);
}

void GameManager::PauseToggle() {
  engine::Time& time = GetScene().GetTime();
  time.SetTimeScale(time.TimeScale() == 0.0F ? 1.0F : 0.0F);
}

void GameManager::ResetCamera() { Context().mainCamera->GetTransform().SetPosition({0.0F, 0.0F, -10.0F}); }

void GameManager::DestroyActivePlayer() { activePlayerManager = nullptr; }

void GameManager::GameOver(bool /*isDead*/) {
  play = false;
  Context().soundPlayer->Play_Sound("electroShock", 0.2F);
  if (IsVibrate()) {
    if (auto* haptics = GetScene().FindService<platform::Haptics>()) haptics->Vibrate();
    GetScene().GetLog().Info("Bzzz!");
  }
  StartCoroutine(GameOverRoutine(), "GameOverRoutine");
}

engine::Routine GameManager::GameOverRoutine() {
  co_await engine::WaitForSeconds{1.0};
  isFirstTour = false;
  DestroyActivePlayer();
  ResetCamera();
}

void GameManager::GameCancel() {
  play = false;
  StartCoroutine(GameCancelRoutine(), "GameCancelRoutine");
}

engine::Routine GameManager::GameCancelRoutine() {
  co_await engine::WaitForSeconds{0.1};
  DestroyActivePlayer();
  ResetCamera();
}

void GameManager::Replay() {
  play = false;
  StartCoroutine(ReplayRoutine(), "ReplayRoutine");
}

engine::Routine GameManager::ReplayRoutine() {
  co_await engine::WaitForSeconds{0.5};
  DestroyActivePlayer();
  ResetCamera();
  StartGame(0.5F);
}

void GameManager::Revive() { StartCoroutine(ReviveRoutine(), "ReviveRoutine"); }

engine::Routine GameManager::ReviveRoutine() {
  co_await engine::WaitForSeconds{0.0};
  play = true;
  gamePlayTime = 0.0F;
}

}  // namespace brikora
