// The geometry of each form: what its axes show and are called, where a
// pseudo-velocity at a period is drawn, the frame the values fit in, and
// the path of a curve through it.
#ifndef QUOR_PLOT_PLOT_FRAME_H_
#define QUOR_PLOT_PLOT_FRAME_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plot/label_room.h"
#include "plot/plot_axes.h"
#include "plot/plot_options.h"
#include "plot/spectrum_table.h"
#include "plot/svg_elements.h"

namespace quor {

bool log_x(const PlotOptions& o);
bool log_y(const PlotOptions& o);

// The point a pseudo-velocity at a period is drawn at, through the core's
// conversions, so that the plot shows exactly the numbers every other
// output writes.
std::pair<double, double> point_of(const PlotOptions& o, double period, double psv);
// A period the form can use: the ADRS form needs one to turn a
// pseudo-velocity into a point, so it must be positive and finite there.
bool period_drawable(const PlotOptions& o, double period);
// A point the form's axes show, of a period it can use.
bool point_drawable(const PlotOptions& o, double period, double psv);

// The least and the most of the values along an axis.
struct Extent {
  double least = HUGE_VAL, most = -HUGE_VAL;
  void add(double v) {
    least = std::min(least, v);
    most = std::max(most, v);
  }
};

struct Frame {
  PlotAxis x, y;
  PlotArea area;
};

// The period where the tables' design curves (all but the ground motion,
// unless a table has no other) reach their displacement region, the
// largest of them: where the deformation first comes within a thousandth
// of its greatest value, placed between that row and the one before by the
// velocity region's Sd ∝ T. That is the corner Td (T2 of the
// velocity-factor construction), read from the values, so that a file
// read back gives the corner its spectrum had; 0 when no curve has a
// deformation.
double displacement_corner(const std::vector<SpectrumTable>& tables, UnitSystem units);

// The linear period axes end by default past the corner by a quarter, on
// the next round number, and at no less than this; the ADRS form draws the
// periods up to kAdrsLongestPeriod, past which the curves fold back.
inline constexpr double kCornerMargin = 1.25;
inline constexpr double kShortestPeriodAxis = 2;
inline constexpr double kAdrsLongestPeriod = 4;

// The horizontal axis's range when the values do not set it: --xlim, or
// a linear period axis's default around the corner; none otherwise.
std::optional<AxisRange> fixed_horizontal_range(const PlotOptions& o, double corner);
// False for a row the form leaves out, whatever its values: past
// kAdrsLongestPeriod in the ADRS form, unless --xlim sets its axis.
bool period_shown(const PlotOptions& o, double period);

// The form's axes: the horizontal `x_range` when fixed, else around the
// extents; the vertical axis around its extents unless --ylim sets it.
Frame form_frame(const PlotOptions& o, const std::optional<AxisRange>& x_range, const Extent& x, const Extent& y);

// The grids of both axes, the frame of the area and the axes' titles, of
// yield values for a plot of inelastic spectra.
std::string axes_and_titles(const Frame& f, const PlotOptions& o, bool inelastic);

struct CurveStyle {
  const char* colour;
  const char* dash;
  double width;
};

// The path of one curve, of data-curve `key`: `point` gives each row's
// point and whether it can be drawn; a row that cannot breaks the line.
// Each stroke of its pen is added to `drawn`, as the canvas shows it.
template <typename PointOf>
std::string curve_element(const Frame& f, const SpectrumTable& table, PointOf point, const char* key,
                          const CurveStyle& style, const std::string& data, std::vector<Polyline>& drawn) {
  std::string d;
  bool pen_down = false;
  for (std::size_t row = 0; row < table.periods.size(); ++row) {
    double x = 0, y = 0;
    if (!point(row, x, y)) {
      pen_down = false;
      continue;
    }
    const CanvasPoint at{f.x.position(x), f.y.position(y)};
    d += (pen_down ? " L " : (d.empty() ? "M " : " M ")) + svg_number(at.x, 3) + " " + svg_number(at.y, 3);
    if (!pen_down) drawn.emplace_back();
    drawn.back().push_back(at);
    pen_down = true;
  }
  return "<path class=\"curve\"" + data + " data-curve=\"" + key + "\" d=\"" + d + "\" fill=\"none\" stroke=\"" +
         style.colour + "\" stroke-width=\"" + svg_number(style.width, 1) + "\"" + dash_attribute(style.dash) +
         " stroke-linejoin=\"round\" clip-path=\"url(#plot-area)\"/>\n";
}

}  // namespace quor

#endif  // QUOR_PLOT_PLOT_FRAME_H_
