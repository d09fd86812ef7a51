#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sim/SimRow.h"

namespace brikora::sim {

struct ChartOptions {
  int width = 1200;  // pixels (an SVG's size in px)
  int height = 900;
  std::string title;     // the first line over the chart
  std::string subtitle;  // the second: the run's seed and settings
};

struct ChartColor {
  double r = 0.0;  // 0 ... 1
  double g = 0.0;
  double b = 0.0;
};

// The colour of the line of the `index`-th policy (in the order the rows name them first).
ChartColor PolicyColor(std::size_t index);

// Draws the rows as three panels over the same time axis: the level, the bank on a log scale and
// the balls' damage a second on a log scale, one line per policy, with a legend. Writes a PNG, or
// an SVG when `path` ends in ".svg". False, with the reason in `error`, when it cannot be written.
bool WriteChart(const std::vector<SimRow>& rows, const ChartOptions& options, const std::string& path,
                std::string& error);

}  // namespace brikora::sim
