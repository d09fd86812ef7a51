#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecordRepair.h"
#include "economy/BigInteger.h"
#include "platform/DateTime.h"

namespace brikora {

// The ball types are 1 to kBallTypeCount; economy item 0 is the tap.
inline constexpr int kBallTypeCount = 25;

// The player's whole economy as it is kept between runs: the three money pools, the damage and
// next price of every upgradable item (index 0 the tap, 1 ... 25 the ball types), whether idle
// earnings are still allowed, the last moment of play and the end of both boosters.
//
// The amounts are the working values. A BigInteger has no stored form, so each amount travels
// through the preference store in its decimal "String" mirror: EconomyManager copies the amounts
// into the mirrors right before storing and rebuilds them right after loading.
class EconomyPack {
 public:
  static constexpr std::string_view kXmlName = "EconomyPack";
  static constexpr std::size_t kItemCount = kBallTypeCount + 1;

  // A new player's record. lastPlayed stays at the minimum date: the record itself has no clock,
  // so its owner stamps the creation time (EconomyManager uses the scene's device clock).
  EconomyPack();

  bool IdleMoneyStatus = true;
  std::vector<BigInteger> damages;
  std::vector<BigInteger> updateCosts;
  std::vector<std::string> damagesString;
  std::vector<std::string> updateCostsString;
  BigInteger CollectibleMoney;
  BigInteger BankMoney;
  BigInteger IdleMoney;
  std::optional<std::string> CollectibleMoneyString;
  std::optional<std::string> BankMoneyString;
  std::optional<std::string> IdleMoneyString;
  platform::DateTime lastPlayed;
  platform::DateTime adMultiplierEndDate;
  platform::DateTime tapDamageMultiplierEndDate;

  // The decimal text a new record starts with for item `index` (0 ... 25).
  static const std::string& SeedDamageString(std::size_t index);
  static const std::string& SeedUpdateCostString(std::size_t index);

  // Copies every amount into its decimal mirror (money pools first, then the two arrays).
  void WriteMirrors();

  // Rebuilds the amounts from their mirrors. A null or empty mirror gives 0. Values the game never
  // writes are mended, each noted in `repair` under its field: a money mirror that is not a
  // decimal amount (ParseStoredAmount) or is negative gives 0; a damage or cost entry that is
  // not one, is negative, or (the tap's damage) is 0 takes a new record's value; a mirror array
  // shorter than 26 entries is completed from a new record, a longer one is cut to 26. The
  // mirrors themselves are left as read.
  void RebuildAmounts(RecordRepair& repair);
  // As above, for a record the game has just written itself.
  void RebuildAmounts();

  template <class V>
  static void Fields(V& v, EconomyPack& r) {
    v("IdleMoneyStatus", r.IdleMoneyStatus);
    v("damages", r.damages);
    v("updateCosts", r.updateCosts);
    v("damagesString", r.damagesString);
    v("updateCostsString", r.updateCostsString);
    v("CollectibleMoney", r.CollectibleMoney);
    v("BankMoney", r.BankMoney);
    v("IdleMoney", r.IdleMoney);
    v("CollectibleMoneyString", r.CollectibleMoneyString);
    v("BankMoneyString", r.BankMoneyString);
    v("IdleMoneyString", r.IdleMoneyString);
    v("lastPlayed", r.lastPlayed);
    v("adMultiplierEndDate", r.adMultiplierEndDate);
    v("tapDamageMultiplierEndDate", r.tapDamageMultiplierEndDate);
  }
};

}  // namespace brikora
