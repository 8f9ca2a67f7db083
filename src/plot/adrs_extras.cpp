/*
 * Adds two things to the plot's acceleration-deformation form: a dashed curve of peak deformations
 * for inelastic spectra, and rays of constant period from the origin. The peak curve runs from
 * draws_peak, which decides whether a table has one, to peak_path, which filters and places each
 * row through peak_drawable and peak_point.
 */
#include "plot/adrs_extras.h"

#include <cmath>
#include <tuple>

#include "core/portable_math.h"
#include "core/spectrum.h"
#include "core/spectrum_values.h"
#include "plot/svg_elements.h"

namespace quor {

bool draws_peak(const PlotOptions& o, const SpectrumTable& table) {
  // At ductility 1 the peak point equals the yield point, so the curve would only cover the
  // median.
  return o.form == PlotForm::Adrs && curve_chosen(o.curves, kMedianCurve) && table.inelastic &&
         table.ductility != 1 && find_table_curve(table, kMedianCurve) != nullptr;
}

std::pair<double, double> peak_point(const PlotOptions& o, const SpectrumTable& table, double period, double psv) {
  // Only the deformation grows: at ductility 4, a yield deformation of 0.5 becomes 2 at the same
  // acceleration.
  const auto [yield_deformation, acceleration] = point_of(o, period, psv);
  return {table.ductility * yield_deformation, acceleration};
}

bool peak_drawable(const PlotOptions& o, const SpectrumTable& table, double period, double psv) {
  if (!point_drawable(o, period, psv)) return false;
  // A finite yield deformation can still overflow once multiplied by the ductility.
  return std::isfinite(peak_point(o, table, period, psv).first);
}

std::string peak_path(const Frame& f, const PlotOptions& o, const SpectrumTable& table, const char* colour,
                      const std::string& data, std::vector<Polyline>& drawn) {
  // Call only after draws_peak has returned true; the lookup is dereferenced without a null check.
  const TableCurve& median = *find_table_curve(table, kMedianCurve);
  const auto point = [&](std::size_t row, double& x, double& y) {
    if (!period_shown(o, table.periods[row]) || !peak_drawable(o, table, table.periods[row], median.psv[row])) {
      return false;
    }
    std::tie(x, y) = peak_point(o, table, table.periods[row], median.psv[row]);
    return true;
  };
  return curve_element(f, table, point, "median-peak", {colour, kPeakDash, kPeakWidth}, data, drawn);
}

std::string period_lines(const Frame& f, UnitSystem units) {
  static const double kPeriods[] = {0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7.5, 10, 20};
  const double kPi = kTwoPi / 2;
  constexpr double kLeastAngle = 4, kMostAngle = 86, kLeastApart = 7;  // degrees on the canvas
  // The form's axes are linear: the origin's coordinates are zero.
  const double ox = f.x.at(0), oy = f.y.at(0);
  std::string svg;
  double last_angle = 90;
  for (double t : kPeriods) {
    // Any velocity gives the same direction on linear axes, so 1 serves.
    const double dx = f.x.position(deformation(units, 1, t)) - ox;
    const double dy = oy - f.y.position(pseudo_acceleration(units, 1, t));
    const double angle = portable_atan2(dy, dx) * 180 / kPi;
    // Angles fall as periods grow: after a line at 80 degrees, 74 is skipped and 70 is drawn. The
    // limits also keep dx and dy positive for the divisions below.
    if (angle < kLeastAngle || angle > kMostAngle || last_angle - angle < kLeastApart) continue;
    last_angle = angle;
    // The nearer edge ends the ray: factors of 10 to the right edge and 5 to the top give 5.
    const double reach = std::min((f.area.left + f.area.width - ox) / dx, (oy - f.area.top) / dy);
    if (!(reach > 0)) continue;
    const double x2 = ox + reach * dx, y2 = oy - reach * dy;
    svg += svg_line(ox, oy, x2, y2, "#a8a8a8", 0.9,
                    " stroke-dasharray=\"4 3\" class=\"period-line\" data-value=\"" + round_value(t) + "\"");
    const double lx = ox + 0.9 * reach * dx, ly = oy - 0.9 * reach * dy;
    // SVG's positive rotation is clockwise, hence the minus sign.
    svg += svg_text(lx, ly - 4, "T = " + label_value(t) + " s",
                    " font-size=\"11\" fill=\"#6b6b6b\" text-anchor=\"middle\" transform=\"rotate(" +
                        svg_number(-angle, 1) + " " + svg_number(lx) + " " + svg_number(ly) + ")\"");
  }
  return svg;
}

}  // namespace quor
