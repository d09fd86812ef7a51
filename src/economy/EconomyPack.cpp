#include "economy/EconomyPack.h"

#include <stdexcept>

#include <fmt/format.h>

#include <fmt/ranges.h>
#include "engine/log/LogText.h"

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

// The amount in `text`, or nothing when the text is not a decimal number.
std::optional<BigInteger> ParseAmount(std::string_view text) {
  try {
    return BigInteger(text);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

BigInteger RebuildMoney(const std::optional<std::string>& mirror, std::string_view name,
                        EconomyPack::Repair& repair) {
  if (!mirror) return BigInteger();
  if (auto amount = ParseAmount(*mirror)) return *std::move(amount);
  repair.faults.push_back(fmt::format("{} {} is not a number, read as 0", name, engine::Quote(*mirror)));
  return BigInteger();
}

void RebuildArray(const std::vector<std::string>& mirror, std::vector<BigInteger>& amounts,
                  const std::string& (*seed)(std::size_t), std::string_view name,
                  EconomyPack::Repair& repair) {
  amounts.assign(EconomyPack::kItemCount, BigInteger());
  if (mirror.size() < EconomyPack::kItemCount) {
    repair.faults.push_back(fmt::format("{} holds {} of {} entries, the rest are a new record's", name,
                                        mirror.size(), EconomyPack::kItemCount));
  } else if (mirror.size() > EconomyPack::kItemCount) {
    repair.faults.push_back(fmt::format("{} holds {} entries, only the first {} are read", name,
                                        mirror.size(), EconomyPack::kItemCount));
  }
  for (std::size_t i = 0; i < EconomyPack::kItemCount; ++i) {
    if (i < mirror.size()) {
      if (auto amount = ParseAmount(mirror[i])) {
        amounts[i] = *std::move(amount);
        continue;
      }
      repair.faults.push_back(fmt::format("{}[{}] {} is not a number, a new record's {} taken", name, i,
                                          engine::Quote(mirror[i]), seed(i)));
    }
    amounts[i] = BigInteger(seed(i));
  }
}

}  // namespace

EconomyPack::EconomyPack()
    : damages(kItemCount),
      updateCosts(kItemCount),
      damagesString(NewRecordSeeds().damages.begin(), NewRecordSeeds().damages.end()),
      updateCostsString(NewRecordSeeds().updateCosts.begin(), NewRecordSeeds().updateCosts.end()) {}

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
  for (std::size_t i = 0; i < kItemCount; ++i) {
    damagesString[i] = damages[i].ToString();
    updateCostsString[i] = updateCosts[i].ToString();
  }
}

EconomyPack::Repair EconomyPack::RebuildAmounts() {
  Repair repair;
  BankMoney = RebuildMoney(BankMoneyString, "BankMoneyString", repair);
  CollectibleMoney = RebuildMoney(CollectibleMoneyString, "CollectibleMoneyString", repair);
  IdleMoney = RebuildMoney(IdleMoneyString, "IdleMoneyString", repair);
  RebuildArray(damagesString, damages, &SeedDamageString, "damagesString", repair);
  RebuildArray(updateCostsString, updateCosts, &SeedUpdateCostString, "updateCostsString", repair);
  return repair;
}

std::string EconomyPack::Repair::Describe() const { return fmt::format("{}", fmt::join(faults, "; ")); }

}  // namespace brikora
