#pragma once

#include <string>

#include "core/GameContext.h"
#include "engine/time/Routine.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace brikora {

class AdmobManager;
class CanvasManager;
class ColorChanger;
class CostumeManager;
class DataManager;
class EconomyManager;
class GemManager;
class HitBallManager;
class HSVColorChanger;
class LevelManager;
class NotificationManager;
class PlayerManager;
class ProjectileTrajectoryController;
class RateManager;
class SoundManager;
class StatsManager;
class WallManager;

// Which game a start opens: the brick field, or the throw-ball mode.
enum class GameMode { Main, ThrowBall };

// The game's controller. Current and the manager references below are the design's front door
// for code that has no GameContext (tools, tests); they are copied from the context when the
// controller wakes, null for a part the context lacks. Game components use their own context.
class GameManager : public GameComponent {
 public:
  explicit GameManager(const GameContext& context) : GameComponent(context) {}

  static constexpr const char* GAME_NAME = "Brikora";
  static constexpr const char* GAME_IDENTIFIER = "com.vortany.brikora";

  // The one live controller; null until the first is created, cleared when it is destroyed.
  static GameManager* Current;

  CanvasManager* canvasManager = nullptr;
  DataManager* dataManager = nullptr;
  StatsManager* statsManager = nullptr;
  SoundManager* soundManager = nullptr;
  AdmobManager* admobManager = nullptr;
  CostumeManager* costumeManager = nullptr;
  GemManager* gemManager = nullptr;
  ColorChanger* colorChanger = nullptr;
  RateManager* rateManager = nullptr;
  HSVColorChanger* hsvColorChanger = nullptr;
  LevelManager* levelManager = nullptr;
  WallManager* wallManager = nullptr;
  EconomyManager* economyManager = nullptr;
  HitBallManager* hitballManager = nullptr;
  NotificationManager* notificationManager = nullptr;
  ProjectileTrajectoryController* ptController = nullptr;

  // The scene's lava and backdrop; the colour changers push their colours into them every frame.
  engine::Material* lavaMaterial = nullptr;
  engine::Material* bgMaterial = nullptr;
  engine::Camera* mainCamera = nullptr;

  PlayerManager* activePlayerManager = nullptr;
  bool play = false;
  bool isFirstTour = true;
  float gamePlayTime = 0.0F;

  // Store page addresses (settings).
  std::string GAME_IOS_MARKET_URL;
  std::string GAME_ANDROID_MARKET_URL;

  int Score() const { return m_score; }
  // Views hear of it after the frame (GameEvent::LevelChanged).
  void SetScore(int score);

  bool IsVibrate() const;
  void SetIsVibrate(bool value);
  int GameStartCount() const;
  void SetGameStartCount(int value);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Starts the main mode.
  void StartGame(float delay);
  // Starts `mode`; for the throw-ball mode `level` is the numbered level (0 the endless game),
  // and a saved throw-ball game is continued instead. The player appears when the wait is over.
  void StartGame(float delay, GameMode mode, int level = 0);
  // The mode of the last start; the main mode before any.
  GameMode Mode() const { return m_mode; }
  void PauseToggle();
  void GameOver(bool isDead = true);
  void GameCancel();
  void Replay();
  void Revive();

 private:
  engine::Routine StartRoutine(float delay);
  engine::Routine ThrowBallStartRoutine(float delay, float playerX);
  // Creates the throw-ball player at (x, -12.5), ready to aim.
  void SpawnPlayer(float x);
  void ShowThrowBallControls();
  engine::Routine GameOverRoutine();
  engine::Routine GameCancelRoutine();
  engine::Routine ReplayRoutine();
  engine::Routine ReviveRoutine();
  void DestroyActivePlayer();
  void ResetCamera();

  int m_score = 0;
  GameMode m_mode = GameMode::Main;
};

}  // namespace brikora
