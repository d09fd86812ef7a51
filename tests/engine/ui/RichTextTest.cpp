/*
 * Checks the parser that turns text with colour tags into runs of text, and the hex colour reader.
 * Well-formed tags vanish from the output and colour the text between them, while anything
 * malformed must come through unchanged as visible characters. The run tests compare whole lists,
 * so the splitting and merging of runs counts as much as the colours. Describe() only serves to
 * make a mismatch readable.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

namespace {

using engine::ui::ParseHexColor;
using engine::ui::ParseRichText;
using engine::ui::TextRun;

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};

// Prints a run as its text in brackets, followed by @ and the four channels when it has a colour.
// A run with no colour prints no @, which tells it apart from one explicitly coloured white.
std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& run : runs) {
    out += "[" + run.text;
    if (run.colour) {
      out += " @" + std::to_string(run.colour->r) + "," + std::to_string(run.colour->g) + "," +
             std::to_string(run.colour->b) + "," + std::to_string(run.colour->a);
    }
    out += "]";
  }
  return out;
}

// Closing a tag returns to the enclosing colour, so in "nested" the d is red again after the blue
// c. Neighbouring runs with equal colours are joined: six-digit and eight-digit red give one "ab",
// and an empty tag pair leaves no break between a and b. Empty text gives no runs at all, not one
// empty run.
TEST(UiRichTextTest, SplitsTextIntoColouredRuns) {
  struct Case {
    std::string label;
    std::string text;
    std::vector<TextRun> expected;
  };
  // Built by dividing bytes by 255, because the runs are compared exactly and a rounded decimal
  // could differ in the last bit.
  const glm::vec4 lightGreen(0x6D / 255.0F, 0xEE / 255.0F, 0x4D / 255.0F, 1.0F);
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"plain", "Lvl 12", {{"Lvl 12", std::nullopt}}},
      {"eight digits", "Collect <color=#00FF00FF>x10</color>", {{"Collect ", std::nullopt}, {"x10", kGreen}}},
      {"six digits are opaque", "<color=#FF0000>red</color>", {{"red", kRed}}},
      {"lower case hex and tag", "<COLOR=#ff0000>red</Color>", {{"red", kRed}}},
      {"translucent", "<color=#0000FF80>half</color>", {{"half", glm::vec4(0, 0, 1, 128 / 255.0F)}}},
      {"no space before the count",
       "Balls<color=#6DEE4DFF>(3/25)</color>",
       {{"Balls", std::nullopt}, {"(3/25)", lightGreen}}},
      {"nested",
       "a<color=#FF0000FF>b<color=#0000FFFF>c</color>d</color>e",
       {{"a", std::nullopt}, {"b", kRed}, {"c", kBlue}, {"d", kRed}, {"e", std::nullopt}}},
      {"same colour merges", "<color=#FF0000>a</color><color=#FF0000FF>b</color>", {{"ab", kRed}}},
      {"empty tag pair", "a<color=#FF0000></color>b", {{"ab", std::nullopt}}},
      {"newlines stay in runs", "<color=#FF0000>a\nb</color>", {{"a\nb", kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<TextRun> runs = ParseRichText(c.text);
    EXPECT_EQ(runs, c.expected) << Describe(runs);
  }
}

// A tag counts only when it is valid and has its partner. With the outer tag never closed, the
// single close belongs to the inner one: the outer tag stays as text in front of a, and b is still
// green. A surplus close is likewise kept as text, joined to what follows it.
TEST(UiRichTextTest, MalformedTagsAreShownAsText) {
  struct Case {
    std::string label;
    std::string text;
    std::vector<TextRun> expected;
  };
  const std::vector<Case> cases = {
      {"bad hex digit", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", std::nullopt}}},
      {"too few digits", "<color=#FFF>x</color>", {{"<color=#FFF>x</color>", std::nullopt}}},
      {"named colour", "<color=red>x</color>", {{"<color=red>x</color>", std::nullopt}}},
      {"no closing bracket", "<color=#FF0000FF x", {{"<color=#FF0000FF x", std::nullopt}}},
      {"never closed", "<color=#FF0000FF>abc", {{"<color=#FF0000FF>abc", std::nullopt}}},
      {"stray close", "abc</color>", {{"abc</color>", std::nullopt}}},
      {"outer never closed",
       "<color=#FF0000FF>a<color=#00FF00FF>b</color>",
       {{"<color=#FF0000FF>a", std::nullopt}, {"b", kGreen}}},
      {"close too many", "<color=#00FF00>a</color></color>b", {{"a", kGreen}, {"</color>b", std::nullopt}}},
      {"other tags", "<b>bold</b> < 3", {{"<b>bold</b> < 3", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<TextRun> runs = ParseRichText(c.text);
    EXPECT_EQ(runs, c.expected) << Describe(runs);
  }
}

// A leading # and exactly six or eight hex digits in either case are accepted; six digits mean
// alpha 1.
TEST(UiRichTextTest, ParsesHexColours) {
  struct Case {
    std::string text;
    bool ok;
    glm::vec4 expected;
  };
  for (const Case& c : std::vector<Case>{{"#FF000080", true, {1, 0, 0, 128 / 255.0F}},
                                         {"#ff0000", true, kRed},
                                         {"#00ff00FF", true, kGreen},
                                         {"FF0000", false, {}},
                                         {"#FF00", false, {}},
                                         {"#FF00ZZ", false, {}},
                                         {"#FF0000FF00", false, {}},
                                         {"", false, {}}}) {
    SCOPED_TRACE(c.text);
    // A value that none of the accepted cases produce, so the last check can show that a failed
    // parse leaves the caller's colour untouched.
    glm::vec4 out(0.25F);
    EXPECT_EQ(ParseHexColor(c.text, out), c.ok);
    EXPECT_EQ(out, c.ok ? c.expected : glm::vec4(0.25F));
  }
}

}  // namespace
