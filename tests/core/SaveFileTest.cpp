/*
 * Saves are lists of keyed records holding an integer, a double or a string, and these tests
 * format them to text, parse them back and compare. Parsing yields either records or an error
 * text, so each test looks at `records` first and at `error` for the reason. Refused inputs are of
 * two sorts: some have a wrong header, length or checksum, while others go through Sealed, whose
 * checksum is right, so that parsing gets as far as the record lines.
 */
#include "core/SaveFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using brikora::FormatSaveFile;
using brikora::ParseSaveFile;
using brikora::SaveRecord;

// The file of `body` (its record lines) with a correct checksum line.
std::string Sealed(const std::string& body) {
  const std::string content = "brikora-save 1\n" + body;
  // The checksum covers the header and every record line with its line end, but not the checksum
  // line itself.
  return content + fmt::format("crc32 {:08x}\n", brikora::Crc32(content));
}

TEST(SaveFileTest, CrcIsTheZlibOne) {
  EXPECT_EQ(brikora::Crc32(""), 0U);
  // These nine digits are the customary check input for CRC-32; a different polynomial or bit
  // order gives another result.
  EXPECT_EQ(brikora::Crc32("123456789"), 0xCBF43926U);
}

TEST(SaveFileTest, EveryKindOfValueReadsBackAsWritten) {
  std::string everyByte;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::vector<SaveRecord> records = {
      {"GameStartCount", std::int64_t{12}},
      {"lowest", std::int64_t{std::numeric_limits<std::int32_t>::min()}},
      {"volume", 0.1F},  // a float's double, as the store holds it
      {"tiny", 1e-300},
      {"infinite", -std::numeric_limits<double>::infinity()},
      {"EcoPack", std::string("<?xml version=\"1.0\"?>\n<EconomyPack>\r\n\t<a>x y</a>\n</EconomyPack>")},
      {"empty", std::string()},
      {"every byte", everyByte},
      {"key with \\ and \n and \xc3\xa9", std::string("\\x41 is not an escape here")},
  };
  const std::string text = FormatSaveFile(records);
  // Line feeds may only end lines, so tabs, carriage returns and high bytes inside keys and values
  // have to come out escaped.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    ASSERT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7f)) << "the file is plain ASCII lines";
  }
  const auto read = ParseSaveFile(text);
  ASSERT_TRUE(read.records) << read.error;
  // Doubles are compared exactly: 0.1F widens to about 0.10000000149, and a text rounded to "0.1"
  // would fail here.
  EXPECT_EQ(*read.records, records);
  EXPECT_EQ(FormatSaveFile(*read.records), text);
}

TEST(SaveFileTest, ANaNReadsBackAsANaN) {
  const std::vector<SaveRecord> records = {{"f", std::numeric_limits<double>::quiet_NaN()}};
  const auto read = ParseSaveFile(FormatSaveFile(records));
  ASSERT_TRUE(read.records) << read.error;
  ASSERT_EQ(read.records->size(), 1U);
  // A NaN is unequal to itself, so comparing whole record lists, as the test above does, would
  // fail even on a correct read.
  EXPECT_TRUE(std::isnan(std::get<double>(read.records->front().value)));
}

TEST(SaveFileTest, AStoreWithNoValuesIsAFileToo) {
  const auto read = ParseSaveFile(FormatSaveFile({}));
  ASSERT_TRUE(read.records) << read.error;
  EXPECT_TRUE(read.records->empty());
}

TEST(SaveFileTest, EveryChangedByteIsFound) {
  const std::string text = FormatSaveFile(std::vector<SaveRecord>{
      {"GemCount", std::int64_t{40}}, {"EcoPack", std::string("<EconomyPack><b>77</b></EconomyPack>")}});
  for (std::size_t i = 0; i < text.size(); ++i) {
    // 0x01 gives a neighbouring character, 0x20 swaps the case of a letter and 0x80 leaves ASCII.
    // The checksum's own digits are flipped too, so a letter digit in upper case has to be
    // refused.
    for (const int flip : {0x01, 0x20, 0x80}) {
      std::string damaged = text;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      const auto read = ParseSaveFile(damaged);
      EXPECT_FALSE(read.records) << "byte " << i << " ^ " << flip;
      EXPECT_FALSE(read.error.empty());
    }
  }
  // The loop stops before the full size, so its last cut lacks only the final line feed.
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_FALSE(ParseSaveFile(text.substr(0, size)).records) << "cut to " << size << " bytes";
  }
}

