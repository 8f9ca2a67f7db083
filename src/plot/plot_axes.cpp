// Axis limits and grids. A linear axis always includes zero, as response
// spectra are read from it; a logarithmic axis runs over whole decades.
#include "plot/plot_axes.h"

#include <algorithm>
#include <iterator>

#include "core/portable_math.h"
#include "plot/svg_elements.h"

namespace quor {

namespace {

constexpr double kStepsWanted = 8;  // the step is the round number at or above range / this
const char* const kMajorGrid = "#8c8c8c";
const char* const kMinorGrid = "#d9d9d9";
// A millionth of a step: keeps a value that is itself a round limit (1.4
// with a step of 0.2) from adding a step, and a limit's own grid line in.
constexpr double kTolerance = 1e-6;

// The mantissa of a step: 1, 2 or 5.
int step_mantissa(double step) {
  return static_cast<int>(portable_round(step / portable_pow(10.0, std::floor(portable_log10(step)))));
}

// One grid line at position p across the area, carrying its value; a major
// line is darker and labelled.
std::string grid_line(double p, double value, bool major, const PlotArea& area, bool vertical,
                      const std::string& css_class) {
  const std::string data = " class=\"" + css_class + "\" data-value=\"" + round_value(value) + "\"";
  const char* colour = major ? kMajorGrid : kMinorGrid;
  const double width = major ? 1 : 0.6;
  std::string svg = vertical ? svg_line(p, area.top, p, area.top + area.height, colour, width, data)
                             : svg_line(area.left, p, area.left + area.width, p, colour, width, data);
  if (!major) return svg;
  return svg + (vertical ? svg_text(p, area.top + area.height + 20, label_value(value), " text-anchor=\"middle\"")
                         : svg_text(area.left - 8, p + 4, label_value(value), " text-anchor=\"end\""));
}

// Grid values as whole multiples of the step, so that 3 × 0.2 is drawn and
// labelled as 0.6; limits given by the user need not be multiples of it.
std::string linear_grid(const PlotAxis& axis, const PlotArea& area, bool vertical, const std::string& css_class) {
  const AxisRange& r = axis.range;
  const int parts = step_mantissa(r.step) == 2 ? 4 : 5;
  const double minor = r.step / parts;
  const double first = std::ceil(r.low / minor - kTolerance), last = std::floor(r.high / minor + kTolerance);
  std::string svg;
  // Counted in integers: the multiples are whole numbers well inside a
  // double's exact range, so within a long long's too.
  const auto start = static_cast<long long>(first);
  const long count = static_cast<long>(last - first);
  for (long n = 0; n <= count; ++n) {
    const double i = first + static_cast<double>(n);
    const bool major = (start + n) % parts == 0;
    // + 0.0: the grid line at zero is 0, not the -0 that ceil(-tolerance) gives.
    const double value = (major ? (i / parts) * r.step : i * minor) + 0.0;
    svg += grid_line(axis.at(value), value, major, area, vertical, css_class);
  }
  return svg;
}

// Lines at 1 to 9 times each power of ten within the range, the decades
// darker and labelled.
std::string decade_grid(const PlotAxis& axis, const PlotArea& area, bool vertical, const std::string& css_class) {
  std::string svg;
  const AxisRange& r = axis.range;
  const int low = static_cast<int>(std::floor(r.low + kTolerance)), high = static_cast<int>(std::ceil(r.high - kTolerance));
  for (int decade = low; decade <= high; ++decade) {
    for (int m = 1; m <= 9; ++m) {
      const double value = m * portable_pow(10.0, decade);
      if (!in_range(r, true, value)) continue;
      svg += grid_line(axis.position(value), value, m == 1, area, vertical, css_class);
    }
  }
  return svg;
}

// The first of 1, 2 or 5 × 10^k at or above an eighth of the span.
double round_step(double span) {
  const double wanted = span / kStepsWanted;
  const double magnitude = portable_pow(10.0, std::floor(portable_log10(wanted)));
  static const double kMantissas[] = {1, 2, 5, 10};
  const double* m = std::find_if(std::begin(kMantissas), std::end(kMantissas) - 1,
                                 [&](double mantissa) { return mantissa * magnitude >= wanted; });
  return *m * magnitude;
}

}  // namespace

AxisRange linear_range(double least, double most) {
  const double low = std::clamp(std::min(least, 0.0), -kLargestDrawable, 0.0);
  const double high = std::clamp(std::max(most, 0.0), 0.0, kLargestDrawable);
  if (!(high > low)) return {0, 1, 0.2};
  const double step = round_step(high - low);
  const double first = std::floor(low / step + kTolerance), last = std::ceil(high / step - kTolerance);
  return {first * step, last * step, step};
}

AxisRange limited_range(bool log, double low, double high) {
  if (log) return {portable_log10(low), portable_log10(high), 1};
  return {low, high, round_step(high - low)};
}

bool in_range(const AxisRange& range, bool log, double value) {
  const double c = log ? portable_log10(value) : value, slack = kTolerance * (range.high - range.low);
  return c >= range.low - slack && c <= range.high + slack;
}

AxisRange decade_range(double least, double most) {
  AxisRange r{-1, 1, 1};
  if (!(least <= most)) return r;
  r.low = std::floor(portable_log10(least));
  r.high = std::ceil(portable_log10(most));
  if (r.high == r.low) ++r.high;
  return r;
}

std::string axis_grid(const PlotAxis& axis, const PlotArea& area, bool vertical, const std::string& css_class) {
  return axis.log ? decade_grid(axis, area, vertical, css_class) : linear_grid(axis, area, vertical, css_class);
}

}  // namespace quor
