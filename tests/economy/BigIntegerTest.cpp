/*
 * Checks BigInteger, the arbitrary-size signed integer, from parsing and formatting to arithmetic,
 * comparison and copying. Small tables pin the rules and the sizes where a value gains a digit or
 * a 64-bit limb. Randomised tests then compare results with independent sources: the compiler's
 * 128-bit integers, decimal arithmetic on strings, or algebraic identities once operands outgrow
 * both. Nearly every comparison passes through ToString() or the text constructor, so a fault in
 * either can surface in tests of other operations. Random engines have fixed seeds.
 */
#include "economy/BigInteger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace brikora {
namespace {

// The __extension__ keyword keeps GCC and Clang from warning about the non-standard 128-bit type
// in pedantic builds.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// Peels digits off with % 10, lowest first, so the minus sign is pushed last and the final reverse
// puts it in front. Zero returns early because the loop would yield no digits for it.
std::string Int128ToString(Int128 value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  // The negation is done in unsigned arithmetic, which wraps, because negating the most negative
  // Int128 as a signed value would overflow.
  UInt128 magnitude = negative ? UInt128{0} - static_cast<UInt128>(value) : static_cast<UInt128>(value);
  std::string digits;
  while (magnitude != 0) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  }
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Goes through decimal text, so operands wider than 64 bits depend on the parser being right.
BigInteger FromInt128(Int128 value) { return BigInteger(Int128ToString(value)); }

// The exponent must not be negative: it becomes a string length. The result has exponent + 1
// digits, so PowerOfTen(19) has 20.
BigInteger PowerOfTen(int exponent) { return BigInteger("1" + std::string(exponent, '0')); }

// Base-10 schoolbook arithmetic on digit strings: slow, obviously right, and independent of
// the limb code it checks.
std::string StripZeros(const std::string& digits) {
  // Text that is empty or all zeros becomes "0", matching how BigInteger prints zero.
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// Adds two unsigned digit strings column by column from the right, reading missing columns of the
// shorter one as 0. The loop runs on while a carry is left: 95 + 7 pushes 2, then 0, then the
// carry 1, and reverses to 102.
std::string ReferenceAdd(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    const int total = da + db + carry;
    sum.push_back(static_cast<char>('0' + total % 10));
    carry = total / 10;
  }
  std::reverse(sum.begin(), sum.end());
  return StripZeros(sum);
}

// Multiplies unsigned digit strings. The product has at most a.size() + b.size() digits, and
// digits i and j meet in column i + j + 1, counted from the left. For 12 * 34 the columns are 0,
// 3, 10, 8 before carrying and 0, 4, 0, 8 after it, which strips to 408.
std::string ReferenceMultiply(const std::string& a, const std::string& b) {
  std::vector<int> product(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      product[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    }
  }
  // Carries move from the rightmost column to the left. The test decrements k, so the body sees
  // size - 1 down to 1 and k - 1 stays in range; column 0 ends as a single digit because the
  // product cannot need another.
  for (std::size_t k = product.size(); k-- > 1;) {
    product[k - 1] += product[k] / 10;
    product[k] %= 10;
  }
  std::string digits;
  for (const int d : product) digits.push_back(static_cast<char>('0' + d));
  return StripZeros(digits);
}

// Returns exactly `length` digits without a leading zero, so the text equals what ToString()
// should print and its size is the digit count. For lengths of 1 or more the value is therefore
// never zero, which lets callers divide by it or put a minus in front.
std::string RandomDigits(std::mt19937_64& rng, std::size_t length) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text(length, '0');
  for (char& c : text) c = static_cast<char>('0' + digit(rng));
  if (length > 0 && text[0] == '0') text[0] = '1';
  return text;
}

