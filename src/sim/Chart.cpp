/*
 * Draws simulation rows as three stacked panels over a shared time axis and writes them as SVG or
 * PNG. Collect splits the rows into one series per policy and turns the big amounts into
 * logarithms. Draw finds the ranges, builds the axes and calls DrawPanel for each panel. A series'
 * position picks its colour in both legend and panels, so all must walk the same vector in the
 * same order. Cairo keeps the first error in its objects, which is why WriteChart checks status at
 * a few points and not after each call.
 */
#include "sim/Chart.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "economy/EconomyManager.h"
#include "engine/app/LeakCheck.h"

namespace brikora::sim {
namespace {

// Marks an amount that has no logarithm. It is left out of the axis ranges and drawn on the bottom
// edge of its panel.
constexpr double kNoValue = -std::numeric_limits<double>::infinity();
// Past 10^66 the game's short text says "!" for every amount.
constexpr int kLastShortDecade = 65;

// The vectors are parallel: index i in each one is the same row, so a new field must be filled in
// Collect together with the rest.
struct Series {
  std::string policy;
  std::vector<double> hours;
  std::vector<long long> minutes;
  std::vector<double> level;
  std::vector<double> bank;  // log10, kNoValue for 0
  std::vector<double> dps;   // log10
};

double Log10(const BigInteger& value) {
  if (value.Sign() <= 0) return kNoValue;
  // Works from the leading digits because a large amount would overflow a double. Fifteen digits
  // fit a double exactly, and the dropped ones only add to the exponent: 10^20 has 21 digits, so
  // the head is 10^14 and the result is 14 + 6 = 20.
  std::array<char, BigInteger::kMaxLeadingDigits> digits{};
  const std::size_t count = value.DecimalDigitCount();
  const std::size_t kept = std::min<std::size_t>(count, 15);
  value.LeadingDigits(digits.data(), kept);
  double head = 0.0;
  for (std::size_t i = 0; i < kept; ++i) head = head * 10.0 + (digits[i] - '0');
  return std::log10(head) + static_cast<double>(count - kept);
}

// Series keep the order in which their policies first appear, which fixes their colours. Rows of
// one policy must come in rising time, since DrawPanel joins neighbours and measures the gap
// between them.
std::vector<Series> Collect(const std::vector<SimRow>& rows) {
  std::vector<Series> series;
  for (const SimRow& row : rows) {
    auto it =
        std::find_if(series.begin(), series.end(), [&](const Series& s) { return s.policy == row.policy; });
    if (it == series.end()) {
      series.push_back(Series{row.policy, {}, {}, {}, {}, {}});
      // push_back may move the vector's storage, so the iterator is taken anew.
      it = series.end() - 1;
    }
    it->minutes.push_back(row.minute);
    it->hours.push_back(static_cast<double>(row.minute) / 60.0);
    it->level.push_back(row.level);
    it->bank.push_back(Log10(row.bank));
    it->dps.push_back(Log10(row.ballDamagePerSecond));
  }
  return series;
}

// A round step giving at most `most` intervals over `span`, from 1, 2, 5 x 10^k (or the hour
// steps 1, 2, 3, 6, 12, 24, 48, ... when `hours`).
double NiceStep(double span, int most, bool hours) {
  if (span <= 0) return 1.0;
  // For 72 hours and at most 8 intervals the first fitting step is 12, giving 6. Spans that need a
  // step of an hour or less, or more than 720, use the decimal steps below.
  if (hours && span / most > 1.0) {
    for (const double step : {1.0, 2.0, 3.0, 6.0, 12.0, 24.0, 48.0, 72.0, 168.0, 336.0, 720.0}) {
      if (span / step <= most) return step;
    }
  }
  const double raw = span / most;
  // The power of ten at or below the raw step: 2.4 gives power 1 and step 5, and 0.03 gives power
  // 0.01 and step 0.05.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw) return m * power;
  }
  // Reached only if rounding leaves even ten times the power below the raw step.
  return 10.0 * power;
}

std::string DecadeLabel(int decade) {
  if (decade < 0) return fmt::format("1e{}", decade);
  if (decade > kLastShortDecade) return fmt::format("1e{}", decade);
  // Built as text because the larger decades fit no built-in integer: decade 3 gives "1000".
  std::string text = "1";
  text.append(static_cast<std::size_t>(decade), '0');
  return EconomyManager::GetAmountString(BigInteger(text));
}

std::string NumberLabel(double value) {
  // Ticks are sums of steps and may miss a whole number by a rounding error; the tolerance still
  // prints them as whole.
  if (std::fabs(value - std::round(value)) < 1e-9) {
    return fmt::format("{}", static_cast<long long>(std::round(value)));
  }
  return fmt::format("{:.2g}", value);
}

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

// Wraps a Cairo context it does not own. Font sizes and line widths are given in design pixels and
// scaled here, but positions are surface units, so callers pass their own offsets through S.
class Painter {
 public:
  Painter(cairo_t* cr, double scale) : m_cr(cr), m_scale(scale) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }

