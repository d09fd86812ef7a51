#pragma once

#include <cassert>
#include <string_view>
#include <vector>

#include "core/GameLinks.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class PrefStore;
class Scene;
}  // namespace engine

namespace platform {
class Clock;
class Random;
}  // namespace platform

namespace brikora {

class AdmobManager;
class CanvasManager;
class ColorChanger;
class CostumeManager;
class DataManager;
class EconomyManager;
class GameEvents;
class GameManager;
class GemManager;
class GiftCanvas;
class HitBallManager;
class HomeCanvas;
class HSVColorChanger;
class IdleCanvas;
class InGameCanvas;
class LevelManager;
class MoreGamesCanvas;
class NotificationManager;
class OptionsCanvas;
class PlayerCreator;
class PlayerManager;
class RateManager;
class SoundManager;
class StatsManager;
class WallManager;

// A part every game scene has. Set by the scene builder before the scene wakes; reading it
// before then is a programmer error (asserted), so callers never test it.
template <class T>
class Required {
 public:
  void Set(T& part) { m_part = &part; }
  bool IsSet() const { return m_part != nullptr; }
  T& operator*() const {
    assert(m_part != nullptr && "part read before the scene builder set it");
    return *m_part;
  }
  T* operator->() const { return &**this; }
  // The part, or null while unset: for the controller's front-door references.
  T* Get() const { return m_part; }

 private:
  T* m_part = nullptr;
};

// The game's parts as one set of references, made once by the scene builder (src/content) and
// handed to every game component when it is added. A component keeps the reference it was given
// and reaches the managers, the store, the clocks, the sound and the screens through it, never
// through GameManager::Current. The context is a service of its scene and outlives every object.
//
// The builder adds the parts (their object still inactive, so no Awake has run), sets each here
// and calls CheckComplete() before waking them. Test fixtures may fill only what the parts under
// test use.
struct GameContext {
  Required<engine::PrefStore> store;
  Required<platform::Clock> clock;  // the device's clock: economy dates, reminders
  Required<platform::Random> random;
  Required<engine::Camera> mainCamera;
  Required<GameEvents> events;  // the models' change events, read by the views after the frame

  Required<GameManager> game;
  Required<DataManager> data;
  Required<SoundManager> sound;
  Required<EconomyManager> economy;
  Required<GemManager> gems;
  Required<WallManager> walls;
  Required<HitBallManager> hitBalls;
  Required<CanvasManager> canvases;
  Required<InGameCanvas> inGame;
  Required<IdleCanvas> idle;
  Required<HomeCanvas> home;
  Required<OptionsCanvas> options;
  Required<MoreGamesCanvas> moreGames;
  Required<GiftCanvas> gift;
  Required<CostumeManager> costumes;
  Required<AdmobManager> admob;
  Required<RateManager> rate;
  Required<NotificationManager> notifications;
  Required<StatsManager> stats;
  Required<ColorChanger> colors;
  Required<HSVColorChanger> hsv;

  // The same parts seen through the links the lower folders call them by (GameLinks.h).
  Required<SoundPlayer> soundPlayer;           // sound
  Required<ScreenShower> screenShower;         // canvases
  Required<BrickLevels> brickLevels;           // walls
  Required<SessionEconomy> sessionEconomy;     // economy
  Required<RatePrompt> ratePrompt;             // rate
  Required<ReminderSchedule> reminders;        // notifications
  Required<IdleScreen> idleScreen;             // idle
  Required<BallOwner> ballOwner;               // hitBalls
  Required<BallLooks> ballLooks;               // costumes
  Required<ThrowBallMode> throwBall;           // levels
  Required<ThrowBallControls> inGameControls;  // inGame
  Required<GameOverScreen> gameOverScreen;     // the game-over screen

  // The throw-ball mode: its field and its player's maker (the skins, CreatePlayer).
  Required<LevelManager> levels;
  Required<PlayerCreator> playerCreator;

  // The names of the required parts still unset; empty once the builder is done.
  std::vector<std::string_view> MissingParts() const;
  // Asserts that every required part is set.
  void CheckComplete() const;
};

// A game component: given the context when it is added (AddComponent<T>(context, ...)).
class GameComponent : public engine::Component {
 public:
  explicit GameComponent(const GameContext& context) : m_context(context) {}

  const GameContext& Context() const { return m_context; }

 private:
  const GameContext& m_context;
};

}  // namespace brikora
