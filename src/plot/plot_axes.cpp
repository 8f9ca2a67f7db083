// Axis limits and grids. A linear axis always includes zero, as response
// spectra are read from it; a logarithmic axis runs over whole decades.
#include "plot/plot_axes.h"

#include <algorithm>
#include <iterator>

#include "plot/svg_elements.h"

namespace quor {

namespace {

constexpr double kStepsWanted = 8;  // the step is the round number at or above range / this
const char* const kMajorGrid = "#8c8c8c";
const char* const kMinorGrid = "#d9d9d9";

// The mantissa of a step: 1, 2 or 5.
int step_mantissa(double step) {
  return static_cast<int>(std::round(step / std::pow(10.0, std::floor(std::log10(step)))));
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
  return svg + (vertical ? svg_text(p, area.top + area.height + 20, round_value(value), " text-anchor=\"middle\"")
                         : svg_text(area.left - 8, p + 4, round_value(value), " text-anchor=\"end\""));
}

// Grid values as whole multiples of the step, so that 3 × 0.2 is drawn and
// labelled as 0.6.
std::string linear_grid(const PlotAxis& axis, const PlotArea& area, bool vertical, const std::string& css_class) {
  const AxisRange& r = axis.range;
  const int parts = step_mantissa(r.step) == 2 ? 4 : 5;
  const double first = std::round(r.low / r.step), steps = std::round((r.high - r.low) / r.step);
  std::string svg;
  for (int i = 0; i <= steps * parts; ++i) {
    const bool major = i % parts == 0;
    const int steps_in = i / parts;
    const double value = major ? (first + steps_in) * r.step : (first * parts + i) * (r.step / parts);
    svg += grid_line(axis.at(value), value, major, area, vertical, css_class);
  }
  return svg;
}

// Lines at 1 to 9 times each power of ten, the decades darker and labelled.
std::string decade_grid(const PlotAxis& axis, const PlotArea& area, bool vertical, const std::string& css_class) {
  std::string svg;
  const int low = static_cast<int>(axis.range.low), high = static_cast<int>(axis.range.high);
  for (int decade = low; decade <= high; ++decade) {
    for (int m = 1; m <= 9 && !(decade == high && m > 1); ++m) {
      const double value = m * std::pow(10.0, decade);
      svg += grid_line(axis.position(value), value, m == 1, area, vertical, css_class);
    }
  }
  return svg;
}

}  // namespace

AxisRange linear_range(double least, double most) {
  const double low = std::clamp(std::min(least, 0.0), -kLargestDrawable, 0.0);
  const double high = std::clamp(std::max(most, 0.0), 0.0, kLargestDrawable);
  if (!(high > low)) return {0, 1, 0.2};
  const double wanted = (high - low) / kStepsWanted;
  const double magnitude = std::pow(10.0, std::floor(std::log10(wanted)));
  static const double kMantissas[] = {1, 2, 5, 10};
  const double* m = std::find_if(std::begin(kMantissas), std::end(kMantissas) - 1,
                                 [&](double mantissa) { return mantissa * magnitude >= wanted; });
  const double step = *m * magnitude;
  // A tolerance of a millionth of a step keeps a value that is itself a
  // round limit (1.4 with a step of 0.2) from adding a step.
  const double first = std::floor(low / step + 1e-6), last = std::ceil(high / step - 1e-6);
  return {first * step, last * step, step};
}

AxisRange decade_range(double least, double most) {
  AxisRange r{-1, 1, 1};
  if (!(least <= most)) return r;
  r.low = std::floor(std::log10(least));
  r.high = std::ceil(std::log10(most));
  if (r.high == r.low) ++r.high;
  return r;
}

std::string axis_grid(const PlotAxis& axis, const PlotArea& area, bool vertical, const std::string& css_class) {
  return axis.log ? decade_grid(axis, area, vertical, css_class) : linear_grid(axis, area, vertical, css_class);
}

}  // namespace quor
