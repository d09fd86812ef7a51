/*
 * Plays the turns of the throw-ball player as a state machine held in playerStatus. A downward
 * drag takes it from Docking to AimingBalls, a strong enough release to ThrowingBalls, and a
 * repeating timer then fires one ball a tick until none is left and the state is WaitingBalls.
 * BallCatched counts the balls back in and, at the last one, moves the player and brings in the
 * next row; ScorePlayer then adds the point and opens the next turn by returning to Docking. Score
 * and volley size stay tied: the volley is the score plus one.
 */
#include "levelmode/PlayerManager.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "economy/GemManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "levelmode/LevelManager.h"
#include "levelmode/ProjectileTrajectoryController.h"
#include "levelmode/SwipeController.h"
#include "levelmode/ThrowBall.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"
#include "visuals/ColorChanger.h"

namespace brikora {

void PlayerManager::Awake() {
  rb = GetComponent<engine::Rigidbody>();
  swipeController = GetComponent<SwipeController>();
  if (engine::GameObject* text = GetGameObject().FindChild("Text")) {
    ballCountText = text->GetComponent<engine::TextMesh>();
  }
  ballCountPlane = GetGameObject().FindChild("2dCharPlane");
  throwBallObjects = Context().levels->throwBallObjects;
  lifeTime = 0.0F;
  playerStatus = PlayerStatus::WaitingBalls;
  // At score 0 the volley is one ball; a game continued at score 12 starts with 13.
  BallLimit = Context().game->Score() + 1;
  maxSwipeDistance = 0.2F * Context().mainCamera->ScreenSize().y;
  if (swipeController != nullptr) {
    swipeController->FingerRemoved = [this](ActiveFinger finger) { TryThrowingBall(finger); };
    swipeController->FingerMoved = [this](ActiveFinger finger) { Aiming(finger); };
  }
  ptController = Context().game->ptController;
  // The timer runs on between volleys too: BallThrowerUpdate returns at once unless the state is
  // ThrowingBalls. Freeze cancels it by this name, so the two strings must match.
  InvokeRepeating([this] { BallThrowerUpdate(); }, 0.0, kThrowPeriod, "BallThrowerUpdate");
}

// A paused or slowed game (time scale below 1) takes no drags, while a sped-up one does.
bool PlayerManager::InputOpen() const {
  return Context().game->play && lifeTime >= kInputDelay && GetScene().GetTime().TimeScale() >= 1.0F;
}

// Start minus end, so pulling down throws up. On a screen 1000 high maxSwipeDistance is 200: a
// drag of 100 straight down has strength 0.5 and gives (0, 25, 0) with jumpPower 50. A drag of no
// length returns zero before the division by it.
glm::vec3 PlayerManager::ThrowVector(const ActiveFinger& finger) const {
  const glm::vec2 drag{finger.initialX - finger.finalX, finger.initialY - finger.finalY};
  const float length = glm::length(drag);
  if (length <= 0.0F || maxSwipeDistance <= 0.0F) return glm::vec3(0.0F);
  const float strength = std::clamp(length / maxSwipeDistance, 0.0F, 1.0F);
  return glm::vec3(drag / length * jumpPower * strength, 0.0F);
}

void PlayerManager::Aiming(ActiveFinger finger) {
  if (!InputOpen()) return;
  const float screenHeight = Context().mainCamera->ScreenSize().y;
  // Drags that begin in the top fifth of the screen are ignored; TryThrowingBall makes the same
  // test on release.
  if (finger.initialY >= kAimAreaShare * screenHeight) return;
  // The first accepted drag frame starts the aim and holds the body still, so the path is drawn
  // from a point that does not drift.
  if (playerStatus == PlayerStatus::Docking) {
    playerStatus = PlayerStatus::AimingBalls;
    if (rb != nullptr) {
      rb->SetKinematic(true);
      rb->SetUseGravity(false);
      rb->SetVelocity(glm::vec3(0.0F));
    }
  }
  if (playerStatus != PlayerStatus::AimingBalls || ptController == nullptr) return;
  if (finger.initialY - finger.finalY > 0.0F) {
    ptController->DrawPath(GetTransform().Position(), ThrowVector(finger));
  } else {
    ptController->HidePath();
  }
}

void PlayerManager::TryThrowingBall(ActiveFinger finger) {
  if (!InputOpen() || playerStatus != PlayerStatus::AimingBalls) return;
  const float screenHeight = Context().mainCamera->ScreenSize().y;
  if (finger.initialY >= kAimAreaShare * screenHeight) return;
  const glm::vec3 throwVector = ThrowVector(finger);
  const bool upwards = finger.initialY - finger.finalY > 0.0F;
  if (ptController != nullptr) ptController->HidePath();
  // A release that is too weak or not downward only cancels the aim, and the player can drag
  // again. With jumpPower 50, a straight pull must exceed a tenth of maxSwipeDistance to pass 5.
  if (!upwards || throwVector.y <= kMinThrowUp) {
    playerStatus = PlayerStatus::Docking;
    return;
  }
  activeThrowForce = throwVector;
  catchedBallCount = 0;
  isThrowedBefore = true;
  playerStatus = PlayerStatus::ThrowingBalls;
  // currentBallCount runs down as balls leave; lastThrowedBallCount keeps the volley's size for
  // BallCatched to compare with.
  currentBallCount = lastThrowedBallCount = BallLimit;
  GetScene().GetLog().Infof("Fired a volley of {} balls", BallLimit);
  Context().colors->SwitchNextColor(1.0F);
  // From score 50 the wait for the fast-forward button starts at the release, since 51 balls take
  // about 5 s to fire; below that it starts when the last ball has left.
  if (Context().game->Score() >= kFastForwardScore) fastForwardCounter = 0.0F;
  Context().sound->Play_Sound("bubblePop2", 0.2F);
}

void PlayerManager::BallThrowerUpdate() {
  if (playerStatus != PlayerStatus::ThrowingBalls) return;
  // Reached one tick after the last ball was fired.
  if (currentBallCount <= 0) {
    playerStatus = PlayerStatus::WaitingBalls;
    return;
  }
  engine::GameObject& ball = GetScene().Instantiate(throwBallPrefab, GetTransform().Position(),
                                                    glm::quat(1.0F, 0.0F, 0.0F, 0.0F), throwBallObjects);
  if (auto* body = ball.GetComponent<engine::Rigidbody>()) {
    body->SetKinematic(false);
    body->SetVelocity(glm::vec3(0.0F));
    body->AddForce(activeThrowForce, engine::ForceMode::Impulse);
  }
  --currentBallCount;
  if (currentBallCount == 0) {
    if (ballCountText != nullptr) ballCountText->SetText("");
    if (ballCountPlane != nullptr) ballCountPlane->SetActive(false);
    if (Context().game->Score() < kFastForwardScore) fastForwardCounter = 0.0F;
  } else {
    SetLabel(currentBallCount);
  }
}

// Must be told of each ball exactly once: the turn ends only when the count equals the volley's
// size. With three balls the first two calls return early.
void PlayerManager::BallCatched(const glm::vec3& position) {
  ++catchedBallCount;
  if (catchedBallCount != lastThrowedBallCount) return;
  // The volley may have ended in fast forward, so normal speed returns before the next aim, and
  // the button and its counter are cleared.
  GetScene().GetTime().SetTimeScale(1.0F);
  Context().inGameControls->HideFastForward();
  fastForwardCounter = kNotCounting;
  // Between the side walls, whatever the ball's last bounce.
  const float x = std::clamp(position.x, LevelManager::kFirstColumnX, -LevelManager::kFirstColumnX);
  GetTransform().SetPosition({x, LevelManager::kPlayerY, position.z});
  m_showPlaneInFrames = 3;
  LevelManager& levels = *Context().levels;
  // The score rises only later, in ScorePlayer, so the row is made for the coming score. It enters
  // at row 0 and must be added before MoveRows to move down with the others.
  levels.AddRowToLevel(Context().game->Score() + 1);
  levels.MoveRows();
}

void PlayerManager::ScorePlayer() {
  GameManager& game = *Context().game;
  // Before the first throw there is no point to give; the call then only opens the turn.
  if (isThrowedBefore) {
    game.SetScore(game.Score() + 1);
    Context().stats->ReportScore(game.Score(), LeaderBoardType::Endless);
    UpdateBallCount();
    Context().sound->Play_Sound("correctHit", 0.2F);
    // A completed level ends the game, so the state is not set back to Docking.
    if (Context().levels->CheckLevelComplete(game.Score())) return;
    if (game.Score() % 10 == 0) {
      ScreenShower& screens = *Context().screenShower;
      if (screens.HasCanvas("BreakPointCanvas")) {
        // Aiming starts only from Docking, so this state blocks throws while the screen is up.
        playerStatus = PlayerStatus::WaitingAds;
        screens.ShowCanvasWhenReady("BreakPointCanvas", 0.0F);
        return;
      }
      // No break-point screen yet: its reward is paid at once and the game goes on.
      Context().gems->SetGemCount(Context().gems->GemCount() + kBreakPointGems);
    }
  }
  playerStatus = PlayerStatus::Docking;
}

void PlayerManager::UpdateBallCount() {
  BallLimit = Context().game->Score() + 1;
  SetLabel(BallLimit);
}

void PlayerManager::Freeze() {
  CancelInvoke("BallThrowerUpdate");
  currentBallCount = 0;
  if (swipeController != nullptr) swipeController->SetEnabled(false);
  SetEnabled(false);
  if (rb != nullptr) {
    rb->SetKinematic(true);
    rb->SetVelocity(glm::vec3(0.0F));
  }
  if (ballCountText != nullptr) ballCountText->SetText("");
  if (ballCountPlane != nullptr) ballCountPlane->SetActive(false);
  m_showPlaneInFrames = 0;
  if (ptController != nullptr) ptController->HidePath();
}

void PlayerManager::KeepBallCountInView() {
  // The count stands on the side of the body that faces the middle of the field, so that a long
  // one never runs off the window with the player at a side wall.
  const float side = GetTransform().Position().x > 0.0F ? -1.0F : 1.0F;
  for (engine::GameObject* part :
       {ballCountText != nullptr ? &ballCountText->GetGameObject() : nullptr, ballCountPlane}) {
    if (part == nullptr) continue;
    glm::vec3 at = part->GetTransform().LocalPosition();
    // Already on the right side. With the body at x 4, side is -1, and a part at local x 1.2 is
    // mirrored to -1.2.
    if (at.x * side >= 0.0F) continue;
    at.x = -at.x;
    part->GetTransform().SetLocalPosition(at);
  }
}

void PlayerManager::SetLabel(int count) {
  if (ballCountText != nullptr) ballCountText->SetText(fmt::format("x{}", count));
}

void PlayerManager::Update() {
  const float dt = GetScene().GetTime().DeltaTime();
  lifeTime += dt;
  KeepBallCountInView();
  if (m_showPlaneInFrames > 0 && --m_showPlaneInFrames == 0 && ballCountPlane != nullptr) {
    ballCountPlane->SetActive(true);
  }
  if (!Context().game->play || lifeTime < kInputDelay) return;
  // Tells a running counter (0 or more) from the kNotCounting mark. Setting the mark again below
  // shows the button once a volley.
  if (fastForwardCounter > kNotCounting / 2.0F) {
    fastForwardCounter += dt;
    if (fastForwardCounter > kFastForwardWait) {
      fastForwardCounter = kNotCounting;
      Context().inGameControls->ShowFastForward();
    }
  }
}

}  // namespace brikora
