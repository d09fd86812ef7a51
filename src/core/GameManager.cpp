#include "core/GameManager.h"

#include <limits>

#include "core/DataManager.h"
#include "core/Saturating.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "field/WallManager.h"
#include "platform/Haptics.h"
#include "screens/CanvasManager.h"
#include "services/RateManager.h"
#include "services/SoundManager.h"
#include "visuals/ColorChanger.h"
#include "visuals/HSVColorChanger.h"

namespace brikora {

GameManager* GameManager::Current = nullptr;

bool GameManager::IsVibrate() const {
  return dataManager != nullptr ? dataManager->GetBool("IsVibrate", true) : true;
}

void GameManager::SetIsVibrate(bool value) {
  if (dataManager != nullptr) dataManager->SetBool("IsVibrate", value);
}

int GameManager::GameStartCount() const {
  return dataManager != nullptr
             ? dataManager->GetCheckedInt("GameStartCount", 0, 0, std::numeric_limits<int>::max(),
                                          GetScene().GetLog())
             : 0;
}

void GameManager::SetGameStartCount(int value) {
  if (dataManager != nullptr) dataManager->SetInt("GameStartCount", value);
}

void GameManager::Awake() {
  if (Current == nullptr) {
    Current = this;
  } else if (Current != this) {
    GetScene().Destroy(GetGameObject());
  }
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
  if (rateManager != nullptr) rateManager->TryOpeningRatePopup();
  if (Current != nullptr) Current->StartGame(0.0F);
}

void GameManager::Update() {
  if (hsvColorChanger != nullptr && lavaMaterial != nullptr) {
    lavaMaterial->SetColor(hsvColorChanger->currentColor);
  }
  if (colorChanger != nullptr && bgMaterial != nullptr) {
    bgMaterial->SetColor("_TopColor", colorChanger->currentColorT);
    bgMaterial->SetColor("_BottomColor", colorChanger->currentColorB);
  }
}

void GameManager::FixedUpdate() {
  if (play) gamePlayTime += GetScene().GetTime().FixedDeltaTime();
}

void GameManager::StartGame(float delay) {
  // A second start in one launch (the home screen's play button) finds the field standing: a
  // second level on top of it would leave bricks no save could ever hold.
  if (wallManager != nullptr && !wallManager->HasStandingField()) {
    if (wallManager->LastSavedLevel().isNull) {
      SetScore(1);
      wallManager->StartNewLevel(Score());
    } else {
      wallManager->OpenSavedLevel();
    }
  }
  StartCoroutine(StartRoutine(delay), "StartRoutine");
}

engine::Routine GameManager::StartRoutine(float delay) {
  co_await engine::WaitForSeconds{delay};
  play = true;
  gamePlayTime = 0.0F;
  if (canvasManager != nullptr) canvasManager->ShowCanvasWhenReady("InGameCanvas");
  if (economyManager != nullptr && economyManager->CalculateIdleMoney() && canvasManager != nullptr) {
    canvasManager->ShowCanvasWhenReady("IdleCanvas");
  }
}

void GameManager::PauseToggle() {
  engine::Time& time = GetScene().GetTime();
  time.SetTimeScale(time.TimeScale() == 0.0F ? 1.0F : 0.0F);
}

void GameManager::ResetCamera() {
  if (mainCamera != nullptr) mainCamera->GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
}

void GameManager::DestroyActivePlayer() { activePlayerManager = nullptr; }

void GameManager::GameOver(bool /*isDead*/) {
  play = false;
  if (soundManager != nullptr) soundManager->Play_Sound("electroShock", 0.2F);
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
