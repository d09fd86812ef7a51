#pragma once

#include "sim/GreedyPolicy.h"

namespace brikora::sim {

// The greedy player who also starts the tap and the revenue boosters, watching their videos,
// whenever they are offered.
class BoostersPolicy : public GreedyPolicy {
 public:
  std::string_view Name() const override { return "boosters"; }
  double Decide(Player& player) override;
};

}  // namespace brikora::sim
