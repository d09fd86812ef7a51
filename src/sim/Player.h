#pragma once

namespace engine {
class GameObject;
}

namespace brikora {
class EconomyPack;
}

namespace brikora::sim {

enum class Booster { Tap, Revenue };

// What a policy sees of the game and the buttons it may press. The simulator's player presses
// them through the driver's commands, the HUD's own handlers; a test may stand in for it.
class Player {
 public:
  virtual ~Player() = default;

  virtual const EconomyPack& Economy() const = 0;
  // The Collect button shows an amount above 0.
  virtual bool MoneyWaiting() const = 0;
  // The idle-earnings screen is up and its take button acts (its count-up has ended).
  virtual bool IdleMoneyOffered() const = 0;
  // The booster's button would start a video: one is ready and the booster is not running.
  virtual bool BoosterOffered(Booster booster) const = 0;
  // The living brick with the least life; null when none stands.
  virtual const engine::GameObject* WeakestBrick() const = 0;

  virtual void Collect() = 0;
  // Buys item `typeID` (0 the tap, 1 ... 25 a ball type); the bank must cover its cost.
  virtual void Upgrade(int typeID) = 0;
  // A tap on the brick, where it stands on the screen.
  virtual void Tap(const engine::GameObject& brick) = 0;
  // Opens the Boosters tab and, when the booster's button there acts, presses it and watches the
  // video to the end. Whether it did. Only while BoosterOffered.
  virtual bool StartBooster(Booster booster) = 0;
  // Takes the idle money as offered (x1). Only while IdleMoneyOffered.
  virtual void TakeIdleMoney() = 0;
};

}  // namespace brikora::sim
