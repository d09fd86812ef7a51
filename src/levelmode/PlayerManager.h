#pragma once

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "engine/scene/Prefab.h"
#include "levelmode/ActiveFinger.h"
#include "levelmode/PlayerStatus.h"

namespace engine {
class GameObject;
class Rigidbody;
class TextMesh;
}  // namespace engine

namespace brikora {

class ProjectileTrajectoryController;
class SwipeController;

// The throw-ball player: a ball character at the bottom of the field. A drag back like a
// slingshot aims (the dotted path shows where the volley goes); a valid release fires BallLimit
// balls 0.1 s apart; when the last one is caught the player moves to where it landed, a new row
// enters and the rows move down; then the score rises by one and the volley grows by one ball.
//
// On the player's root, beside its SwipeController and Rigidbody; the children "Text" (the ball
// count) and "2dCharPlane" (its backing) are looked up when it wakes.
class PlayerManager : public GameComponent {
 public:
  explicit PlayerManager(const GameContext& context) : GameComponent(context) {}

  static constexpr float kInputDelay = 0.75F;
  static constexpr float kAimAreaShare = 0.8F;
  static constexpr float kMinThrowUp = 5.0F;
  static constexpr double kThrowPeriod = 0.1;
  static constexpr int kFastForwardScore = 50;
  static constexpr float kFastForwardWait = 3.0F;
  static constexpr float kNotCounting = -100000.0F;
  // Until the break-point screen is in the scene, every tenth point pays this at once.
  static constexpr int kBreakPointGems = 25;

  engine::Rigidbody* rb = nullptr;
  PlayerStatus playerStatus = PlayerStatus::WaitingBalls;
  float lifeTime = 0.0F;
  float jumpPower = 50.0F;
  float maxSwipeDistance = 0.0F;
  int BallLimit = 1;
  int currentBallCount = 0;
  int lastThrowedBallCount = 0;
  int catchedBallCount = 0;
  glm::vec3 activeThrowForce{0.0F};
  bool isThrowedBefore = false;
  float fastForwardCounter = kNotCounting;
  SwipeController* swipeController = nullptr;
  ProjectileTrajectoryController* ptController = nullptr;
  engine::TextMesh* ballCountText = nullptr;
  engine::GameObject* ballCountPlane = nullptr;
  engine::GameObject* throwBallObjects = nullptr;
  // The fired ball's template, set by whoever makes the player.
  engine::Prefab throwBallPrefab;

  void Awake() override;
  void Update() override;

  void Aiming(ActiveFinger finger);
  void TryThrowingBall(ActiveFinger finger);
  void BallThrowerUpdate();
  void BallCatched(const glm::vec3& position);
  void ScorePlayer();
  void UpdateBallCount();
  // Out of play for good (the game over's shock): no input, no throwing, the body at rest, the
  // ball count and the path gone.
  void Freeze();

  // The throw of a drag from (initialX, initialY) to (finalX, finalY): the unit drag back times
  // jumpPower times the drag's share of maxSwipeDistance (at most 1).
  glm::vec3 ThrowVector(const ActiveFinger& finger) const;

 private:
  // Puts the ball count and its backing on the body's side nearer the field's middle.
  void KeepBallCountInView();
  bool InputOpen() const;
  void SetLabel(int count);
  int m_showPlaneInFrames = 0;
};

}  // namespace brikora
