/*
 * Turns stored decimal text into amounts in two steps: ParseStoredAmount judges the form of the
 * text, and RepairAmount adds the sign rule and swaps a refused value for the fallback, leaving a
 * note.
 */
#include "economy/StoredAmount.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/LogText.h"

namespace brikora {
namespace {

std::string Shown(const BigInteger& value) {
  // A fallback is a new record's value, never long; a kept value may be.
  return value.DecimalDigitCount() <= engine::kQuoteLimit
             ? value.ToString()
             : fmt::format("a {}-digit amount", value.DecimalDigitCount());
}

}  // namespace

std::optional<BigInteger> ParseStoredAmount(std::string_view text, std::string* why) {
  if (text.empty()) return BigInteger();
  // The sign is set aside first, so a lone "-" leaves no digits and is refused, and the digit
  // limit does not count it.
  const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                        [](char c) { return c >= '0' && c <= '9'; });
  if (!allDigits) {
    if (why != nullptr) *why = fmt::format("{} is not a decimal amount", engine::Quote(text));
    return std::nullopt;
  }
  // Checked before the BigInteger is built, so an overlong text costs a scan but no conversion.
  if (digits.size() > kAmountDigitLimit) {
    if (why != nullptr) *why = fmt::format("holds {} digits, more than {}", digits.size(), kAmountDigitLimit);
    return std::nullopt;
  }
  return BigInteger(text);
}

BigInteger RepairAmount(RecordRepair& repair, std::string_view field,
                        const std::optional<std::string>& mirror, const BigInteger& fallback,
                        RecordRepair::Sign sign) {
  // A null mirror gives 0 without a note, even where the sign rule is Positive; an empty text is
  // parsed and still has to pass that rule.
  if (!mirror) return BigInteger();
  std::string why;
  std::optional<BigInteger> amount = ParseStoredAmount(*mirror, &why);
  if (amount) {
    if (sign == RecordRepair::Sign::NotNegative && amount->Sign() < 0) {
      why = fmt::format("{} is negative", engine::Quote(*mirror));
    } else if (sign == RecordRepair::Sign::Positive && amount->Sign() <= 0) {
      why = fmt::format("{} is not positive", engine::Quote(*mirror));
    } else {
      return *std::move(amount);
    }
  }
  // Reached with `why` filled by the parser or by a sign check. "-5" under NotNegative with a zero
  // fallback notes that "0" was taken.
  repair.Note(field, fmt::format("{}; {} taken", why, Shown(fallback)));
  return fallback;
}

}  // namespace brikora
