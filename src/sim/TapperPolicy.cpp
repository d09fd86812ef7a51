#include "sim/TapperPolicy.h"

#include "sim/Player.h"

namespace brikora::sim {

double TapperPolicy::Decide(Player& player) {
  if (m_tapsPerSecond <= 0) return GreedyPolicy::Decide(player);
  // The greedy part keeps its once-a-second pace, on the second's first tap.
  if (m_tapsThisSecond == 0) CollectAndBuy(player);
  if (const engine::GameObject* brick = player.WeakestBrick()) player.Tap(*brick);
  m_tapsThisSecond = (m_tapsThisSecond + 1) % m_tapsPerSecond;
  return 1.0 / m_tapsPerSecond;
}

}  // namespace brikora::sim