struct RefusedCase {
  const char* name;
  // A std::string, since the store file case holds a NUL byte that would end a C string early.
  std::string bytes;
  const char* error;  // a part of the error
};

TEST(SaveFileTest, RefusesWhatIsNoSaveOfThisGame) {
  const std::string good = FormatSaveFile(std::vector<SaveRecord>{{"GemCount", std::int64_t{3}}});
  std::string crlf;
  for (const char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The expected errors fix the order of the checks: a newer version is reported although its body
  // has no checksum line, and a wrong checksum is reported before any record is judged.
  const std::vector<RefusedCase> cases = {
      {"empty", "", "empty"},
      {"another program's", "PK\x03\x04 some zip", "not a Brikora save file"},
      {"a JSON file", "{\"GemCount\": 3}\n", "not a Brikora save file"},
      {"a store file", std::string("SQLite format 3\0", 16), "not a Brikora save file"},
      {"no version", "brikora-save x\ncrc32 00000000\n", "no format version"},
      {"version 0", "brikora-save 0\n", "no format version"},
      {"a newer version", "brikora-save 2\nwhatever a newer game writes\n", "newer version"},
      {"a much newer version", "brikora-save 99999999999999\n", "newer version"},
      {"no checksum", "brikora-save 1\ni GemCount 3\n", "last line is no checksum"},
      {"no end of line", good.substr(0, good.size() - 1), "cut short"},
      {"CR LF line ends", crlf, "damaged"},
      {"a wrong checksum", "brikora-save 1\ni GemCount 3\ncrc32 12345678\n", "damaged"},
      {"a checksum that is no number", "brikora-save 1\ncrc32 1234567x\n", "not a CRC-32"},
      {"an unknown kind", Sealed("b flag 1\n"), "line 2: an unknown kind"},
      {"no value", Sealed("i GemCount\n"), "line 2: a record without a value"},
      {"no kind", Sealed("GemCount 3\n"), "line 2: not a record"},
      {"an empty key", Sealed("i  3\n"), "empty key"},
      {"a key twice", Sealed("i GemCount 3\ni GemCount 4\n"), "line 3: the key \"GemCount\" comes twice"},
      {"an integer too wide", Sealed("i GemCount 2147483648\n"), "32-bit"},
      {"an integer with a tail", Sealed("i GemCount 3x\n"), "32-bit"},
      {"a float that is text", Sealed("f volume loud\n"), "not a number"},
      {"a broken escape", Sealed("s EcoPack \\q\n"), "broken escape"},
      {"a short escape", Sealed("s EcoPack \\x4\n"), "broken escape"},
      {"a raw tab", Sealed("s EcoPack a\tb\n"), "broken escape"},
      {"a raw high byte", Sealed("s EcoPack \xc3\xa9\n"), "broken escape"},
  };
  for (const RefusedCase& c : cases) {
    const auto read = ParseSaveFile(c.bytes);
    EXPECT_FALSE(read.records) << c.name;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
  }
}

TEST(SaveFileTest, RefusesAFileLargerThanASave) {
  // The value alone fills the limit, so key, header and checksum push the file over it. It is
  // sealed to leave size as the only fault.
  std::string huge = Sealed("s big " + std::string(brikora::kMaxSaveFileBytes, 'a') + "\n");
  const auto read = ParseSaveFile(huge);
  EXPECT_FALSE(read.records);
  EXPECT_NE(read.error.find("larger than a save can be"), std::string::npos) << read.error;
}

}  // namespace
