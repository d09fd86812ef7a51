/*
 * Records are turned into XML and back here, with checks on the exact text, on the values read and
 * on what is refused. A record class gives its root element's name in kXmlName and passes each
 * member with its element name to a visitor in Fields, whose order is the order of the elements.
 * Reading starts from a default-constructed record, so members absent from the text keep their
 * initial values, and unusable text throws XmlRecordError. Sample spans the supported member
 * types, while the smaller records serve lists, plain strings and mismatched classes.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "economy/BigInteger.h"
#include "platform/DateTime.h"
#include "support/ScopedTimeZone.h"

namespace {

using brikora::BigInteger;
using brikora::Helpers;
using brikora::XmlRecordError;
using platform::DateTime;
using platform::DateTimeKind;
using testing_support::ScopedTimeZone;

// The result is dereferenced unchecked, so the parts must form a valid date. `fraction` counts
// ten-millionths of a second: 5'000'000 is written as ".5" and 1'234'567 as ".1234567".
DateTime At(int y, int mo, int d, int h, int mi, int s, std::int64_t fraction, DateTimeKind kind) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, fraction, kind);
}

// The initial values are test data as well: they make up the golden text below, and most differ
// from zero so that a member left alone can be told from one reset to nothing.
struct Sample {
  static constexpr std::string_view kXmlName = "Sample";

  std::int32_t Count = 7;
  float Ratio = 0.1f;
  float Tiny = 1e-5f;
  float Huge = std::numeric_limits<float>::infinity();
  bool Enabled = true;
  // Has a value from the start, unlike Missing, which shows what happens when a null is written
  // and read over a non-null default.
  std::optional<std::string> Label = "a <b> & \"c\"";
  std::optional<std::string> Missing;
  std::string Empty;
  // A null inside a list must keep its place and is written as an element marked xsi:nil, whereas
  // a null member is left out altogether. The empty string beside it becomes a bare element, so
  // the two stay distinct.
  std::vector<std::optional<std::string>> Names = {"one", std::nullopt, ""};
  std::vector<float> Floats = {1.5f, -0.25f};
  // Each inner list gets an ArrayOfInt element, and the empty one in the middle must not vanish or
  // the rows would shift.
  std::vector<std::vector<std::int32_t>> Grid = {{1, 2}, {}, {3}};
  DateTime UtcDate = At(2024, 2, 29, 13, 45, 7, 5'000'000, DateTimeKind::Utc);
  // Its text carries the zone's offset, so tests that compare the text have to fix the time zone
  // first.
  DateTime LocalDate = At(2024, 7, 1, 8, 0, 0, 1'234'567, DateTimeKind::Local);
  // Stays at the earliest date with no kind, which is written without "Z" or an offset.
  DateTime PlainDate;
  BigInteger Amount = 12345;
  std::vector<BigInteger> Amounts = {1, 2};
  std::optional<std::vector<std::int32_t>> NoNumbers;

  // The order of these calls is the order of elements in the golden text, so moving a line changes
  // the output.
  template <class V>
  static void Fields(V& v, Sample& r) {
    v("Count", r.Count);
    v("Ratio", r.Ratio);
    v("Tiny", r.Tiny);
    v("Huge", r.Huge);
    v("Enabled", r.Enabled);
    v("Label", r.Label);
    v("Missing", r.Missing);
    v("Empty", r.Empty);
    v("Names", r.Names);
    v("Floats", r.Floats);
    v("Grid", r.Grid);
    v("UtcDate", r.UtcDate);
    v("LocalDate", r.LocalDate);
    v("PlainDate", r.PlainDate);
    v("Amount", r.Amount);
    v("Amounts", r.Amounts);
    v("NoNumbers", r.NoNumbers);
  }
};

// Another record class, to be refused where a Sample is expected and the reverse.
struct Other {
  static constexpr std::string_view kXmlName = "Other";
  // Sample has a Count of the same type, so only the root element's name can tell the two classes
  // apart.
  std::int32_t Count = 0;
  template <class V>
  static void Fields(V& v, Other& r) {
    v("Count", r.Count);
  }
};

struct Entry {
  static constexpr std::string_view kXmlName = "Entry";
  std::int32_t Index = 0;
  // Starts as null, so an absent element reads back as null, unlike Sample's Label.
  std::optional<std::string> Name;
  template <class V>
  static void Fields(V& v, Entry& r) {
    v("Index", r.Index);
    v("Name", r.Name);
  }
};

struct Text {
  static constexpr std::string_view kXmlName = "Text";
  std::string Value;
  template <class V>
  static void Fields(V& v, Text& r) {
    v("Value", r.Value);
  }
};

// Compared byte for byte: two-space indents, line feeds between elements and none after the
// closing tag. The quotes in Label stay as they are, while the angle brackets and the ampersand
// are escaped.
constexpr std::string_view kSampleGolden = R"(<?xml version="1.0" encoding="utf-16"?>
<Sample xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Count>7</Count>
  <Ratio>0.1</Ratio>
  <Tiny>1E-05</Tiny>
  <Huge>INF</Huge>
  <Enabled>true</Enabled>
  <Label>a &lt;b&gt; &amp; "c"</Label>
  <Empty />
  <Names>
    <string>one</string>
    <string xsi:nil="true" />
    <string />
  </Names>
  <Floats>
    <float>1.5</float>
    <float>-0.25</float>
  </Floats>
  <Grid>
    <ArrayOfInt>
      <int>1</int>
      <int>2</int>
    </ArrayOfInt>
    <ArrayOfInt />
    <ArrayOfInt>
      <int>3</int>
    </ArrayOfInt>
  </Grid>
  <UtcDate>2024-02-29T13:45:07.5Z</UtcDate>
  <LocalDate>2024-07-01T08:00:00.1234567+05:30</LocalDate>
  <PlainDate>0001-01-01T00:00:00</PlainDate>
  <Amount />
  <Amounts>
    <BigInteger />
    <BigInteger />
  </Amounts>
</Sample>)";

TEST(XmlRecordTest, WritesTheExactText) {
  // POSIX zone strings count hours west of Greenwich as positive, so "-5:30" lies east and gives
  // the "+05:30" in LocalDate.
  ScopedTimeZone zone("IST-5:30");
  EXPECT_EQ(Helpers::XmlSerializeObject(Sample{}), kSampleGolden);
}

TEST(XmlRecordTest, ReadsItsOwnTextBack) {
  ScopedTimeZone zone("IST-5:30");
  Sample changed;
  changed.Count = -42;
  changed.Ratio = std::numeric_limits<float>::quiet_NaN();
  changed.Tiny = -std::numeric_limits<float>::infinity();
  // The largest finite float; a text rounded up too far would read back as infinity or be refused.
  changed.Huge = 3.4028235e38f;
  changed.Enabled = false;
  changed.Label = std::nullopt;
  // Blanks around a string belong to its value, although the same blanks around a number are
  // dropped on reading.
  changed.Missing = "  spaced  ";
  changed.Empty = "   ";
  // An empty list is not a null one: it has to leave an element in the text, or reading would give
  // nullopt.
  changed.NoNumbers = std::vector<std::int32_t>{};

  const Sample back = Helpers::XmlDeSerializeObject<Sample>(Helpers::XmlSerializeObject(changed));
  EXPECT_EQ(back.Count, -42);
  EXPECT_TRUE(std::isnan(back.Ratio));
  EXPECT_EQ(back.Tiny, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(back.Huge, 3.4028235e38f);
  EXPECT_FALSE(back.Enabled);
  // Null in the text is absent, so the constructor's value comes back.
  EXPECT_EQ(back.Label, Sample{}.Label);
  EXPECT_EQ(back.Missing, "  spaced  ");
  EXPECT_EQ(back.Empty, "   ");
  EXPECT_EQ(back.Names, changed.Names);
  EXPECT_EQ(back.Floats, changed.Floats);
  EXPECT_EQ(back.Grid, changed.Grid);
  EXPECT_EQ(back.UtcDate, changed.UtcDate);
  EXPECT_EQ(back.UtcDate.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(back.LocalDate, changed.LocalDate);
  EXPECT_EQ(back.LocalDate.Kind(), DateTimeKind::Local);
  EXPECT_EQ(back.PlainDate, DateTime::MinValue());
  EXPECT_EQ(back.PlainDate.Kind(), DateTimeKind::Unspecified);
  // A BigInteger is written as an empty element without digits, so 12345 comes back as 0. In the
  // list only the number of items survives.
  EXPECT_EQ(back.Amount, BigInteger(0));
  EXPECT_EQ(back.Amounts, (std::vector<BigInteger>{0, 0}));
  ASSERT_TRUE(back.NoNumbers);
  EXPECT_TRUE(back.NoNumbers->empty());
}

TEST(XmlRecordTest, ListOfRecords) {
  const std::vector<Entry> entries = {{0, "First"}, {1, std::nullopt}};
  // The root of a list is "ArrayOf" followed by the item's kXmlName, and each item is an element
  // under its own name.
  const std::string text = Helpers::XmlSerializeObject(entries);
  EXPECT_EQ(text, R"(<?xml version="1.0" encoding="utf-16"?>
<ArrayOfEntry xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Entry>
    <Index>0</Index>
    <Name>First</Name>
  </Entry>
  <Entry>
    <Index>1</Index>
  </Entry>
</ArrayOfEntry>)");
  const auto back = Helpers::XmlDeSerializeObject<std::vector<Entry>>(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Name, "First");
  EXPECT_EQ(back[1].Index, 1);
  EXPECT_FALSE(back[1].Name);

  // With no items the root closes itself but keeps both namespace declarations.
  EXPECT_EQ(Helpers::XmlSerializeObject(std::vector<Entry>{}),
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<ArrayOfEntry "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" />");
}

TEST(XmlRecordTest, FloatTexts) {
  // Each text is short yet still identifies its float: the smallest denormal, about 1.4E-45, needs
  // only "1E-45". Small values turn to exponents between 0.0001 and 1E-05. At the large end size
  // alone does not decide: 1e7 gives "1E+07", while the larger 12345678, with eight significant
  // digits, stays plain.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {1e-5f, "1E-05"},
      {1e-4f, "0.0001"},
      {-0.00123f, "-0.00123"},
      {1.18f, "1.18"},
      {100.0f, "100"},
      {1234567.0f, "1234567"},
      {1e6f, "1000000"},
      {1e7f, "1E+07"},
      {12345678.0f, "12345678"},
      {16777216.0f, "16777216"},
      {123456.7f, "123456.7"},
      {-2.5e-7f, "-2.5E-07"},
      {1e21f, "1E+21"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {std::numeric_limits<float>::infinity(), "INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brikora::xml::FormatFloat(c.value), c.text);
  }
}

TEST(XmlRecordTest, ReadsTextWrittenByHand) {
  // No declaration, no namespaces, LF line ends, white space around values, an unknown
  // element, a repeated one (the first counts), and fields left out.
  const Sample read = Helpers::XmlDeSerializeObject<Sample>(
      "<Sample>\n\t<Unknown><Count>1</Count></Unknown>\n<Count> 12 </Count><Count>13</Count>"
      "<Ratio>\n2.5e0\n</Ratio><Enabled>0</Enabled>\n<Floats>\n  <float>+1</float>\n  "
      "<int>9</int>\n</Floats><UtcDate> 2000-01-01T00:00:00Z </UtcDate></Sample>");
  // Only direct children of the root count, so the 1 nested in Unknown is passed over. The first
  // direct Count gives 12 once its blanks are trimmed, and the 13 is ignored.
  EXPECT_EQ(read.Count, 12);
  EXPECT_EQ(read.Ratio, 2.5f);
  EXPECT_FALSE(read.Enabled);
  // A list takes just the elements with its own item name, so the int is skipped without an error.
  // A leading plus sign is accepted.
  EXPECT_EQ(read.Floats, std::vector<float>{1.0f});
  EXPECT_EQ(read.UtcDate, At(2000, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(read.Tiny, Sample{}.Tiny);
  EXPECT_EQ(read.Label, Sample{}.Label);
  EXPECT_EQ(read.Names, Sample{}.Names);
}

TEST(XmlRecordTest, StringsComeBackUnchanged) {
  // XML parsers turn a raw CR LF into a line feed, so carriage returns survive only if the writer
  // escapes them. The "&#x41;" must come back as those six characters and not as "A", and control
  // characters such as \x01, which XML 1.0 does not allow, need the writer and the reader to
  // agree.
  const std::vector<std::string> values = {
      "",
      " ",
      "\r\n",
      "line one\r\nline two\nthree\rfour",
      "\ttab\x01\x1f",
      "]]> <![CDATA[ &amp; &#x41;",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2",
  };
  for (const std::string& value : values) {
    const Text back = Helpers::XmlDeSerializeObject<Text>(Helpers::XmlSerializeObject(Text{value}));
    EXPECT_EQ(back.Value, value);
  }
}

TEST(XmlRecordTest, TenMegabyteString) {
  std::string big(std::size_t{10} * 1024 * 1024, 'x');
  // One ampersand in every 4096 bytes makes 2560 escapes, spread over the whole length, so the
  // text is longer than the value and cannot be copied through in one piece.
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = '&';
  const std::string text = Helpers::XmlSerializeObject(Text{big});
  EXPECT_EQ(Helpers::XmlDeSerializeObject<Text>(text).Value, big);
}

TEST(XmlRecordTest, RefusesAnotherRecordClass) {
  const std::string sample = Helpers::XmlSerializeObject(Sample{});
  const std::string other = Helpers::XmlSerializeObject(Other{});
  EXPECT_THROW(Helpers::XmlDeSerializeObject<Other>(sample), XmlRecordError);
  EXPECT_THROW(Helpers::XmlDeSerializeObject<Sample>(other), XmlRecordError);
  // A single record is not taken for a list of one, nor, in the next check, an empty list for a
  // record.
  EXPECT_THROW(Helpers::XmlDeSerializeObject<std::vector<Sample>>(sample), XmlRecordError);
  EXPECT_THROW(Helpers::XmlDeSerializeObject<Sample>(Helpers::XmlSerializeObject(std::vector<Sample>{})),
               XmlRecordError);
  // The same call had to throw above, so only the message matters here: it names the root element
  // that was found.
  try {
    Helpers::XmlDeSerializeObject<Other>(sample);
  } catch (const XmlRecordError& e) {
    EXPECT_NE(std::string(e.what()).find("Sample"), std::string::npos) << e.what();
  }
}

TEST(XmlRecordTest, EveryTruncationFails) {
  const std::string text = Helpers::XmlSerializeObject(Sample{});
  // The text ends with its closing tag, so even the longest cut lacks the final ">". With a line
  // feed at the end, the last cut would still be a complete document.
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_THROW(Helpers::XmlDeSerializeObject<Sample>(std::string_view(text).substr(0, size)),
                 XmlRecordError)
        << "cut at " << size << ": " << text.substr(0, size);
  }
}

TEST(XmlRecordTest, BadTextFails) {
  // One bad member refuses the whole record. 2147483648 is one above the 32-bit maximum and 1e99
  // is beyond a float. Spelling is strict: "INF" and "NaN" are read but not in lower case, and
  // "true" but not "True". One leading plus is allowed, so "+-1" makes sure that skipping it does
  // not let a second sign through.
  const char* cases[] = {
      "",
      "   ",
      "not xml at all",
      "<Sample><Count>1</Sample>",
      "<Sample></Sample><Sample></Sample>",
      "<Sample><Count>abc</Count></Sample>",
      "<Sample><Count></Count></Sample>",
      "<Sample><Count>1.5</Count></Sample>",
      "<Sample><Count>2147483648</Count></Sample>",
      "<Sample><Count>+-1</Count></Sample>",
      "<Sample><Count>--1</Count></Sample>",
      "<Sample><Count>1 2</Count></Sample>",
      "<Sample><Ratio>1,5</Ratio></Sample>",
      "<Sample><Ratio>+-1.5</Ratio></Sample>",
      "<Sample><Ratio>--1.5</Ratio></Sample>",
      "<Sample><Ratio></Ratio></Sample>",
      "<Sample><Ratio>inf</Ratio></Sample>",
      "<Sample><Ratio>nan</Ratio></Sample>",
      "<Sample><Ratio>1e99</Ratio></Sample>",
      "<Sample><Enabled>True</Enabled></Sample>",
      "<Sample><Enabled>yes</Enabled></Sample>",
      "<Sample><UtcDate>2024-13-01T00:00:00</UtcDate></Sample>",
      "<Sample><UtcDate>yesterday</UtcDate></Sample>",
      "<Sample><Grid><ArrayOfInt><int>x</int></ArrayOfInt></Grid></Sample>",
  };
  for (const char* text : cases) {
    EXPECT_THROW(Helpers::XmlDeSerializeObject<Sample>(text), XmlRecordError) << text;
  }
}

TEST(XmlRecordTest, ErrorNamesTheElementAndCutsLongValues) {
  const std::string text = "<Sample><Count>" + std::string(100'000, '9') + "</Count></Sample>";
  try {
    Helpers::XmlDeSerializeObject<Sample>(text);
    // The checks sit in the catch block, so without this line a read that succeeds would pass the
    // test.
    FAIL() << "no error";
  } catch (const XmlRecordError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("<Count>"), std::string::npos) << message;
    // The value has 100,000 digits, so the message can hold no more than a short piece of it.
    EXPECT_LT(message.size(), 200u) << message;
  }
}

}  // namespace
