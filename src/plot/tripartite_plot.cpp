// On logarithmic axes of equal length per decade, lines of constant
// displacement (PSV = 2π·D/T) and of constant pseudo-acceleration
// (PSV = A·T/2π) run at 45 degrees, as on standard tripartite paper.
#include "plot/tripartite_plot.h"

#include <algorithm>
#include <cmath>

#include "plot/svg_elements.h"

namespace quor {

namespace {

const char* const kDiagonalMajor = "#a8a8a8";
const char* const kDiagonalMinor = "#e6e6e6";

// Diagonals of one family: log10 PSV = offset + slope · log10 T, where
// offset is log10 of 2π·D (slope −1) or of A/2π (slope +1) in the file's
// units; `to_internal` turns a labelled value into those units.
struct Diagonals {
  const char* kind;
  int slope;
  double to_internal;
  const char* unit;
};

Diagonals displacement_lines(UnitSystem units) {
  if (units == UnitSystem::English) return {"displacement", -1, 1, "in"};
  return {"displacement", -1, 1 / kMillimetresPerMetre, "mm"};
}

Diagonals acceleration_lines(UnitSystem units) {
  if (units == UnitSystem::English) return {"acceleration", 1, kInchesPerSecondSquaredPerG, "g"};
  return {"acceleration", 1, 1, "m/sec\u00b2"};
}

std::string diagonal_family(const PlotAxis& x, const PlotAxis& y, const Diagonals& d) {
  const double u_low = x.range.low, u_high = x.range.high, v_low = y.range.low, v_high = y.range.high;
  const double log_two_pi = std::log10(kTwoPi);
  // log10 of the labelled value is offset ∓ log10 2π − log10 to_internal;
  // a line crosses the area when its offset lies within these bounds.
  const double offset_low = d.slope < 0 ? u_low + v_low : v_low - u_high;
  const double offset_high = d.slope < 0 ? u_high + v_high : v_high - u_low;
  const double shift = (d.slope < 0 ? -log_two_pi : log_two_pi) - std::log10(d.to_internal);
  std::string svg;
  for (int decade = static_cast<int>(std::floor(offset_low + shift)) - 1;
       decade <= static_cast<int>(std::ceil(offset_high + shift)); ++decade) {
    for (int m = 1; m <= 9; ++m) {
      const double labelled = m * std::pow(10.0, decade);
      // Axes that span hundreds of decades reach diagonals past the normal
      // doubles, whose value could not be held, or not exactly.
      if (!std::isnormal(labelled)) continue;
      const double offset = std::log10(labelled) - shift;
      // The part of the line inside the area, as a range of log10 T.
      double u1 = u_low, u2 = u_high;
      if (d.slope < 0) {
        u1 = std::max(u1, offset - v_high);
        u2 = std::min(u2, offset - v_low);
      } else {
        u1 = std::max(u1, v_low - offset);
        u2 = std::min(u2, v_high - offset);
      }
      if (u2 - u1 < 1e-9) continue;
      const bool major = m == 1;
      const double v1 = offset + d.slope * u1, v2 = offset + d.slope * u2;
      svg += svg_line(x.at(u1), y.at(v1), x.at(u2), y.at(v2), major ? kDiagonalMajor : kDiagonalMinor,
                      major ? 0.9 : 0.5,
                      std::string(" class=\"") + d.kind + "-grid\" data-value=\"" + round_value(labelled) + "\"");
      if (!major || u2 - u1 < 0.35) continue;
      // Along the line, a little inside the area: displacement labels
      // where their line enters at the top or left, acceleration labels
      // where theirs leaves at the top or right, so that the two families
      // are labelled on different edges.
      const double u = d.slope < 0 ? u1 + 0.12 : u2 - 0.42, v = offset + d.slope * u;
      const double angle = d.slope < 0 ? 45 : -45;
      svg += svg_text(x.at(u), y.at(v) - 3, round_value(labelled) + " " + d.unit,
                      " font-size=\"11\" fill=\"#6b6b6b\" transform=\"rotate(" + svg_number(angle, 0) + " " +
                          svg_number(x.at(u)) + " " + svg_number(y.at(v)) + ")\"");
    }
  }
  return svg;
}

}  // namespace

PlotArea tripartite_area(const AxisRange& period, const AxisRange& velocity, const PlotArea& room) {
  const double decades_x = period.high - period.low, decades_y = velocity.high - velocity.low;
  const double scale = std::min(room.width / decades_x, room.height / decades_y);
  return {room.left, room.top, scale * decades_x, scale * decades_y};
}

std::string tripartite_diagonals(const PlotAxis& period, const PlotAxis& velocity, UnitSystem units) {
  return diagonal_family(period, velocity, displacement_lines(units)) +
         diagonal_family(period, velocity, acceleration_lines(units));
}

std::vector<std::string> tripartite_notes(UnitSystem units) {
  if (units == UnitSystem::Metric) {
    return {"Diagonal lines:", "displacement in mm", "pseudo-acceleration in m/sec\u00b2"};
  }
  return {"Diagonal lines:", "displacement in inches", "pseudo-acceleration in g",
          "(1 g = " + round_value(kInchesPerSecondSquaredPerG) + " in/sec\u00b2)"};
}

}  // namespace quor
