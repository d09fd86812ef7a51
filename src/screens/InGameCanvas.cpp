#include "screens/InGameCanvas.h"

#include <fmt/format.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "field/WallManager.h"

namespace brikora {

bool InGameCanvas::IsBoosterPanelOpenned() const {
  const GameManager* game = GameManager::Current;
  return game != nullptr && game->dataManager != nullptr &&
         game->dataManager->GetBool(kBoosterPanelKey, false);
}

void InGameCanvas::SetIsBoosterPanelOpenned(bool value) {
  GameManager* game = GameManager::Current;
  if (game != nullptr && game->dataManager != nullptr) game->dataManager->SetBool(kBoosterPanelKey, value);
}

void InGameCanvas::UpdateLevelPertentage() {
  const GameManager* game = GameManager::Current;
  if (game != nullptr && game->wallManager != nullptr)
    m_levelSlider = game->wallManager->LevelProgressPercentage();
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
      economy->CalculateIdleMoney() && game->showCanvasWhenReady) {
    game->showCanvasWhenReady("IdleCanvas");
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

}  // namespace brikora