// Limbs biased towards all-ones, top-bit and zero patterns: these drive the rare branches of
// long division (quotient estimate equal to the limb base, add-back after over-estimate).
BigInteger StructuredValue(std::mt19937_64& rng, int limbs) {
  // The base is 2^64, one more than a uint64_t can hold, so the addition has to happen in
  // BigInteger.
  static const BigInteger kBase = BigInteger(std::numeric_limits<std::uint64_t>::max()) + 1;
  const std::uint64_t patterns[] = {0,
                                    1,
                                    std::numeric_limits<std::uint64_t>::max(),
                                    std::numeric_limits<std::uint64_t>::max() - 1,
                                    std::uint64_t{1} << 63,
                                    (std::uint64_t{1} << 63) - 1,
                                    (std::uint64_t{1} << 63) + 1};
  BigInteger value;
  for (int i = 0; i < limbs; ++i) {
    // Seven of the ten choices pick a pattern by index; 7, 8 and 9 fall through to a fully random
    // limb.
    const std::uint64_t choice = rng() % 10;
    const std::uint64_t limb = choice < std::size(patterns) ? patterns[choice] : rng();
    // Builds the number from the most significant limb down. Leading zero limbs make it shorter
    // than `limbs`, and if every limb is zero the value is zero, so callers must guard before
    // dividing by it.
    value = value * kBase + BigInteger(limb);
  }
  return value;
}

TEST(BigIntegerTest, DefaultIsZero) {
  const BigInteger zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero.Sign(), 0);
  EXPECT_EQ(zero.ToString(), "0");
  EXPECT_EQ(zero, BigInteger(0));
}

TEST(BigIntegerTest, ParsesDecimalText) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Empty text and a lone minus count as zero, and minus zero loses its sign. The long entries sit
  // on both sides of 10^19, where a twentieth digit appears, and of 2^64, where a second limb is
  // needed.
  const Case cases[] = {
      {"", "0"},
      {"42", "42"},
      {"  42  ", "42"},
      {"\t42\r\n", "42"},
      {"-", "0"},
      {" - ", "0"},
      {"-0", "0"},
      {"-000", "0"},
      {"0000", "0"},
      {"007", "7"},
      {"-42", "-42"},
      {"  -42 ", "-42"},
      {"9999999999999999999", "9999999999999999999"},
      {"10000000000000000000", "10000000000000000000"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "18446744073709551616"},
      {"-18446744073709551616", "-18446744073709551616"},
      {"000000000000000000000000000000000000001", "1"},
      {"123456789012345678901234567890123456789012345678901234567890123456789",
       "123456789012345678901234567890123456789012345678901234567890123456789"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BigInteger(c.text).ToString(), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(BigInteger::Parse(c.text).ToString(), c.expected) << '"' << c.text << '"';
  }
}

TEST(BigIntegerTest, NullTextIsZero) {
  // A null pointer has to be handled before any std::string is made from it, and reads as zero
  // just like empty text.
  const char* absent = nullptr;
  EXPECT_TRUE(BigInteger(absent).IsZero());
}

TEST(BigIntegerTest, RejectsMalformedTextNamingDigits) {
  // Whitespace alone is an error although empty text is zero, and a minus must touch its digits.
  // The entry with an embedded NUL needs the explicit length 2: as a plain C string it would end
  // after the "1" and parse. The last entry hides its bad character behind 29 valid digits.
  const std::string cases[] = {"12a",
                               "+5",
                               "1,000",
                               "1.5",
                               "   ",
                               "\t",
                               "--5",
                               "- 5",
                               "1 2",
                               "5-",
                               "abc",
                               "-a",
                               "0x10",
                               "1e5",
                               std::string("1\0", 2),
                               "12345678901234567890123456789x"};
  for (const std::string& text : cases) {
    // A try block is used instead of EXPECT_THROW because the message is examined too: it has to
    // contain "digits". An exception of another type leaves the loop and fails the test.
    try {
      const BigInteger value(text);
      ADD_FAILURE() << '"' << text << "\" parsed as " << value;
    } catch (const std::out_of_range& error) {
      EXPECT_NE(std::string(error.what()).find("digits"), std::string::npos) << error.what();
    }
  }
}

