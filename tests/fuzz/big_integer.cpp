// The big integer's decimal text and arithmetic, checked value by value against GMP.
//
// Input: "A|B" (B defaults to A). Each text must parse exactly when it is an optional run of
// white space, an optional '-', digits and white space again (or is empty, or a lone '-'), to
// GMP's value; then printing, comparing, the four operations, the scaled product, the digit
// count, the leading digits and the float conversion must all agree with GMP.
#include <gmpxx.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "economy/BigInteger.h"
#include "economy/StoredAmount.h"

namespace {

using brikora::BigInteger;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "big integer disagrees with GMP: %s: %.200s\n", what, detail.c_str());
  std::abort();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the text should read as: nothing when it must be refused.
std::optional<mpz_class> Expected(std::string_view text) {
  if (text.empty()) return mpz_class(0);
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return mpz_class(0);
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
  }
  mpz_class value(std::string(text), 10);
  if (negative) value = -value;
  return value;
}

mpz_class ToMpz(const BigInteger& value) { return mpz_class(value.ToString(), 10); }

void Same(const char* what, const BigInteger& actual, const mpz_class& expected) {
  const std::string text = actual.ToString();
  if (text != expected.get_str()) Fail(what, text + " != " + expected.get_str());
}

std::optional<BigInteger> Read(std::string_view text) {
  const std::optional<mpz_class> expected = Expected(text);
  std::optional<BigInteger> value;
  try {
    value = BigInteger(text);
  } catch (const std::out_of_range&) {
    if (expected) Fail("refused a decimal text", std::string(text));
    return std::nullopt;
  }
  if (!expected) Fail("took a text that is no decimal integer", std::string(text));
  Same("parse", *value, *expected);
  // The stored-amount reader: exactly '-'? digits, or empty.
  const std::optional<BigInteger> stored = brikora::ParseStoredAmount(text);
  bool plain = !text.empty();
  std::string_view body = text;
  if (!body.empty() && body.front() == '-') body.remove_prefix(1);
  if (body.empty() && !text.empty()) plain = false;
  for (char c : body) plain = plain && IsDigit(c);
  if (text.empty()) plain = true;
  if (plain != stored.has_value()) Fail("stored amount", std::string(text));
  if (stored && *stored != *value) Fail("stored amount value", std::string(text));
  return value;
}

void CheckOne(const BigInteger& a, const mpz_class& ma) {
  // Printing reads back to the same value.
  if (BigInteger(a.ToString()) != a) Fail("round trip", a.ToString());
  const std::string magnitude = mpz_class(abs(ma)).get_str();
  if (a.DecimalDigitCount() != magnitude.size()) Fail("digit count", magnitude);
  char head[BigInteger::kMaxLeadingDigits] = {};
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, BigInteger::kMaxLeadingDigits}) {
    std::memset(head, 0, sizeof head);
    if (a.LeadingDigits(head, count) != magnitude.size()) Fail("leading digits' count", magnitude);
    const std::size_t shown = std::min(count, magnitude.size());
    if (std::string_view(head, shown) != std::string_view(magnitude).substr(0, shown)) {
      Fail("leading digits", magnitude);
    }
  }
  if (a.Sign() != sgn(ma)) Fail("sign", magnitude);
  Same("negation", -a, -ma);
  BigInteger next = a;
  ++next;
  Same("increment", next, ma + 1);
  try {
    const float f = a.ToFloat();
    if (!ma.fits_sint_p()) Fail("float of a value outside 32 bits", ma.get_str());
    if (f != static_cast<float>(static_cast<std::int32_t>(ma.get_si()))) Fail("float", ma.get_str());
  } catch (const brikora::OverflowError&) {
    if (ma.fits_sint_p()) Fail("float overflow inside 32 bits", ma.get_str());
  }
}

void CheckPair(const BigInteger& a, const mpz_class& ma, const BigInteger& b, const mpz_class& mb,
               float factor) {
  const int order = cmp(ma, mb);
  const auto actual = a <=> b;
  if ((order < 0) != std::is_lt(actual) || (order == 0) != std::is_eq(actual)) Fail("compare", ma.get_str());
  if ((a == b) != (order == 0)) Fail("equality", ma.get_str());
  Same("sum", a + b, ma + mb);
  Same("difference", a - b, ma - mb);
  Same("product", a * b, ma * mb);
  BigInteger sum = a;
  sum += b;
  Same("sum in place", sum, ma + mb);
  sum -= b;
  Same("sum and difference", sum, ma);
  try {
    const BigInteger quotient = a / b;
    if (mb == 0) Fail("division by zero gave a value", ma.get_str());
    mpz_class expected;
    mpz_tdiv_q(expected.get_mpz_t(), ma.get_mpz_t(), mb.get_mpz_t());
    Same("quotient", quotient, expected);
    // (a / b) * b + remainder gives a back.
    Same("quotient times divisor", quotient * b + (a - quotient * b), ma);
  } catch (const brikora::DivideByZeroError&) {
    if (mb != 0) Fail("division refused", mb.get_str());
  }
  // The scaled product, for what the game multiplies by: a value not below zero and a factor of
  // 0.1 and more.
  if (ma >= 0 && factor >= 0.1F) {
    const auto scale = static_cast<std::int32_t>(factor * 100.0F);
    const mpz_class product = ma * scale;
    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr_ui(quotient.get_mpz_t(), remainder.get_mpz_t(), product.get_mpz_t(), 100);
    if (remainder >= 60) quotient += 1;
    Same("scaled product", a * factor, quotient);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t bar = input.find('|');
  const std::string_view first = input.substr(0, bar);
  const std::string_view second = bar == std::string_view::npos ? first : input.substr(bar + 1);
  const std::optional<BigInteger> a = Read(first);
  const std::optional<BigInteger> b = Read(second);
  if (!a || !b) return 0;
  const mpz_class ma = ToMpz(*a);
  const mpz_class mb = ToMpz(*b);
  CheckOne(*a, ma);
  if (bar != std::string_view::npos) CheckOne(*b, mb);
  // A factor from the input's length and its last byte: 0.00 ... 25.5 in steps the game uses.
  const float factor = static_cast<float>((size * 31 + (size > 0 ? data[size - 1] : 0)) % 2560) / 100.0F;
  CheckPair(*a, ma, *b, mb, factor);
  CheckPair(*b, mb, *a, ma, factor);
  return 0;
}
