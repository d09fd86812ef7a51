#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace brikora::sim {

class Player;

// A way of playing: looks at the game through a Player and presses buttons.
class Policy {
 public:
  virtual ~Policy() = default;

  virtual std::string_view Name() const = 0;
  // One decision; returns the game seconds until the next one (more than 0).
  virtual double Decide(Player& player) = 0;
  // Taps a second this policy makes, for weighing upgrades of the tap.
  virtual int TapsPerSecond() const { return 0; }
};

// The policies by name: "idle", "greedy", "tapper", "boosters".
std::span<const std::string_view> PolicyNames();
// The named policy; null for an unknown name. `tapsPerSecond` is the tapper's rate.
std::unique_ptr<Policy> MakePolicy(std::string_view name, int tapsPerSecond);

}  // namespace brikora::sim
