#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "economy/BigInteger.h"

namespace brikora::sim {

// One line of the simulator's CSV: the state of one policy's game at one minute of the device's
// clock. Amounts are whole decimals.
struct SimRow {
  std::string policy;
  long long minute = 0;       // minutes since the start, by the device's clock (absences count)
  int level = 0;              // the brick field's level
  BigInteger bank;            // BankMoney
  BigInteger collectible;     // what the Collect button shows: CollectibleMoney + the money not yet moved
  BigInteger moneyPerMinute;  // money the taps and balls earned in the minute up to this row
  BigInteger ballDamagePerSecond;             // the game's own figure: 2 hits a second of every owned ball
  std::optional<BigInteger> nextUpgradeCost;  // the cost of the policy's next choice; none: nothing helps
  int ballsOwned = 0;
  bool tapBooster = false;      // tap damage x10 running
  bool revenueBooster = false;  // collect x2 running
};

// The CSV's first line, the same in every file.
inline constexpr std::string_view kCsvHeader =
    "policy,minute,level,bank,collectible,moneyPerMinute,ballDamagePerSecond,nextUpgradeCost,ballsOwned,"
    "boostersActive";

// The row as one CSV line, without its line end. boostersActive is "none", "tap", "revenue" or
// "tap+revenue"; an absent next cost is an empty field.
std::string FormatRow(const SimRow& row);
// A line written by FormatRow; nothing when it is not one.
std::optional<SimRow> ParseRow(std::string_view line);

}  // namespace brikora::sim
