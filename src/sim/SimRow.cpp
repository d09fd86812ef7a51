/*
 * Turns a SimRow into one line of ten comma-separated fields and back. Both directions rely on the
 * same field order, and nothing is quoted, so a policy name must hold no comma. Reading is strict:
 * a wrong field count, a stray character or an unknown booster word rejects the whole line.
 */
#include "sim/SimRow.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <fmt/format.h>

namespace brikora::sim {
namespace {

// The views point into `line` and last only as long as its text. Empty fields are kept: "a,,b"
// gives three.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = line.find(',', begin);
    fields.push_back(
        line.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin));
    if (comma == std::string_view::npos) return fields;
    begin = comma + 1;
  }
}

template <class T>
bool ParseWhole(std::string_view text, T& value) {
  // from_chars stops at the first character it cannot use, so "12x" yields 12 and is refused only
  // by the check on ptr.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseAmount(std::string_view text, BigInteger& value) {
  // all_of holds for an empty text, hence the separate test.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  value = BigInteger(text);
  return true;
}

std::string_view BoostersText(const SimRow& row) {
  if (row.tapBooster && row.revenueBooster) return "tap+revenue";
  if (row.tapBooster) return "tap";
  if (row.revenueBooster) return "revenue";
  return "none";
}

}  // namespace

std::string FormatRow(const SimRow& row) {
  return fmt::format("{},{},{},{},{},{},{},{},{},{}", row.policy, row.minute, row.level, row.bank.ToString(),
                     row.collectible.ToString(), row.moneyPerMinute.ToString(),
                     row.ballDamagePerSecond.ToString(),
                     row.nextUpgradeCost ? row.nextUpgradeCost->ToString() : std::string(), row.ballsOwned,
                     BoostersText(row));
}

std::optional<SimRow> ParseRow(std::string_view line) {
  const std::vector<std::string_view> fields = SplitFields(line);
  if (fields.size() != 10 || fields[0].empty()) return std::nullopt;
  SimRow row;
  row.policy = std::string(fields[0]);
  // Field 7 is read apart from these because it may be empty.
  if (!ParseWhole(fields[1], row.minute) || !ParseWhole(fields[2], row.level) ||
      !ParseAmount(fields[3], row.bank) || !ParseAmount(fields[4], row.collectible) ||
      !ParseAmount(fields[5], row.moneyPerMinute) || !ParseAmount(fields[6], row.ballDamagePerSecond) ||
      !ParseWhole(fields[8], row.ballsOwned)) {
    return std::nullopt;
  }
  if (!fields[7].empty()) {
    BigInteger cost;
    if (!ParseAmount(fields[7], cost)) return std::nullopt;
    row.nextUpgradeCost = std::move(cost);
  }
  const std::string_view boosters = fields[9];
  if (boosters != "none" && boosters != "tap" && boosters != "revenue" && boosters != "tap+revenue") {
    return std::nullopt;
  }
  // Only the four known words get here: "tap+revenue" sets both flags, "none" neither.
  row.tapBooster = boosters.starts_with("tap");
  row.revenueBooster = boosters.ends_with("revenue");
  return row;
}

}  // namespace brikora::sim
