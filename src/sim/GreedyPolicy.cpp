/*
 * Gathers money first, then buys in a loop that reads the pack and chooses afresh after each
 * purchase.
 */
#include "sim/GreedyPolicy.h"

#include "economy/EconomyPack.h"
#include "sim/Player.h"
#include "sim/UpgradeChoice.h"

namespace brikora::sim {

double GreedyPolicy::Decide(Player& player) {
  CollectAndBuy(player);
  return 1.0;
}

void GreedyPolicy::CollectAndBuy(Player& player) const {
  // Idle money lands in the amount Collect moves, so it is taken first.
  if (player.IdleMoneyOffered()) player.TakeIdleMoney();
  if (player.MoneyWaiting()) player.Collect();
  while (true) {
    const EconomyPack& pack = player.Economy();
    const int best = BestUpgrade(pack, TapsPerSecond());
    if (best < 0 || pack.BankMoney < pack.updateCosts[static_cast<std::size_t>(best)]) return;
    player.Upgrade(best);
  }
}

}  // namespace brikora::sim