  double S(double pixels) const { return pixels * m_scale; }

  void Color(double r, double g, double b) { cairo_set_source_rgb(m_cr, r, g, b); }

  // Text with its anchor at (x, y): ax 0 left, 0.5 centre, 1 right; ay likewise from the top.
  void Text(const std::string& text, double x, double y, double size, double ax, double ay, bool bold = false,
            double angle = 0.0) {
    cairo_select_font_face(m_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_cr, S(size));
    cairo_text_extents_t extents{};
    cairo_text_extents(m_cr, text.c_str(), &extents);
    cairo_font_extents_t font{};
    cairo_font_extents(m_cr, &font);
    cairo_save(m_cr);
    // Moving to the anchor before rotating makes the offsets below run along the turned text.
    cairo_translate(m_cr, x, y);
    cairo_rotate(m_cr, angle);
    // The height comes from the font and not from the text's own ink, so labels with and without
    // descenders share a baseline. With ay 0 the baseline lies one ascent below y, with ay 1 one
    // descent above it.
    cairo_move_to(m_cr, -extents.x_advance * ax, font.ascent - (font.ascent + font.descent) * ay);
    cairo_show_text(m_cr, text.c_str());
    cairo_restore(m_cr);
  }

  // Measures with the face selected last. Call it after regular text, as a bold title just before
  // would give bold widths.
  double TextWidth(const std::string& text, double size) {
    cairo_set_font_size(m_cr, S(size));
    cairo_text_extents_t extents{};
    cairo_text_extents(m_cr, text.c_str(), &extents);
    return extents.x_advance;
  }

  void Line(double x0, double y0, double x1, double y1, double width) {
    cairo_set_line_width(m_cr, S(width));
    cairo_move_to(m_cr, x0, y0);
    cairo_line_to(m_cr, x1, y1);
    cairo_stroke(m_cr);
  }

  cairo_t* Cr() const { return m_cr; }

 private:
  cairo_t* m_cr;
  double m_scale;
};

struct Axis {
  double min = 0.0;
  double max = 1.0;
  std::vector<double> ticks;
  std::vector<std::string> labels;
};

Axis TimeAxis(double hours, bool minutes) {
  Axis axis;
  const double span = minutes ? hours * 60.0 : hours;
  // The span is at least one minute, so a run with no elapsed time does not make DrawPanel divide
  // by zero.
  axis.max = std::max(span, minutes ? 1.0 : 1.0 / 60.0);
  const double step = NiceStep(axis.max, 8, !minutes);
  // The small allowance keeps the last tick when the summed steps land just above the end.
  for (double t = 0.0; t <= axis.max + step * 1e-9; t += step) {
    // Positions stay in hours even when the labels are minutes. Two hours give a step of 20: the
    // tick labelled 20 sits at a third of an hour.
    axis.ticks.push_back(minutes ? t / 60.0 : t);
    axis.labels.push_back(NumberLabel(t));
  }
  axis.max = minutes ? axis.max / 60.0 : axis.max;
  return axis;
}

