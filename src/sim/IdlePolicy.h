#pragma once

#include "sim/Policy.h"

namespace brikora::sim {

// Takes the free first ball and nothing else: collects what the ball earns and takes the idle
// money, but never buys again.
class IdlePolicy : public Policy {
 public:
  std::string_view Name() const override { return "idle"; }
  double Decide(Player& player) override;
};

}  // namespace brikora::sim
