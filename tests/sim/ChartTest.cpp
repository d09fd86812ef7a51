/*
 * Draws charts from made-up simulator rows and inspects the files that come out. Rows supplies the
 * data and Options the size and titles; WriteChart turns both into a PNG or an SVG, following the
 * path's extension. The PNG is checked by counting pixels near each policy's colour, the SVG by
 * counting stroked paths of that colour, and a path that cannot be written must give an error
 * naming it.
 */
#include "sim/Chart.h"

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "support/PngImage.h"
#include "support/TempDir.h"

namespace {

using brikora::BigInteger;
using namespace brikora::sim;

// Three policies over three hours with an absence: levels, a bank from 0 to 10^40 and a damage
// a second from 2 up.
std::vector<SimRow> Rows() {
  std::vector<SimRow> rows;
  const char* policies[] = {"idle", "greedy", "boosters"};
  for (int p = 0; p < 3; ++p) {
    for (long long minute = 0; minute <= 180; ++minute) {
      // Minutes 61 to 89 get no row, which is how an absence appears in the data.
      if (minute > 60 && minute < 90) continue;
      SimRow row;
      row.policy = policies[p];
      row.minute = minute;
      row.level = static_cast<int>(minute / (3 - p)) + 1;
      // Integer division sets the number of zeros: for greedy (p = 1) minute 28 gives 28 * 2 / 14
      // = 4, a bank of 10000. The banks pass the range of 64-bit integers on the way.
      row.bank = BigInteger("1" + std::string(static_cast<std::size_t>(minute * (p + 1) / 14), '0'));
      // The formula above would give 1 at minute 0, so the starting bank is set apart.
      if (minute == 0) row.bank = BigInteger();
      row.ballDamagePerSecond = BigInteger(2) * BigInteger(static_cast<long long>(minute * (p + 1) + 1));
      rows.push_back(row);
    }
  }
  return rows;
}

ChartOptions Options(int width, int height) {
  ChartOptions options;
  options.width = width;
  options.height = height;
  options.title = "Brikora economy: idle, greedy, boosters over 3 h";
  options.subtitle = "seed 1";
  return options;
}

// Chart colours run from 0 to 1 and pixels from 0 to 255, so the colour is scaled first. The
// tolerance of 12 lets slightly blended pixels count: a channel of 0.5 accepts 116 to 139.
bool Near(const testing_support::Rgb& pixel, const ChartColor& colour) {
  auto channel = [](int value, double expected) { return std::abs(value - expected * 255.0) <= 12.0; };
  return channel(pixel.r, colour.r) && channel(pixel.g, colour.g) && channel(pixel.b, colour.b);
}

TEST(ChartTest, APngOfTheAskedSizeHasALineOfEachPolicyInEachPanel) {
  testing_support::TempDir scratch;
  const std::string path = (scratch / "chart.png").string();
  std::string error;
  ASSERT_TRUE(WriteChart(Rows(), Options(900, 700), path, error)) << error;
  const testing_support::PngImage image(path);
  ASSERT_TRUE(image.Ok()) << image.Error();
  ASSERT_EQ(image.Width(), 900);
  ASSERT_EQ(image.Height(), 700);
  // Pixels of each policy's colour in each third of the panels' height (the legend sits above).
  const int top = 110;
  // For the 700 pixel image the panels span rows 110 to 650, so each third is 180 rows high.
  const int bottom = image.Height() - 50;
  // The fourth colour is a control: only three policies are drawn, so finding it would mean that
  // the counts pick up something other than the lines.
  for (std::size_t policy = 0; policy < 4; ++policy) {
    for (int panel = 0; panel < 3; ++panel) {
      int count = 0;
      const int from = top + (bottom - top) * panel / 3;
      const int to = top + (bottom - top) * (panel + 1) / 3;
      for (int y = from; y < to; ++y) {
        for (int x = 0; x < image.Width(); ++x) count += Near(image.At(x, y), PolicyColor(policy)) ? 1 : 0;
      }
      if (policy < 3) {
        EXPECT_GT(count, 200) << "policy " << policy << ", panel " << panel;
      } else {
        EXPECT_EQ(count, 0) << "no fourth line, panel " << panel;
      }
    }
  }
}

TEST(ChartTest, AnSvgOfTheAskedSizeHasALineOfEachPolicyInEachPanelAndTheLegend) {
  testing_support::TempDir scratch;
  const std::string path = (scratch / "chart.svg").string();
  std::string error;
  ASSERT_TRUE(WriteChart(Rows(), Options(640, 480), path, error)) << error;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(path.c_str())) << "well-formed XML";
  const pugi::xml_node svg = document.child("svg");
  ASSERT_TRUE(svg);
  EXPECT_STREQ(svg.attribute("width").value(), "640px");
  EXPECT_STREQ(svg.attribute("height").value(), "480px");
  // Every stroke's colour, as cairo writes it: rgb(R%,G%,B%).
  const std::regex stroke(R"(stroke:rgb\(([\d.]+)%,([\d.]+)%,([\d.]+)%\))");
  std::vector<int> lines(4, 0);
  for (const pugi::xpath_node& node : document.select_nodes("//path[@style]")) {
    const std::string style = node.node().attribute("style").value();
    std::smatch match;
    // Paths without an rgb stroke, such as plain fills, are not lines and are left out of the
    // count.
    if (!std::regex_search(style, match, stroke)) continue;
    for (std::size_t policy = 0; policy < lines.size(); ++policy) {
      const ChartColor colour = PolicyColor(policy);
      // The SVG holds percentages, so the 0 to 1 channels are multiplied by 100; a margin of one
      // point absorbs rounding in the text.
      if (std::abs(std::stod(match[1]) - colour.r * 100) < 1 &&
          std::abs(std::stod(match[2]) - colour.g * 100) < 1 &&
          std::abs(std::stod(match[3]) - colour.b * 100) < 1) {
        ++lines[policy];
      }
    }
  }
  // Three panel lines and one legend sample make 4. The exact count also means that the gap in the
  // rows must not split a line into several path elements.
  EXPECT_EQ(lines, (std::vector<int>{4, 4, 4, 0})) << "three panels and the legend for each policy, no more";
}

TEST(ChartTest, AChartThatCannotBeWrittenSaysWhy) {
  std::string error;
  EXPECT_FALSE(WriteChart(Rows(), Options(640, 480), "/no/such/folder/chart.png", error));
  EXPECT_NE(error.find("/no/such/folder/chart.png"), std::string::npos) << error;
}

}  // namespace
