/*
 * Checks the text helpers that make arbitrary bytes fit for a log line. ValidUtf8 swaps each bad
 * byte for a replacement character, Quote adds quotes, escapes and a length limit, and Excerpt
 * shortens in the same way without the quotes. The cases for ValidUtf8 come from a table, where
 * the name also labels the test.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/LogText.h"

namespace {

// U+FFFD, the Unicode replacement character, in its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";

struct Utf8Case {
  const char* name;
  // A std::string rather than a C string, so that a case can contain a zero byte.
  std::string input;
  std::string expected;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class ValidUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8Test, ReplacesEveryBadByteAndKeepsTheRest) {
  EXPECT_EQ(engine::ValidUtf8(GetParam().input), GetParam().expected);
}

// One replacement stands for one bad byte, not for a whole bad sequence: the three bytes of the
// surrogate give three, and the two left of a cut-off character give two. Overlong forms,
// surrogates and values past U+10FFFF count as bad although their bytes have the right general
// shape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidUtf8Test,
    ::testing::Values(Utf8Case{"Ascii", "plain text", "plain text"},
                      Utf8Case{"MultiByte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
                               "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
                      Utf8Case{"ByteOrderMarkBytes", "ad fail \xFF\xFE", "ad fail " + kFffd + kFffd},
                      Utf8Case{"StrayContinuation", "a\x80z", "a" + kFffd + "z"},
                      Utf8Case{"OverlongSlash", "\xC0\xAF", kFffd + kFffd},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                      Utf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
                      Utf8Case{"CutAtTheEnd", "ok\xE2\x82", "ok" + kFffd + kFffd},
                      Utf8Case{"NulKept", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuoteTest, ShortTextIsQuotedWhole) {
  EXPECT_EQ(engine::Quote("12a"), "\"12a\"");
  EXPECT_EQ(engine::Quote(""), "\"\"");
}

// The expected text contains literal backslashes: byte 0x01 turns into the four characters \x01.
// The invalid byte 0xFF is replaced instead of escaped.
TEST(QuoteTest, ControlCharactersQuotesAndBadBytesAreEscaped) {
  EXPECT_EQ(engine::Quote("a\"b\\c\nd\x01\x7f\xFF"), "\"a\\\"b\\\\c\\nd\\x01\\x7f" + kFffd + "\"");
}

TEST(QuoteTest, LongTextKeepsEightyCharactersAndSaysHowLongItWas) {
  const std::string digits(10'000'000, '7');
  const std::string quoted = engine::Quote(digits);
  // The dots stand inside the closing quote and the size outside it, so the note cannot be
  // mistaken for part of the text.
  EXPECT_EQ(quoted, "\"" + std::string(80, '7') + "...\" (10000000 bytes)");
}

// Each accent takes two bytes, so 80 characters are 160 bytes out of 200. A limit counted in bytes
// would keep only 40 of them.
TEST(QuoteTest, CountsCharactersNotBytesAndNeverSplitsOne) {
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  const std::string quoted = engine::Quote(accents);
  std::string expected = "\"";
  for (int i = 0; i < 80; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(quoted, expected + "...\" (200 bytes)");
  // ValidUtf8 leaves valid text unchanged, so equality shows that the cut did not fall inside a
  // character.
  EXPECT_EQ(engine::ValidUtf8(quoted), quoted);
}

TEST(QuoteTest, ExcerptIsTheSameWithoutQuotes) {
  EXPECT_EQ(engine::Excerpt("explode"), "explode");
  // 81 characters are one over the limit. Unlike Quote, the result does not say how long the text
  // was.
  EXPECT_EQ(engine::Excerpt(std::string(81, 'x')), std::string(80, 'x') + "...");
}

}  // namespace