Axis LinearAxis(double low, double high) {
  Axis axis;
  axis.min = std::floor(low);
  // A level that never changes still gets a range of one, which DrawPanel needs as a divisor.
  axis.max = std::max(std::ceil(high), axis.min + 1.0);
  const double step = std::max(1.0, NiceStep(axis.max - axis.min, 5, false));
  // Both ends move out to whole steps, so ticks fall on the panel's edges: levels 3 to 17 give
  // step 5 and an axis from 0 to 20.
  axis.min = std::floor(axis.min / step) * step;
  axis.max = std::ceil(axis.max / step) * step;
  for (double v = axis.min; v <= axis.max + 1e-9; v += step) {
    axis.ticks.push_back(v);
    axis.labels.push_back(NumberLabel(v));
  }
  return axis;
}

// Decades: ticks at whole powers of ten, labelled as the game writes amounts.
Axis LogAxis(double low, double high) {
  Axis axis;
  // Draw's ranges are still infinite when no amount was above zero; the axis then runs from 0 to
  // 1.
  if (!std::isfinite(low) || !std::isfinite(high)) {
    low = 0.0;
    high = std::isfinite(high) ? high : 1.0;
  }
  axis.min = std::max(0.0, std::floor(low));
  axis.max = std::max(std::ceil(high), axis.min + 1.0);
  // At most six intervals of whole decades: 0 to 40 gives a step of 7, and the top moves up to 42.
  const double step = std::max(1.0, std::ceil((axis.max - axis.min) / 6.0));
  axis.max = axis.min + std::ceil((axis.max - axis.min) / step) * step;
  for (double d = axis.min; d <= axis.max + 1e-9; d += step) {
    axis.ticks.push_back(d);
    axis.labels.push_back(DecadeLabel(static_cast<int>(d)));
  }
  return axis;
}

