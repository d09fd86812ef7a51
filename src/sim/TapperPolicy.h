#pragma once

#include "sim/GreedyPolicy.h"

namespace brikora::sim {

// The greedy player who also taps `tapsPerSecond` times a second on the weakest brick, and so
// counts the tap's upgrades too.
class TapperPolicy : public GreedyPolicy {
 public:
  explicit TapperPolicy(int tapsPerSecond) : m_tapsPerSecond(tapsPerSecond) {}

  std::string_view Name() const override { return "tapper"; }
  double Decide(Player& player) override;
  int TapsPerSecond() const override { return m_tapsPerSecond; }

 private:
  int m_tapsPerSecond;
  int m_tapsThisSecond = 0;
};

}  // namespace brikora::sim
