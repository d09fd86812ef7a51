#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/RecordRepair.h"
#include "economy/BigInteger.h"

namespace brikora {

// The longest decimal amount a stored text may hold: far above any reachable amount (the life of
// level 1,000,000 has about 204,000 digits), and short enough to read in reasonable time.
inline constexpr std::size_t kAmountDigitLimit = 1'000'000;

// The amount in a stored decimal text: an optional '-' and 1 to kAmountDigitLimit digits, nothing
// around them; empty text is 0 (a mirror the record never filled). Nothing for any other text,
// with the reason (quoting at most 80 characters of it) in `why`.
std::optional<BigInteger> ParseStoredAmount(std::string_view text, std::string* why = nullptr);

// The amount in `mirror` (null or empty: 0) when it parses and keeps `sign`; else `fallback`,
// noted in `repair` under `field`:
//
//   pack.BankMoney = RepairAmount(repair, "BankMoneyString", pack.BankMoneyString, BigInteger());
BigInteger RepairAmount(RecordRepair& repair, std::string_view field,
                        const std::optional<std::string>& mirror, const BigInteger& fallback,
                        RecordRepair::Sign sign = RecordRepair::Sign::NotNegative);

}  // namespace brikora
