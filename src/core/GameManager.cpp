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
  levelManager = context.levels.Get();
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

void GameManager::StartGame(float delay) { StartGame(delay, GameMode::Main); }

void GameManager::StartGame(float delay, GameMode mode, int level) {
  m_mode = mode;
  if (mode == GameMode::ThrowBall) {
    ThrowBallMode& throwBall = *Context().throwBall;
    const float playerX = throwBall.OpenGame(level);
    SetScore(throwBall.SavedScore());
    isFirstTour = throwBall.SavedIsFirstTour();
    StartCoroutine(ThrowBallStartRoutine(delay, playerX), "StartRoutine");
    return;
  }
  // A throw-ball game left without its routines (a start from a test or the driver) must not
  // leave the main field asleep.
  Context().throwBall->EndGame();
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

engine::Routine GameManager::ThrowBallStartRoutine(float delay, float playerX) {
  co_await engine::WaitForSeconds{delay};
  play = true;
  gamePlayTime = 0.0F;
  SpawnPlayer(playerX);
  ShowThrowBallControls();
}

void GameManager::ShowThrowBallControls() {
  // The in-game screen may still show the main mode's panels (it stays up under the home
  // screen): it comes back in with this mode's controls.
  ScreenShower& screens = *Context().screenShower;
  screens.HideCanvas("InGameCanvas");
  screens.ShowCanvasWhenReady("InGameCanvas", 0.0F);
}

void GameManager::SpawnPlayer(float x) {
  // A player still standing (a start while one plays) would be left behind with no owner.
  DestroyActivePlayer();
  activePlayerManager = Context().throwBall->SpawnPlayer(x);
}

void GameManager::PauseToggle() {
  engine::Time& time = GetScene().GetTime();
  time.SetTimeScale(time.TimeScale() == 0.0F ? 1.0F : 0.0F);
}

void GameManager::ResetCamera() { Context().mainCamera->GetTransform().SetPosition({0.0F, 0.0F, -10.0F}); }

void GameManager::DestroyActivePlayer() {
  if (activePlayerManager != nullptr) Context().throwBall->DestroyPlayer(*activePlayerManager);
  activePlayerManager = nullptr;
}

void GameManager::GameOver(bool isDead) {
  play = false;
  if (isDead && activePlayerManager != nullptr) Context().throwBall->DeactivatePlayer(*activePlayerManager);
  Context().soundPlayer->Play_Sound("electroShock", 0.2F);
  if (IsVibrate()) {
    if (auto* haptics = GetScene().FindService<platform::Haptics>()) haptics->Vibrate();
    GetScene().GetLog().Info("Bzzz!");
  }
  StartCoroutine(GameOverRoutine(), "GameOverRoutine");
}

engine::Routine GameManager::GameOverRoutine() {
  co_await engine::WaitForSeconds{1.0};
  ScreenShower& screens = *Context().screenShower;
  screens.HideCanvas("InGameCanvas");
  ThrowBallMode& throwBall = *Context().throwBall;
  // Until the mode's game-over screen is in the scene, a game over goes straight home, and the
  // main field comes back under it.
  const bool hasGameOverScreen = screens.HasCanvas("GameOverCanvas");
  // Told now: the flag is false from here on, and the screen opens a frame later at the soonest.
  if (hasGameOverScreen) Context().gameOverScreen->SetFirstTour(isFirstTour);
  screens.ShowCanvasWhenReady(hasGameOverScreen ? "GameOverCanvas" : "HomeCanvas", 0.0F);
  isFirstTour = false;
  DestroyActivePlayer();
  throwBall.CreateReviveLevel();
  throwBall.ClearLevel(true);
  if (!hasGameOverScreen) throwBall.EndGame();
  ResetCamera();
}

void GameManager::GameCancel() {
  play = false;
  StartCoroutine(GameCancelRoutine(), "GameCancelRoutine");
}

engine::Routine GameManager::GameCancelRoutine() {
  co_await engine::WaitForSeconds{0.1};
  ScreenShower& screens = *Context().screenShower;
  screens.HideCanvas("InGameCanvas");
  screens.ShowCanvasWhenReady("HomeCanvas", 0.0F);
  DestroyActivePlayer();
  // The game stays saved for the next start; no throw-ball row may stay under the home screen.
  Context().throwBall->ClearLevel(false);
  Context().throwBall->EndGame();
  ResetCamera();
}

void GameManager::Replay() {
  play = false;
  StartCoroutine(ReplayRoutine(), "ReplayRoutine");
}

engine::Routine GameManager::ReplayRoutine() {
  co_await engine::WaitForSeconds{0.5};
  Context().screenShower->HideCanvas("InGameCanvas");
  DestroyActivePlayer();
  const int level = Context().throwBall->CurrentLevelID();
  Context().throwBall->ClearLevel(true);
  ResetCamera();
  StartGame(0.5F, m_mode, level);
}

void GameManager::Revive() {
  // Without a game over to continue (none yet, or revived once already) there is nothing to do.
  if (!Context().throwBall->OpenReviveLevel()) {
    GetScene().GetLog().Info("Revive: no game to continue");
    return;
  }
  m_mode = GameMode::ThrowBall;
  Context().screenShower->HideCanvas("GameOverCanvas");
  StartCoroutine(ReviveRoutine(), "ReviveRoutine");
}

engine::Routine GameManager::ReviveRoutine() {
  co_await engine::WaitForSeconds{0.0};
  ThrowBallMode& throwBall = *Context().throwBall;
  SetScore(throwBall.SavedScore());
  isFirstTour = throwBall.SavedIsFirstTour();
  play = true;
  gamePlayTime = 0.0F;
  SpawnPlayer(throwBall.SavedPlayerX());
  Context().soundPlayer->Play_Sound("teleport", 0.1F);
  ShowThrowBallControls();
}

}  // namespace brikora
