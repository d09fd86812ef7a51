/*
 * Saves progress when the app is paused or quit, through one shared routine, and on resume may
 * bring up the idle-money canvas.
 */
#include "core/GameSession.h"

#include <fmt/format.h>

#include "core/GameManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace brikora {

void GameSession::OnApplicationPause(bool paused) {
  const GameContext& context = Context();
  if (paused) {
    // Done ahead of the run-length check, so a pause within the first 5 seconds still freezes the
    // time.
    context.sessionEconomy->FreezeLastPlayed();
    // Game time, not play time: a run cut within its first seconds stores nothing.
    if (GetScene().GetTime().GameTime() > kMinimumRunSeconds) SaveForAbsence();
    return;
  }
  // The cheap tests come first: after too little play, or with the idle screen open,
  // CalculateIdleMoney is not run at all.
  if (context.game->gamePlayTime > kMinimumRunSeconds && !context.idleScreen->IsIdleScreenOpen() &&
      context.sessionEconomy->CalculateIdleMoney()) {
    context.screenShower->ShowCanvasWhenReady("IdleCanvas", 0.0F);
  }
}

void GameSession::OnApplicationQuit() {
  GetScene().GetLog().Info(fmt::format("Application ending after {} seconds",
                                       static_cast<float>(GetScene().GetTime().GameTime())));
  SaveForAbsence();
}

void GameSession::SaveForAbsence() {
  Context().sessionEconomy->TransferEarnedMoneyToEcoPack();
  Context().brickLevels->AutoSaver();
  Context().reminders->RefreshSchedule();
}

}  // namespace brikora
