/*
 * Checks BigInteger on numbers from 18 to about 60,000 digits, where the answer comes from the
 * decimal text itself or, when the build has it, from GMP. Lengths and EdgeTexts choose the sizes
 * and the awkward values, and ExpectTextForms puts each text through parsing, printing, digit
 * counting and the short amount form. The random generators have fixed seeds, so a failure repeats
 * with the same numbers.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "economy/BigInteger.h"
#include "economy/EconomyManager.h"

#ifdef BRIKORA_HAVE_GMP
#include <gmpxx.h>
#endif

// Numbers far longer than the game's usual amounts: past the lengths where parsing, printing,
// products and the digit count switch from the schoolbook ways to the divide-and-conquer ones.
namespace brikora {
namespace {

// The first digit is drawn from 1 to 9, so the number has exactly the requested length and prints
// back unchanged. The length must be at least 1, because the first character is written
// unconditionally.
std::string RandomDigits(std::mt19937_64& rng, std::size_t length) {
  std::string text(length, '0');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  text[0] = static_cast<char>('1' + rng() % 9);
  return text;
}

// Lengths around every switch-over, and a few long ones.
std::vector<std::size_t> Lengths() {
  std::vector<std::size_t> lengths;
  // Neighbouring entries overlap, as with 152 and 154, which both add 153. A repeated length does
  // no harm, since new digits are drawn for it.
  for (std::size_t n : {19U, 152U, 154U, 155U, 300U, 455U, 456U, 457U, 460U, 475U, 913U, 1000U, 1900U, 3000U,
                        9000U, 20001U, 60000U}) {
    lengths.push_back(n - 1);
    lengths.push_back(n);
    lengths.push_back(n + 1);
  }
  return lengths;
}

// Values where a digit count or a leading digit changes: 10^k - 1, 10^k, 10^k + 1, 2^k - 1, 2^k,
// and runs of nines and zeros inside.
std::vector<std::string> EdgeTexts() {
  std::vector<std::string> texts;
  for (std::size_t k : {150U, 456U, 457U, 1000U, 4000U, 20000U}) {
    texts.push_back(std::string(k, '9'));
    texts.push_back("1" + std::string(k, '0'));
    texts.push_back("1" + std::string(k - 1, '0') + "1");
    // An odd k loses one digit to the halving: 456 and 457 both give 1 + 228 + 228 = 457 digits.
    texts.push_back("1" + std::string(k / 2, '9') + std::string(k / 2, '0'));
    texts.push_back("99" + std::string(k / 3, '0') + std::string(k / 3, '9'));
  }
  for (int bits : {512, 513, 1500, 1536, 4096, 20000, 65536}) {
    BigInteger power(1);
    const BigInteger two(2);
    // Doubling 1 this many times gives 2^bits, a single one bit above zeros. Subtracting 1 then
    // turns all the lower bits to ones, the other extreme.
    for (int i = 0; i < bits; ++i) power = power * two;
    texts.push_back(power.ToString());
    texts.push_back((power - BigInteger(1)).ToString());
  }
  return texts;
}

// The short amount text computed from the whole decimal text, as the game defines it.
std::string AmountFromText(const std::string& text) {
  static const char* const kSuffixes[] = {"",  "k", "m", "b", "t",  "q",  "Q",  "s",  "S",  "o",  "n",
                                          "d", "u", "D", "T", "qd", "Qd", "sd", "Sd", "od", "nd", "V"};
  const std::size_t length = text.size();
  if (length <= 3) return text;
  // Counts the full groups of three digits behind the leading one to three: 4 to 6 digits give 1
  // for "k", 7 to 9 give 2 for "m". The last suffix, at index 21, covers 64 to 66 digits, and
  // anything longer gets "!".
  const std::size_t group = (length - 1) / 3;
  const std::string suffix = group < std::size(kSuffixes) ? kSuffixes[group] : "!";
  // The remainder is the number of digits before the point, and 0 stands for three. The rest is
  // cut, not rounded: 1234 gives 1.23k, 12345 gives 12.3k and 123456 gives 123k. Zeros right after
  // the point drop the fraction, so 1000 gives 1k and 12045 gives 12k.
  switch (length % 3) {
    case 1:
      return text.substr(0, 1) + (text.compare(1, 2, "00") != 0 ? "." + text.substr(1, 2) : "") + suffix;
    case 2:
      return text.substr(0, 2) + (text[2] != '0' ? "." + text.substr(2, 1) : "") + suffix;
    default:
      return text.substr(0, 3) + suffix;
  }
}

// The text must be unsigned and without leading zeros, because it is compared directly with what
// the number prints.
void ExpectTextForms(const std::string& text) {
  const BigInteger value(text);
  const std::string printed = value.ToString();
  ASSERT_EQ(printed.size(), text.size());
  EXPECT_EQ(printed, text);
  EXPECT_EQ(value.DecimalDigitCount(), text.size());
  char head[BigInteger::kMaxLeadingDigits] = {};
  // The return value is the digit count of the whole number, not how many characters were written.
  // The buffer gets no terminator that the test relies on, hence the explicit length below.
  EXPECT_EQ(value.LeadingDigits(head, BigInteger::kMaxLeadingDigits), text.size());
  EXPECT_EQ(std::string(head, std::min(text.size(), BigInteger::kMaxLeadingDigits)),
            text.substr(0, BigInteger::kMaxLeadingDigits));
  EXPECT_EQ(EconomyManager::GetAmountString(value), AmountFromText(text));
  EXPECT_EQ((-value).ToString(), "-" + text);
  // The minus sign counts as a character in the amount form, so the expected text is computed from
  // the signed string and is not just the positive form with a sign in front.
  EXPECT_EQ(EconomyManager::GetAmountString(-value), AmountFromText("-" + text));
}

TEST(BigIntegerLongTest, TextRoundTripsAndDigitCountsAtEveryLength) {
  std::mt19937_64 rng(1234);
  for (std::size_t length : Lengths()) {
    SCOPED_TRACE(length);
    ExpectTextForms(RandomDigits(rng, length));
  }
  for (const std::string& text : EdgeTexts()) {
    SCOPED_TRACE(text.size());
    ExpectTextForms(text);
  }
}

TEST(BigIntegerLongTest, LongTextWithLeadingZerosSpacesAndSign) {
  std::mt19937_64 rng(99);
  const std::string digits = RandomDigits(rng, 5000);
  EXPECT_EQ(BigInteger("  -" + std::string(700, '0') + digits + "\n").ToString(), "-" + digits);
  EXPECT_EQ(BigInteger(std::string(3000, '0')).ToString(), "0");
  EXPECT_EQ(BigInteger("-" + std::string(3000, '0')).Sign(), 0);
}

TEST(BigIntegerLongTest, LongTextWithABadCharacterThrowsNamingDigits) {
  std::mt19937_64 rng(7);
  std::string text = RandomDigits(rng, 4000);
  // Puts the bad character near the head, in the middle and at the very end, so a parser that
  // splits long text has to notice it in whichever piece it lands.
  for (std::size_t at : {std::size_t{1}, std::size_t{2000}, std::size_t{3999}}) {
    std::string bad = text;
    bad[at] = 'x';
    try {
      BigInteger value(bad);
      ADD_FAILURE() << "no error at " << at;
    } catch (const std::out_of_range& error) {
      EXPECT_NE(std::string(error.what()).find("digits"), std::string::npos);
    }
  }
}

#ifdef BRIKORA_HAVE_GMP
TEST(BigIntegerLongTest, MatchesGmpOnRandomLongValues) {
  std::mt19937_64 rng(2024);
  std::vector<std::size_t> lengths = Lengths();
  for (std::size_t round = 0; round < lengths.size(); ++round) {
    const std::size_t la = lengths[round];
    // The second length is drawn independently, so short and long operands meet in both orders:
    // the difference can be negative and the quotient can be zero.
    const std::size_t lb = lengths[rng() % lengths.size()];
    SCOPED_TRACE(std::to_string(la) + " and " + std::to_string(lb) + " digits");
    const std::string ta = RandomDigits(rng, la);
    const std::string tb = RandomDigits(rng, lb);
    const mpz_class ga(ta, 10);
    const mpz_class gb(tb, 10);
    const BigInteger a(ta);
    const BigInteger b(tb);
    const mpz_class product = ga * gb;
    EXPECT_EQ((a * b).ToString(), product.get_str());
    EXPECT_EQ((a * a).ToString(), mpz_class(ga * ga).get_str());
    EXPECT_EQ((a + b).ToString(), mpz_class(ga + gb).get_str());
    EXPECT_EQ((a - b).ToString(), mpz_class(ga - gb).get_str());
    EXPECT_EQ((BigInteger(product.get_str()) / b).ToString(), ga.get_str());
    EXPECT_EQ((a / b).ToString(), mpz_class(ga / gb).get_str());
    // The factor 1.6 works as 160 hundredths, and a remainder of 60 or more rounds up. For 11 the
    // product is 1760, which is 17 with 60 left, so the result is 18; for 7 it is 1120, which is
    // 11 with 20 left, so it stays 11.
    EXPECT_EQ((a * 1.6F).ToString(), (BigInteger(ta) * BigInteger(160) / BigInteger(100) +
                                      BigInteger(mpz_class(ga * 160 % 100 >= 60).get_si()))
                                         .ToString());
  }
}

TEST(BigIntegerLongTest, GmpReadsWhatWePrintOfProducts) {
  std::mt19937_64 rng(77);
  for (std::size_t length : {500U, 3000U, 30000U}) {
    const mpz_class a(RandomDigits(rng, length), 10);
    // The second factor has about a third of the digits, for example 167 against 500, so the
    // product is of unequal operands. GMP parses the printed text here, which checks the printing
    // without comparing strings.
    const mpz_class b(RandomDigits(rng, length / 3 + 1), 10);
    const BigInteger product = BigInteger(a.get_str()) * BigInteger(b.get_str());
    EXPECT_EQ(mpz_class(product.ToString(), 10), mpz_class(a * b)) << length;
  }
}
#endif

}  // namespace
}  // namespace brikora
