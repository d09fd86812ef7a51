#pragma once

#include "sim/Policy.h"

namespace brikora::sim {

// Once a second: takes the idle money, collects whenever money waits, then buys the upgrade that
// adds the most damage a second per coin (BestUpgrade) for as long as the bank covers it; when
// it does not, saves for it.
class GreedyPolicy : public Policy {
 public:
  std::string_view Name() const override { return "greedy"; }
  double Decide(Player& player) override;

 protected:
  // The collecting and buying of one decision.
  void CollectAndBuy(Player& player) const;
};

}  // namespace brikora::sim
