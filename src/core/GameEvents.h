#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/SceneSystem.h"

namespace brikora {

// What a model says changed, for the views that show it.
enum class GameEvent : std::uint32_t {
  MoneyChanged = 1U << 0,          // the bank, the collectible pool or the money earned since
  BallsChanged = 1U << 1,          // a purchase or a collect: the balls panel's rows
  LevelChanged = 1U << 2,          // the level number (GameManager::Score)
  LevelProgressChanged = 1U << 3,  // the level's remaining life
  BoostersHint = 1U << 4,          // a new level from 5 on: the Boosters tab is worth a look
  PlayStarted = 1U << 5,           // the controller started a game
};

// The events raised since the last delivery, each once.
class GameEventSet {
 public:
  explicit GameEventSet(std::uint32_t bits = 0) : m_bits(bits) {}
  bool Has(GameEvent event) const { return (m_bits & static_cast<std::uint32_t>(event)) != 0; }
  bool Empty() const { return m_bits == 0; }

 private:
  std::uint32_t m_bits;
};

// Models raise events as they change; views read them after the frame, as Box2D delivers
// contacts after the step: the scene delivers the frame's set once, after every Update and the
// routines that were due and before it draws, so a view redraws once however often its model
// changed. A service of the game's scene (it outlives every component).
class GameEvents final : public engine::SceneSystem {
 public:
  using Handler = std::function<void(GameEventSet)>;

  void Raise(GameEvent event) { m_pending |= static_cast<std::uint32_t>(event); }
  // `handler` gets each frame's set while `owner` is subscribed; Unsubscribe before `owner` goes.
  void Subscribe(const void* owner, Handler handler);
  void Unsubscribe(const void* owner);

  void LateUpdate(engine::Scene& scene) override;

 private:
  struct Subscriber {
    const void* owner;
    Handler handler;
  };
  std::vector<Subscriber> m_subscribers;
  std::uint32_t m_pending = 0;
};

}  // namespace brikora