TEST(BigIntegerTest, ConvertsFromBuiltInIntegers) {
  // The parameter type makes each argument convert implicitly to BigInteger from its own integer
  // type. The signed minimums matter most, as their magnitude does not fit the same signed type.
  const auto fromInt = [](const BigInteger& value) { return value.ToString(); };
  EXPECT_EQ(fromInt(std::int32_t{-5}), "-5");
  EXPECT_EQ(fromInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(fromInt(std::numeric_limits<std::uint32_t>::max()), "4294967295");
  EXPECT_EQ(fromInt(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(fromInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(fromInt(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(fromInt(0), "0");
}

TEST(BigIntegerTest, FormatsDecimalText) {
  EXPECT_EQ(BigInteger(0).ToString(), "0");
  EXPECT_EQ(BigInteger(-5).ToString(), "-5");
  // Powers of ten are mostly zeros, so a formatter that prints in groups shows at once if it drops
  // padding inside the number. 10^19 is the largest power of ten that fits in 64 bits, hence the
  // multiples of 19 below.
  EXPECT_EQ((BigInteger(1'000'000'000'000'000LL) * BigInteger(1'000'000'000'000'000LL)).ToString(),
            "1" + std::string(30, '0'));
  EXPECT_EQ(PowerOfTen(19).ToString(), "1" + std::string(19, '0'));
  EXPECT_EQ(PowerOfTen(38).ToString(), "1" + std::string(38, '0'));
  EXPECT_EQ((PowerOfTen(57) - 1).ToString(), std::string(57, '9'));
  EXPECT_EQ((-PowerOfTen(200)).ToString(), "-1" + std::string(200, '0'));
  std::ostringstream stream;
  stream << BigInteger(-1234);
  EXPECT_EQ(stream.str(), "-1234");
}

TEST(BigIntegerTest, CountsDecimalDigits) {
  struct Case {
    BigInteger value;
    std::size_t digits;
  };
  // The sign is not counted and zero has one digit. 10^19 and 2^64 both have 20 digits though only
  // the second needs two limbs, so the count cannot follow from the limb count alone.
  const Case cases[] = {
      {0, 1},
      {9, 1},
      {10, 2},
      {-123, 3},
      {PowerOfTen(19) - 1, 19},
      {PowerOfTen(19), 20},
      {BigInteger(std::numeric_limits<std::uint64_t>::max()) + 1, 20},
      {PowerOfTen(38) - 1, 38},
      {PowerOfTen(38), 39},
      {PowerOfTen(100), 101},
      {-PowerOfTen(1000), 1001},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.DecimalDigitCount(), c.digits) << c.value;
}

TEST(BigIntegerTest, LeadingDigitsAreTheHeadOfTheDecimalText) {
  std::mt19937_64 rng(3);
  std::vector<BigInteger> values = {
      0, 7, -42, PowerOfTen(19) - 1, PowerOfTen(19), PowerOfTen(38), -PowerOfTen(66)};
  // The step grows with the length: every length from 1 to 8 is tried, then 10, 12 and so on in
  // widening gaps up to 400.
  for (std::size_t length = 1; length <= 400; length += 1 + length / 8) {
    values.emplace_back(RandomDigits(rng, length));
  }
  for (const BigInteger& value : values) {
    std::string text = value.ToString();
    // LeadingDigits works on the magnitude, so the sign is removed from the text before comparing.
    if (text.front() == '-') text.erase(0, 1);
    for (std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, BigInteger::kMaxLeadingDigits}) {
      // The question marks reveal any write beyond the requested digits. The return value is the
      // full digit count whatever `count` is: for -42 and a count of 1 the call returns 2 and
      // writes only "4".
      std::string head(BigInteger::kMaxLeadingDigits, '?');
      EXPECT_EQ(value.LeadingDigits(head.data(), count), text.size()) << value;
      const std::size_t written = std::min(count, text.size());
      EXPECT_EQ(head.substr(0, written), text.substr(0, written)) << value << " count " << count;
      EXPECT_EQ(head.substr(written), std::string(head.size() - written, '?')) << "nothing past the head";
    }
  }
}

TEST(BigIntegerTest, AddsAndSubtractsAcrossSigns) {
  struct Case {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
  };
  // Mixed signs turn an addition into a subtraction of magnitudes, with the sign taken from the
  // larger one. The long values are 2^64 and 2^128 and their neighbours, where a carry creates a
  // new limb or a borrow runs through all lower limbs and drops the top one.
  const Case cases[] = {
      {"0", "0", "0", "0"},
      {"5", "-5", "0", "10"},
      {"-5", "5", "0", "-10"},
      {"-5", "-5", "-10", "0"},
      {"3", "-10", "-7", "13"},
      {"-10", "3", "-7", "-13"},
      {"18446744073709551615", "1", "18446744073709551616", "18446744073709551614"},
      {"18446744073709551616", "-1", "18446744073709551615", "18446744073709551617"},
      {"-18446744073709551616", "1", "-18446744073709551615", "-18446744073709551617"},
      {"340282366920938463463374607431768211456", "-1", "340282366920938463463374607431768211455",
       "340282366920938463463374607431768211457"},
      {"1", "-340282366920938463463374607431768211456", "-340282366920938463463374607431768211455",
       "340282366920938463463374607431768211457"},
  };
  for (const Case& c : cases) {
    const BigInteger a(c.a);
    const BigInteger b(c.b);
    EXPECT_EQ((a + b).ToString(), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ((a - b).ToString(), c.difference) << c.a << " - " << c.b;
    // The compound operators start from a fresh copy of `a` each time and must agree with the
    // binary ones.
    BigInteger accumulated = a;
    accumulated += b;
    EXPECT_EQ(accumulated.ToString(), c.sum) << c.a << " += " << c.b;
    accumulated = a;
    accumulated -= b;
    EXPECT_EQ(accumulated.ToString(), c.difference) << c.a << " -= " << c.b;
  }
}

TEST(BigIntegerTest, IncrementsPrefixAndPostfix) {
  // Incrementing a negative value shrinks its magnitude: -1 must become a zero without a sign, and
  // -2^64 must borrow and lose a limb.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "1"},
      {"-1", "0"},
      {"-2", "-1"},
      {"41", "42"},
      {"18446744073709551615", "18446744073709551616"},
      {"-18446744073709551616", "-18446744073709551615"},
      {"-18446744073709551615", "-18446744073709551614"},
  };
  for (const auto& [before, after] : cases) {
    BigInteger value(before);
    EXPECT_EQ((++value).ToString(), after) << before;
    EXPECT_EQ(value.ToString(), after) << before;
    BigInteger other(before);
    EXPECT_EQ((other++).ToString(), before);
    EXPECT_EQ(other.ToString(), after) << before;
  }
}

TEST(BigIntegerTest, MultipliesExactly) {
  EXPECT_EQ((BigInteger(-3) * BigInteger(4)).ToString(), "-12");
  EXPECT_EQ((BigInteger(-3) * BigInteger(-4)).ToString(), "12");
  EXPECT_EQ((BigInteger(0) * BigInteger(-4)).ToString(), "0");
  // Sign() is checked as well as the text, since a negative zero could print as "0" and still
  // compare wrongly.
  EXPECT_EQ((BigInteger(-4) * BigInteger(0)).Sign(), 0);
  const BigInteger big(std::numeric_limits<std::uint64_t>::max());
  // This is the largest product of two single limbs, 2^128 - 2^65 + 1, which fills both limbs of
  // the result.
  EXPECT_EQ((big * big).ToString(), "340282366920938463426481119284349108225");
  EXPECT_EQ(BigInteger(7) * 3, BigInteger(21));
  EXPECT_EQ(3 * BigInteger(7), BigInteger(21));
  // An integer factor stays exact even where the float overload would lose precision.
  EXPECT_EQ((BigInteger(1) * 123456789).ToString(), "123456789");
}

TEST(BigIntegerTest, MultipliesByFloatFactorWithGameRounding) {
  struct Case {
    std::int64_t value;
    float factor;
    std::int64_t expected;
  };
  // The expected values follow from cutting the factor to whole hundredths, multiplying, and
  // rounding up only when at least 60 hundredths are left over. So 11 * 1.6f is 1760 hundredths
  // and gives 18, while 5 * 1.1f is 550 and stays 5. 100 * 1.18f gives 117 because the float lies
  // just under 1.18.
  const Case cases[] = {
      {7, 1.6f, 11},  {11, 1.6f, 18},    {12, 1.6f, 19},     {300, 1.18f, 351}, {100, 1.18f, 117},
      {11, 1.2f, 13}, {1, 1.09f, 1},     {12, 1.09f, 13},    {0, 1.6f, 0},      {100, 1.0f, 100},
      {1, 1.6f, 2},   {5, 1.07f, 5},     {5, 1.2f, 6},       {5, 1.1f, 5},      {6, 1.1f, 7},
      {1, 1.17f, 1},  {100, 1.17f, 116}, {1000, 1.6f, 1600}, {99, 1.07f, 106},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BigInteger(c.value) * c.factor, BigInteger(c.expected)) << c.value << " * " << c.factor;
  }
}

TEST(BigIntegerTest, FloatFactorProgressionFromSeven) {
  // Each rounded result is the input of the next step, so one wrong rounding shifts the rest: 46 *
  // 1.6 leaves exactly 60 hundredths and becomes 74, from which 118 follows.
  const std::int64_t expected[] = {7, 11, 18, 29, 46, 74, 118, 189, 302, 483, 773, 1237, 1979};
  BigInteger life(7);
  for (const std::int64_t step : expected) {
    EXPECT_EQ(life, BigInteger(step));
    life = life * 1.6f;
  }
}

TEST(BigIntegerTest, FloatFactorRoundingOnLargeValues) {
  std::mt19937_64 rng(11);
  const float factors[] = {1.07f, 1.09f, 1.17f, 1.18f, 1.2f, 1.6f};
  // Hundredths for the factor at the same index, so both arrays must change together. 1.17f and
  // 1.18f are stored slightly below their decimal values and cut down to 116 and 117.
  const std::int64_t scales[] = {107, 109, 116, 117, 120, 160};
  for (int round = 0; round < 400; ++round) {
    const std::size_t which = rng() % std::size(factors);
    // Up to 200 digits: one to eleven limbs, across the inline and heap storage.
    const BigInteger value(RandomDigits(rng, 1 + rng() % 200));
    const BigInteger product = value * BigInteger(scales[which]);
    const BigInteger truncated = product / 100;
    // Recomputes the rounding with integer operations only: `dropped` is the remainder, 0 to 99,
    // of dividing by 100. This relies on integer multiplication, division and subtraction being
    // right.
    const BigInteger dropped = product - truncated * 100;
    const BigInteger expected = dropped >= 60 ? truncated + 1 : truncated;
    EXPECT_EQ(value * factors[which], expected) << value << " * " << factors[which];
  }
}

TEST(BigIntegerTest, DividesTruncatingTowardZero) {
  struct Case {
    const char* a;
    const char* b;
    const char* quotient;
  };
  // Quotients drop the fraction, so -7 / 2 is -3 and not -4, and a dividend smaller than the
  // divisor gives 0. Dividing 2^128 - 1 by 2^64 must discard the whole low limb and leave 2^64 -
  // 1.
  const Case cases[] = {
      {"7", "2", "3"},
      {"-7", "2", "-3"},
      {"7", "-2", "-3"},
      {"-7", "-2", "3"},
      {"2", "7", "0"},
      {"-2", "7", "0"},
      {"0", "5", "0"},
      {"7", "7", "1"},
      {"-7", "7", "-1"},
      {"1000000000000000000000000000000", "1000000000000000", "1000000000000000"},
      {"340282366920938463463374607431768211456", "18446744073709551616", "18446744073709551616"},
      {"340282366920938463463374607431768211455", "18446744073709551616", "18446744073709551615"},
      {"100000000000000000000000000000000000000000", "3", "33333333333333333333333333333333333333333"},
      {"12345678901234567890123456789012345678901234567890", "-98765432109876543210",
       "-124999998860937500015488281238"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((BigInteger(c.a) / BigInteger(c.b)).ToString(), c.quotient) << c.a << " / " << c.b;
  }
}

TEST(BigIntegerTest, DivisionByZeroRaisesItsOwnError) {
  const BigInteger dividends[] = {BigInteger(0), BigInteger(7), BigInteger(-7), PowerOfTen(100)};
  for (const BigInteger& dividend : dividends) {
    EXPECT_THROW(dividend / BigInteger(), DivideByZeroError) << dividend;
    // A zero parsed from "-0" has to be recognised as zero too, and a zero dividend is no
    // exception to the rule.
    EXPECT_THROW(dividend / BigInteger("-0"), DivideByZeroError) << dividend;
  }
}

TEST(BigIntegerTest, ConvertsToFloatThroughInt32) {
  EXPECT_EQ(BigInteger(0).ToFloat(), 0.0f);
  EXPECT_EQ(BigInteger(50).ToFloat(), 50.0f);
  EXPECT_EQ(BigInteger(-100).ToFloat(), -100.0f);
  // The limit is that of int32_t, not of float. 2147483647 is accepted, but a float has 24
  // significant bits, so it rounds to 2147483648; the integer 2147483648 itself throws.
  EXPECT_EQ(BigInteger(2147483647).ToFloat(), 2147483648.0f);
  EXPECT_EQ(BigInteger(std::numeric_limits<std::int32_t>::min()).ToFloat(), -2147483648.0f);
  EXPECT_THROW(BigInteger(2147483648LL).ToFloat(), OverflowError);
  EXPECT_THROW(BigInteger(-2147483649LL).ToFloat(), OverflowError);
  EXPECT_THROW(PowerOfTen(30).ToFloat(), OverflowError);
  // Expecting the standard type here shows that callers can catch the error without naming
  // OverflowError.
  EXPECT_THROW((-PowerOfTen(30)).ToFloat(), std::overflow_error);
}

TEST(BigIntegerTest, OrdersAcrossSignAndSize) {
  const BigInteger two64 = BigInteger(std::numeric_limits<std::uint64_t>::max()) + 1;
  // Must stay strictly ascending without duplicates, because the loops take the order of the
  // indexes as the expected order of the values. Negative entries run the other way by magnitude:
  // the one with the most digits comes first.
  const std::vector<BigInteger> ascending = {
      -PowerOfTen(100), -PowerOfTen(20), -two64,         -PowerOfTen(19), BigInteger(-2),
      BigInteger(-1),   BigInteger(0),   BigInteger(1),  BigInteger(2),   PowerOfTen(19),
      two64 - 1,        two64,           PowerOfTen(20), PowerOfTen(100)};
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const BigInteger& a = ascending[i];
      const BigInteger& b = ascending[j];
      EXPECT_EQ(a == b, i == j) << a << " == " << b;
      EXPECT_EQ(a != b, i != j) << a << " != " << b;
      EXPECT_EQ(a < b, i < j) << a << " < " << b;
      EXPECT_EQ(a > b, i > j) << a << " > " << b;
      EXPECT_EQ(a <= b, i <= j) << a << " <= " << b;
      EXPECT_EQ(a >= b, i >= j) << a << " >= " << b;
    }
  }
  EXPECT_EQ(BigInteger("-0"), BigInteger(0));
  EXPECT_EQ(BigInteger("18446744073709551616"), two64);
  EXPECT_TRUE(BigInteger(5) > 0);
  EXPECT_TRUE(0 < BigInteger(5));
}

TEST(BigIntegerTest, KeepsValueSemantics) {
  const BigInteger original = PowerOfTen(500) + 7;
  BigInteger copy = original;
  copy += 1;
  ++copy;
  // The original must be untouched by changes to its copy; a shared digit buffer would show up
  // here as 9 instead of 7 at the end.
  EXPECT_EQ(original.ToString(), "1" + std::string(497, '0') + "007");
  EXPECT_EQ(copy - original, BigInteger(2));

  BigInteger moved = std::move(copy);
  EXPECT_EQ(moved - original, BigInteger(2));

  // Assigns a long value over a short one, a short over a long, and a long again, so the target
  // has to grow and shrink its storage while keeping nothing of the old value.
  BigInteger small(3);
  small = original;
  EXPECT_EQ(small, original);
  small = BigInteger(4);
  EXPECT_EQ(small, BigInteger(4));
  small = PowerOfTen(300);
  EXPECT_EQ(small, PowerOfTen(300));

  // The alias names the same object, so the operand is read while the target is being written.
  // Assignment must keep the value, += must double it, and -= must end in a proper zero with sign
  // 0.
  BigInteger& alias = small;
  small = alias;
  EXPECT_EQ(small, PowerOfTen(300));
  small += alias;
  EXPECT_EQ(small, PowerOfTen(300) * 2);
  small -= alias;
  EXPECT_TRUE(small.IsZero());
  EXPECT_EQ(small.Sign(), 0);
}

TEST(BigIntegerTest, MatchesInt128OnRandomOperands) {
  std::mt19937_64 rng(2024);
  const auto randomInt64 = [&rng]() {
    // Draws the bit length first so that short and long operands are equally likely; plain 64-bit
    // draws would almost always be huge. With 3 bits the shift is 61 and the magnitude 0 to 7. At
    // most 63 bits are kept, so negating cannot overflow.
    const int bits = 1 + static_cast<int>(rng() % 63);
    const auto magnitude = static_cast<std::int64_t>(rng() >> (64 - bits));
    return (rng() & 1) != 0 ? -magnitude : magnitude;
  };
  for (int round = 0; round < 5000; ++round) {
    const std::int64_t x = randomInt64();
    const std::int64_t y = randomInt64();
    const BigInteger a(x);
    const BigInteger b(y);
    // The operands are widened before calculating, since sums and products can overflow int64_t; a
    // product needs at most 126 bits.
    const Int128 wx = x;
    const Int128 wy = y;
    ASSERT_EQ((a + b).ToString(), Int128ToString(wx + wy)) << x << " + " << y;
    ASSERT_EQ((a - b).ToString(), Int128ToString(wx - wy)) << x << " - " << y;
    ASSERT_EQ((a * b).ToString(), Int128ToString(wx * wy)) << x << " * " << y;
    if (y != 0) {
      ASSERT_EQ((a / b).ToString(), Int128ToString(wx / wy)) << x << " / " << y;
    }
    ASSERT_EQ(a < b, x < y);
    ASSERT_EQ(a == b, x == y);
  }
  for (int round = 0; round < 5000; ++round) {
    // At most 125 bits keeps sums and differences inside Int128. Products are not compared in this
    // loop because they could need up to 250 bits.
    const int bits = 1 + static_cast<int>(rng() % 125);
    const Int128 x = static_cast<Int128>(((static_cast<UInt128>(rng()) << 64) | rng()) >> (128 - bits));
    const int divisorBits = 1 + static_cast<int>(rng() % 125);
    Int128 y = static_cast<Int128>(((static_cast<UInt128>(rng()) << 64) | rng()) >> (128 - divisorBits));
    // Built-in division by zero is undefined, so a zero divisor becomes 1.
    if (y == 0) y = 1;
    const Int128 sx = (rng() & 1) != 0 ? -x : x;
    const Int128 sy = (rng() & 1) != 0 ? -y : y;
    const BigInteger a = FromInt128(sx);
    const BigInteger b = FromInt128(sy);
    ASSERT_EQ(a.ToString(), Int128ToString(sx));
    ASSERT_EQ((a + b).ToString(), Int128ToString(sx + sy));
    ASSERT_EQ((a - b).ToString(), Int128ToString(sx - sy));
    ASSERT_EQ((a / b).ToString(), Int128ToString(sx / sy))
        << Int128ToString(sx) << " / " << Int128ToString(sy);
    ASSERT_EQ(a < b, sx < sy);
  }
}

TEST(BigIntegerTest, MatchesDecimalReferenceOnLongOperands) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 300; ++round) {
    const std::string x = RandomDigits(rng, 1 + rng() % 400);
    const std::string y = RandomDigits(rng, 1 + rng() % 400);
    const BigInteger a(x);
    const BigInteger b(y);
    ASSERT_EQ(a.ToString(), x);
    ASSERT_EQ(a.DecimalDigitCount(), x.size());
    ASSERT_EQ((a + b).ToString(), ReferenceAdd(x, y)) << x << " + " << y;
    ASSERT_EQ((a * b).ToString(), ReferenceMultiply(x, y)) << x << " * " << y;
    // Unary minus binds tighter than *, so this negates the operand and not the product. Adding
    // "-" to the text is right only because neither operand can be zero.
    ASSERT_EQ((-a * b).ToString(), "-" + ReferenceMultiply(x, y));
  }
}

TEST(BigIntegerTest, DivisionInvertsMultiplication) {
  std::mt19937_64 rng(99);
  for (int round = 0; round < 3000; ++round) {
    const BigInteger quotient = StructuredValue(rng, 1 + static_cast<int>(rng() % 12));
    BigInteger divisor = StructuredValue(rng, 1 + static_cast<int>(rng() % 12));
    if (divisor.IsZero()) divisor = 1;
    BigInteger remainder = StructuredValue(rng, 1 + static_cast<int>(rng() % 12));
    // A remainder below the divisor is what makes `quotient` the one correct answer to the
    // division. Capping it at divisor - 1 also tests the largest remainder, where an estimate one
    // too high is easiest to make.
    if (remainder >= divisor) remainder = divisor - 1;
    const BigInteger dividend = quotient * divisor + remainder;
    ASSERT_EQ(dividend / divisor, quotient) << dividend << " / " << divisor;
    // Holds because division truncates toward zero; rounding down would give one less whenever the
    // remainder is not zero.
    ASSERT_EQ(-dividend / divisor, -quotient) << dividend << " / " << divisor;
    ASSERT_EQ(dividend / -divisor, -quotient) << dividend << " / " << divisor;
    ASSERT_EQ(dividend - divisor + divisor, dividend);
    ASSERT_EQ(BigInteger(dividend.ToString()), dividend);
  }
}

TEST(BigIntegerTest, LargeRandomValuesKeepAlgebraicIdentities) {
  std::mt19937_64 rng(5);
  for (int round = 0; round < 300; ++round) {
    const bool negate = (rng() & 1) != 0;
    const BigInteger a = negate ? -BigInteger(RandomDigits(rng, 1 + rng() % 700))
                                : BigInteger(RandomDigits(rng, 1 + rng() % 700));
    const BigInteger b(RandomDigits(rng, 1 + rng() % 700));
    // Kept much shorter than the others so that sums and products also combine operands of very
    // different lengths.
    const BigInteger c(RandomDigits(rng, 1 + rng() % 50));
    ASSERT_EQ(a + b - b, a);
    ASSERT_EQ(a - b, -(b - a));
    // No zero check is needed, as RandomDigits with a length of at least 1 never returns zero. No
    // reference result exists at this size, so each operation is checked against its inverse or an
    // equivalent form.
    ASSERT_EQ((a * b) / b, a);
    ASSERT_EQ(a * (b + c), a * b + a * c);
    ASSERT_EQ((a < b), (a - b).Sign() < 0);
    ASSERT_EQ(BigInteger(a.ToString()), a);
  }
}

}  // namespace
}  // namespace brikora