void DrawPanel(Painter& p, const Rect& area, const Axis& time, const Axis& y, const std::string& yLabel,
               bool timeLabels, const std::vector<Series>& series, std::vector<double> Series::*values) {
  // The grid goes first and the data last, so curves cover the grid lines. The member pointer
  // chooses which values of each series are drawn.
  cairo_t* cr = p.Cr();
  auto px = [&](double hours) { return area.x + (hours - time.min) / (time.max - time.min) * area.w; };
  auto py = [&](double v) {
    // The finite test comes before the clamp and sends zero amounts to the bottom edge.
    const double clamped = std::clamp(std::isfinite(v) ? v : y.min, y.min, y.max);
    return area.y + area.h - (clamped - y.min) / (y.max - y.min) * area.h;
  };
  p.Color(0.90, 0.90, 0.90);
  for (const double t : time.ticks) p.Line(px(t), area.y, px(t), area.y + area.h, 1.0);
  for (const double v : y.ticks) p.Line(area.x, py(v), area.x + area.w, py(v), 1.0);
  p.Color(0.35, 0.35, 0.35);
  cairo_set_line_width(cr, p.S(1.0));
  cairo_rectangle(cr, area.x, area.y, area.w, area.h);
  cairo_stroke(cr);
  p.Color(0.15, 0.15, 0.15);
  for (std::size_t i = 0; i < y.ticks.size(); ++i) {
    p.Text(y.labels[i], area.x - p.S(6), py(y.ticks[i]), 12, 1.0, 0.5);
  }
  if (timeLabels) {
    for (std::size_t i = 0; i < time.ticks.size(); ++i) {
      p.Text(time.labels[i], px(time.ticks[i]), area.y + area.h + p.S(5), 12, 0.5, 0.0);
    }
  }
  p.Text(yLabel, area.x - p.S(62), area.y + area.h / 2, 13, 0.5, 1.0, false, -M_PI / 2);

  // The clip reaches slightly past the top and bottom so that a line along an edge keeps its full
  // width. The restore at the end lifts it for the labels of the next panel.
  cairo_save(cr);
  cairo_rectangle(cr, area.x, area.y - p.S(2), area.w, area.h + p.S(4));
  cairo_clip(cr);
  cairo_set_line_width(cr, p.S(2.0));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (std::size_t s = 0; s < series.size(); ++s) {
    const Series& line = series[s];
    const std::vector<double>& v = line.*values;
    if (v.empty()) continue;
    const ChartColor colour = PolicyColor(s);
    p.Color(colour.r, colour.g, colour.b);
    double lastX = px(line.hours[0]);
    double lastY = py(v[0]);
    cairo_move_to(cr, lastX, lastY);
    for (std::size_t i = 1; i < v.size(); ++i) {
      const double x = px(line.hours[i]);
      const double yv = py(v[i]);
      // Away from the game nothing changes: a step, not a slope, across the gap.
      if (line.minutes[i] - line.minutes[i - 1] > 1) {
        cairo_line_to(cr, x, lastY);
      } else if (std::fabs(x - lastX) < 0.5 && std::fabs(yv - lastY) < 0.5 && i + 1 < v.size()) {
        // Skips points less than half a unit from the last one drawn. lastX and lastY stay at that
        // drawn point, so slow changes add up until they show, and the final point is not skipped.
        continue;
      }
      cairo_line_to(cr, x, yv);
      lastX = x;
      lastY = yv;
    }
    // A path with one point would leave no mark, so a single row gets a short stub.
    if (v.size() == 1) cairo_line_to(cr, lastX + p.S(1), lastY);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void Draw(cairo_t* cr, const std::vector<Series>& series, const ChartOptions& options) {
  // Cairo's text goes through fontconfig, which keeps process-wide caches for good; they are not
  // the chart's leaks.
  const engine::IgnoreLeaksInScope fontCaches;
  const double width = options.width;
  const double height = options.height;
  // The layout is designed for 1200 by 900, and the tighter side decides: 2400 by 1800 gives 2,
  // 2400 by 900 gives 1.
  Painter p(cr, std::clamp(std::min(width / 1200.0, height / 900.0), 0.5, 4.0));
  p.Color(1.0, 1.0, 1.0);
  cairo_paint(cr);

  p.Color(0.1, 0.1, 0.1);
  p.Text(options.title, width / 2, p.S(12), 18, 0.5, 0.0, true);
  p.Color(0.3, 0.3, 0.3);
  p.Text(options.subtitle, width / 2, p.S(38), 13, 0.5, 0.0);

  // The legend: a line and the policy's name each, centred in one row.
  double legendWidth = 0.0;
  // These widths must match the advance at the end of the drawing loop below, or the row is no
  // longer centred.
  for (const Series& s : series) legendWidth += p.S(34) + p.TextWidth(s.policy, 13) + p.S(22);
  double x = (width - legendWidth) / 2;
  const double legendY = p.S(66);
  for (std::size_t i = 0; i < series.size(); ++i) {
    const ChartColor colour = PolicyColor(i);
    p.Color(colour.r, colour.g, colour.b);
    p.Line(x, legendY + p.S(8), x + p.S(28), legendY + p.S(8), 3.0);
    p.Color(0.1, 0.1, 0.1);
    p.Text(series[i].policy, x + p.S(34), legendY, 13, 0.0, 0.0);
    x += p.S(34) + p.TextWidth(series[i].policy, 13) + p.S(22);
  }

  double hours = 0.0;
  double levelLow = std::numeric_limits<double>::infinity();
  // Low starts at plus and high at minus infinity, so the first value sets both.
  double levelHigh = -levelLow;
  double bankLow = levelLow;
  double bankHigh = -levelLow;
  double dpsLow = levelLow;
  double dpsHigh = -levelLow;
  for (const Series& s : series) {
    for (std::size_t i = 0; i < s.hours.size(); ++i) {
      hours = std::max(hours, s.hours[i]);
      levelLow = std::min(levelLow, s.level[i]);
      levelHigh = std::max(levelHigh, s.level[i]);
      // Zero amounts are kept out of the range, since minus infinity would spoil the axis.
      if (std::isfinite(s.bank[i])) {
        bankLow = std::min(bankLow, s.bank[i]);
        bankHigh = std::max(bankHigh, s.bank[i]);
      }
      if (std::isfinite(s.dps[i])) {
        dpsLow = std::min(dpsLow, s.dps[i]);
        dpsHigh = std::max(dpsHigh, s.dps[i]);
      }
    }
  }
  // Without rows the level range is still infinite and would break LinearAxis, which does not test
  // for it.
  if (!std::isfinite(levelLow)) levelLow = levelHigh = 0.0;
  const bool minutes = hours <= 3.0;
  const Axis time = TimeAxis(hours, minutes);

  const double left = p.S(100);
  const double right = width - p.S(30);
  const double top = p.S(96);
  const double bottom = height - p.S(58);
  const double gap = p.S(22);
  // Three panels share the height left by two gaps: at 1200 by 900, (842 - 96 - 44) / 3 = 234.
  const double panelHeight = (bottom - top - 2 * gap) / 3;
  const Rect level{left, top, right - left, panelHeight};
  const Rect bank{left, top + panelHeight + gap, right - left, panelHeight};
  const Rect dps{left, top + 2 * (panelHeight + gap), right - left, panelHeight};
  // The panels have the same left edge, width and time axis, so the time labels under the lowest
  // one serve all three.
  DrawPanel(p, level, time, LinearAxis(levelLow, levelHigh), "level", false, series, &Series::level);
  DrawPanel(p, bank, time, LogAxis(bankLow, bankHigh), "bank (coins, log)", false, series, &Series::bank);
  DrawPanel(p, dps, time, LogAxis(dpsLow, dpsHigh), "ball damage / s (log)", true, series, &Series::dps);
  p.Color(0.15, 0.15, 0.15);
  p.Text(minutes ? "time (minutes of the device clock)" : "time (hours of the device clock)",
         (left + right) / 2, height - p.S(24), 13, 0.5, 0.0);
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

// Colours repeat after the eighth: index 8 gets the same one as index 0.
ChartColor PolicyColor(std::size_t index) {
  static constexpr std::array<ChartColor, 8> kColors = {{{0.12, 0.47, 0.71},
                                                         {1.00, 0.50, 0.05},
                                                         {0.17, 0.63, 0.17},
                                                         {0.84, 0.15, 0.16},
                                                         {0.58, 0.40, 0.74},
                                                         {0.55, 0.34, 0.29},
                                                         {0.89, 0.47, 0.76},
                                                         {0.50, 0.50, 0.50}}};
  return kColors[index % kColors.size()];
}

bool WriteChart(const std::vector<SimRow>& rows, const ChartOptions& options, const std::string& path,
                std::string& error) {
  const std::vector<Series> series = Collect(rows);
  // The match is on lower-case ".svg" at the end of the path; anything else is written as PNG.
  const bool svg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      svg ? cairo_svg_surface_create(path.c_str(), options.width, options.height)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, options.width, options.height));
  // Cairo returns a surface in an error state and not a null pointer when creation fails, so the
  // status is what tells.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = fmt::format("cannot make the chart {}: {}", path,
                        cairo_status_to_string(cairo_surface_status(surface.get())));
    return false;
  }
  if (svg) cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  {
    // The inner block destroys the context before the surface is finished or written below.
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    Draw(cr.get(), series, options);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      error = fmt::format("cannot draw the chart: {}", cairo_status_to_string(cairo_status(cr.get())));
      return false;
    }
  }
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (svg) {
    // Finishing writes out the rest of the SVG, so a failed write may show only in the status read
    // afterwards. Leaving it to the deleter would lose that error.
    cairo_surface_finish(surface.get());
    status = cairo_surface_status(surface.get());
  } else {
    status = cairo_surface_write_to_png(surface.get(), path.c_str());
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = fmt::format("cannot write the chart {}: {}", path, cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace brikora::sim
