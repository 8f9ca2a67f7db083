// What the plot's axes can show, and where.
#ifndef QUOR_PLOT_PLOT_AXES_H_
#define QUOR_PLOT_PLOT_AXES_H_

#include <cmath>
#include <string>

#include "core/portable_math.h"

namespace quor {

// The values the axes may span: every grid value (1 to 9 times a power of
// ten) of the decades they cover, and every position computed from one,
// is then a finite normal double, however extreme the values drawn.
constexpr double kSmallestDrawable = 1e-300;
constexpr double kLargestDrawable = 1e300;  // itself not drawn
// The two as the warnings name them.
constexpr const char* kDrawableRange = "1e-300 to below 1e+300";

// A value the logarithmic axes can show: within their span, so positive
// and finite.
inline bool drawable_on_log_axes(double value) { return value >= kSmallestDrawable && value < kLargestDrawable; }

// Limits of an axis in its own coordinate (log10 of the value on a
// logarithmic axis) and the labelled step: one decade, or 1, 2 or 5 × 10^k.
struct AxisRange {
  double low = 0, high = 1, step = 1;
};

// Round limits around the values and zero: whole multiples of a step of 1,
// 2 or 5 × 10^k, five to ten steps from end to end. Values beyond
// ±kLargestDrawable are taken as that, so that every limit stays finite.
AxisRange linear_range(double least, double most);
// Whole decades of log10 around positive values; at least one decade.
AxisRange decade_range(double least, double most);
// The range between limits a user gives, low below high (positive on a
// logarithmic axis): exactly these, the step as linear_range would choose
// it for the span, or one decade.
AxisRange limited_range(bool log, double low, double high);
// True when `value` lies within the range, to a millionth of its span.
bool in_range(const AxisRange& range, bool log, double value);

// An axis mapped onto a span of the canvas: `low` is drawn at `from` and
// `high` at `to` (for a vertical axis `from` is the bottom).
struct PlotAxis {
  bool log = false;
  AxisRange range;
  double from = 0, to = 1;
  // Where a coordinate (log10 of the value on a logarithmic axis) is drawn.
  double at(double coordinate) const {
    return from + (coordinate - range.low) / (range.high - range.low) * (to - from);
  }
  double coordinate(double value) const { return log ? portable_log10(value) : value; }
  double position(double value) const { return at(coordinate(value)); }
  // Finite, and positive on a logarithmic axis.
  bool shows(double value) const { return log ? drawable_on_log_axes(value) : std::isfinite(value); }
};

// The rectangle the curves are drawn in.
struct PlotArea {
  double left = 0, top = 0, width = 0, height = 0;
};

// Grid lines across the area for every step (with lighter lines between)
// and the labelled values beside them. Each line is of class `css_class`
// and carries its value in data-value; `vertical` draws the lines of the
// horizontal axis.
std::string axis_grid(const PlotAxis& axis, const PlotArea& area, bool vertical, const std::string& css_class);

}  // namespace quor

#endif  // QUOR_PLOT_PLOT_AXES_H_
