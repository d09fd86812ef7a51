/*
 * Picks the upgrade with the best damage gain per coin in one pass over the pack's items, carrying
 * the leader's gain and cost along for the next comparison.
 */
#include "sim/UpgradeChoice.h"

#include "economy/EconomyManager.h"
#include "economy/EconomyPack.h"

namespace brikora::sim {

int BestUpgrade(const EconomyPack& pack, int tapsPerSecond) {
  int best = -1;
  BigInteger bestGain;
  BigInteger bestCost;
  for (int id = 0; id < static_cast<int>(EconomyPack::kItemCount); ++id) {
    const auto index = static_cast<std::size_t>(id);
    const int rate = id == 0 ? tapsPerSecond : kBallHitsPerSecond;
    if (rate <= 0) continue;
    const BigInteger& damage = pack.damages[index];
    const BigInteger gain = (EconomyManager::UpgradedDamage(id, damage) - damage) * rate;
    const BigInteger& cost = pack.updateCosts[index];
    if (gain.Sign() <= 0) continue;
    // gain / cost > bestGain / bestCost, without division; a free item beats any priced one.
    const bool better = best < 0 || (cost.IsZero() ? !bestCost.IsZero() : gain * bestCost > bestGain * cost);
    // A gain of 6 for 3 coins beats a gain of 5 for 4, as 6 * 4 = 24 exceeds 5 * 3 = 15.
    if (better) {
      best = id;
      bestGain = gain;
      bestCost = cost;
    }
  }
  return best;
}

}  // namespace brikora::sim
