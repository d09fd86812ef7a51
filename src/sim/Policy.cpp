/*
 * Lists the policy names and makes a new policy object from an exact name.
 */
#include "sim/Policy.h"

#include <array>

#include "sim/BoostersPolicy.h"
#include "sim/GreedyPolicy.h"
#include "sim/IdlePolicy.h"
#include "sim/TapperPolicy.h"

namespace brikora::sim {

std::span<const std::string_view> PolicyNames() {
  // Static, so the returned span outlives the call. A name added here also needs its branch in
  // MakePolicy.
  static constexpr std::array<std::string_view, 4> kNames = {"idle", "greedy", "tapper", "boosters"};
  return kNames;
}

std::unique_ptr<Policy> MakePolicy(std::string_view name, int tapsPerSecond) {
  if (name == "idle") return std::make_unique<IdlePolicy>();
  if (name == "greedy") return std::make_unique<GreedyPolicy>();
  if (name == "tapper") return std::make_unique<TapperPolicy>(tapsPerSecond);
  if (name == "boosters") return std::make_unique<BoostersPolicy>();
  return nullptr;
}

}  // namespace brikora::sim
