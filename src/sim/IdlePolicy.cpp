/*
 * Buys ball type 1 while its damage is still zero, then gathers idle and waiting money without
 * spending it further.
 */
#include "sim/IdlePolicy.h"

#include "economy/EconomyPack.h"
#include "sim/Player.h"

namespace brikora::sim {

double IdlePolicy::Decide(Player& player) {
  const EconomyPack& pack = player.Economy();
  if (pack.damages[1].IsZero() && pack.BankMoney >= pack.updateCosts[1]) player.Upgrade(1);
  if (player.IdleMoneyOffered()) player.TakeIdleMoney();
  if (player.MoneyWaiting()) player.Collect();
  return 1.0;
}

}  // namespace brikora::sim
