#include "sim/BoostersPolicy.h"

#include "sim/Player.h"

namespace brikora::sim {

double BoostersPolicy::Decide(Player& player) {
  // Before collecting: the revenue booster doubles the collect.
  for (const Booster booster : {Booster::Tap, Booster::Revenue}) {
    if (player.BoosterOffered(booster)) player.StartBooster(booster);
  }
  CollectAndBuy(player);
  return 1.0;
}

}  // namespace brikora::sim
