/*
 * Builds a new record's decimal seeds once, then carries the economy's amounts to and from their
 * text mirrors. Neither side follows changes to the other, so WriteMirrors has to run before a
 * record is stored and RebuildAmounts after it is loaded. Array entries that cannot be used fall
 * back to the same seeds a new record starts with.
 */
#include "economy/EconomyPack.h"

#include <fmt/format.h>

#include "economy/StoredAmount.h"

namespace brikora {
namespace {

struct Seeds {
  std::array<std::string, EconomyPack::kItemCount> damages;
  std::array<std::string, EconomyPack::kItemCount> updateCosts;
};

// The tap starts at damage 1 and price 11, ball 1 is free, ball 2 costs 300 and every later ball
// nine times the one before it.
const Seeds& NewRecordSeeds() {
  static const Seeds seeds = [] {
    std::array<BigInteger, EconomyPack::kItemCount> costs;
    costs[0] = 11;
    costs[1] = 0;
    costs[2] = 300;
    // Continues from ball 2: costs[3] is 2700 and costs[4] is 24300. The last price has 25 digits,
    // more than a 64-bit integer holds, so the products are worked out in BigInteger.
    for (std::size_t i = 3; i < EconomyPack::kItemCount; ++i) costs[i] = costs[i - 1] * 9;
    Seeds s;
    for (std::size_t i = 0; i < EconomyPack::kItemCount; ++i) {
      s.damages[i] = BigInteger(i == 0 ? 1 : 0).ToString();
      s.updateCosts[i] = costs[i].ToString();
    }
    return s;
  }();
  return seeds;
}

// With 20 stored entries, indices 20 to 25 take their seeds under a single note, while a bad entry
// among the first 20 gets a note of its own, under a name such as damagesString[3].
void RebuildArray(const std::vector<std::string>& mirror, std::vector<BigInteger>& amounts,
                  const std::string& (*seed)(std::size_t), std::string_view name, RecordRepair& repair,
                  bool tapAtLeastOne) {
  amounts.assign(EconomyPack::kItemCount, BigInteger());
  if (mirror.size() < EconomyPack::kItemCount) {
    repair.Note(name, fmt::format("holds {} of {} entries; the rest are a new record's", mirror.size(),
                                  EconomyPack::kItemCount));
  } else if (mirror.size() > EconomyPack::kItemCount) {
    repair.Note(name, fmt::format("holds {} entries; only the first {} are read", mirror.size(),
                                  EconomyPack::kItemCount));
  }
  for (std::size_t i = 0; i < EconomyPack::kItemCount; ++i) {
    const BigInteger fresh(seed(i));
    if (i >= mirror.size()) {
      amounts[i] = fresh;
      continue;
    }
    // A tap that deals nothing would make tapping pointless; the game never stores one.
    const auto sign =
        i == 0 && tapAtLeastOne ? RecordRepair::Sign::Positive : RecordRepair::Sign::NotNegative;
    amounts[i] = RepairAmount(repair, fmt::format("{}[{}]", name, i), mirror[i], fresh, sign);
  }
}

}  // namespace

// The numeric arrays start at zero while the mirrors already hold the seeds, so a new record needs
// RebuildAmounts before its damages and prices can be read.
EconomyPack::EconomyPack()
    : damages(kItemCount),
      updateCosts(kItemCount),
      damagesString(NewRecordSeeds().damages.begin(), NewRecordSeeds().damages.end()),
      updateCostsString(NewRecordSeeds().updateCosts.begin(), NewRecordSeeds().updateCosts.end()) {}

// The reference points into the static seeds, so it outlives the call. An index above 25 throws
// std::out_of_range.
const std::string& EconomyPack::SeedDamageString(std::size_t index) {
  return NewRecordSeeds().damages.at(index);
}

const std::string& EconomyPack::SeedUpdateCostString(std::size_t index) {
  return NewRecordSeeds().updateCosts.at(index);
}

void EconomyPack::WriteMirrors() {
  BankMoneyString = BankMoney.ToString();
  CollectibleMoneyString = CollectibleMoney.ToString();
  IdleMoneyString = IdleMoney.ToString();
  damagesString.resize(kItemCount);
  updateCostsString.resize(kItemCount);
  // The amounts are indexed unchecked: both vectors must still have the kItemCount entries that
  // the constructor and RebuildArray give them.
  for (std::size_t i = 0; i < kItemCount; ++i) {
    damagesString[i] = damages[i].ToString();
    updateCostsString[i] = updateCosts[i].ToString();
  }
}

void EconomyPack::RebuildAmounts(RecordRepair& repair) {
  BankMoney = RepairAmount(repair, "BankMoneyString", BankMoneyString, BigInteger());
  CollectibleMoney = RepairAmount(repair, "CollectibleMoneyString", CollectibleMoneyString, BigInteger());
  IdleMoney = RepairAmount(repair, "IdleMoneyString", IdleMoneyString, BigInteger());
  RebuildArray(damagesString, damages, &SeedDamageString, "damagesString", repair, true);
  RebuildArray(updateCostsString, updateCosts, &SeedUpdateCostString, "updateCostsString", repair, false);
}

void EconomyPack::RebuildAmounts() {
  // The repairs are still made; only the notes about them are dropped.
  RecordRepair ignored{std::string(kXmlName)};
  RebuildAmounts(ignored);
}

}  // namespace brikora
