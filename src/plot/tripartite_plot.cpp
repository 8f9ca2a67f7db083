// On logarithmic axes of equal length per decade, lines of constant
// displacement (PSV = 2π·D/T) and of constant pseudo-acceleration
// (PSV = A·T/2π) run at 45 degrees, as on standard tripartite paper.
#include "plot/tripartite_plot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/portable_math.h"
#include "plot/svg_elements.h"

namespace quor {

namespace {

const char* const kDiagonalMajor = "#a8a8a8";
const char* const kDiagonalMinor = "#efefef";
// A label's text, 11 units high, sits kLabelLift above its line, its halo
// kHalo wide around it; it reaches kAscent over its baseline and kDescent
// under it.
constexpr double kLabelSize = 11, kLabelLift = 3, kHalo = 1.5, kAscent = 9, kDescent = 3;
// Places tried along a line, kLabelStep canvas units apart, from the
// preferred one outwards; each at least kLabelInset decades from the line's
// ends.
constexpr double kLabelStep = 5, kLabelInset = 0.04;
// The room kept free around a label, so that it reads apart from the curves
// and the other labels.
constexpr double kClearance = 3;

// What is placed so far: the curves to keep clear of and the labels.
struct LabelPlaces {
  const std::vector<Polyline>& curves;
  std::vector<LabelBox> taken;
  std::string labels;
};

// The segments of `curves` that come within `reach` of the box around a–b,
// each as a polyline of its own.
std::vector<Polyline> segments_near(CanvasPoint a, CanvasPoint b, double reach, const std::vector<Polyline>& curves) {
  const double left = std::min(a.x, b.x) - reach, right = std::max(a.x, b.x) + reach;
  const double top = std::min(a.y, b.y) - reach, bottom = std::max(a.y, b.y) + reach;
  std::vector<Polyline> near;
  for (const Polyline& line : curves) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      const CanvasPoint p = line[i - 1], q = line[i];
      if (std::max(p.x, q.x) < left || std::min(p.x, q.x) > right || std::max(p.y, q.y) < top ||
          std::min(p.y, q.y) > bottom) {
        continue;
      }
      near.push_back({p, q});
    }
  }
  return near;
}

bool inside(const PlotAxis& x, const PlotAxis& y, const LabelBox& box) {
  const auto corners = box_corners(box);
  return std::all_of(corners.begin(), corners.end(), [&](const CanvasPoint& c) {
    return c.x >= x.from && c.x <= x.to && c.y >= y.to && c.y <= y.from;
  });
}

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

// The label of the line log10 PSV = offset + slope · log10 T, which runs
// inside the area from u1 to u2 (log10 T): as near as there is room to where
// displacement lines enter at the top or left and acceleration lines leave
// at the top or right, so that the two families are labelled on different
// edges.
std::string diagonal_label(const PlotAxis& x, const PlotAxis& y, const Diagonals& d, double offset, double u1,
                           double u2, const std::string& value, LabelPlaces& places) {
  const std::string text = value + " " + d.unit;
  const double angle = d.slope < 0 ? 45 : -45;
  const double length = text_width(text, kLabelSize, FontWeight::Regular) + 2 * kHalo;
  // The label's length as a span of log10 T along the line.
  const double span = length * std::sqrt(0.5) / (x.at(1) - x.at(0));
  const double first = u1 + kLabelInset, last = u2 - kLabelInset - span;
  if (last < first) return "";
  const double preferred = std::clamp(d.slope < 0 ? u1 + 0.12 : u2 - 0.42, first, last);
  // Only the curves' segments near the line can cross a label on it.
  const double reach = kLabelLift + kAscent + kHalo + kClearance;
  const std::vector<Polyline> near = segments_near({x.at(u1), y.at(offset + d.slope * u1)},
                                                   {x.at(u2), y.at(offset + d.slope * u2)}, reach, places.curves);
  const double step = kLabelStep * std::sqrt(0.5) / (x.at(1) - x.at(0));
  const int steps = static_cast<int>((last - first) / step) + 1;
  for (int k = 0; k <= 2 * steps; ++k) {
    // 0, +1, -1, +2, -2, ... steps from the preferred place.
    const int away = (k + 1) / 2;
    const double u = preferred + (k % 2 == 0 ? 1 : -1) * static_cast<double>(away) * step;
    if (u < first || u > last) continue;
    const double v = offset + d.slope * u;
    const LabelBox box{{x.at(u), y.at(v)}, angle, length, kLabelLift + kAscent + kHalo, kDescent + kHalo - kLabelLift};
    const LabelBox room = grown(box, kClearance);
    if (!inside(x, y, box) || !clear_of(room, near)) continue;
    if (std::any_of(places.taken.begin(), places.taken.end(), [&](const LabelBox& b) { return boxes_overlap(b, room); })) {
      continue;
    }
    places.taken.push_back(room);
    std::string attributes = " class=\"diagonal-label\" font-size=\"" + svg_number(kLabelSize, 0);
    attributes += "\" fill=\"#6b6b6b\" stroke=\"white\" stroke-width=\"" + svg_number(2 * kHalo, 0);
    attributes += "\" stroke-linejoin=\"round\" paint-order=\"stroke\" transform=\"rotate(";
    attributes += svg_number(angle, 0) + " " + svg_number(box.origin.x) + " " + svg_number(box.origin.y) + ")\"";
    return svg_text(box.origin.x + kHalo, box.origin.y - kLabelLift, text, attributes);
  }
  return "";
}

std::string diagonal_family(const PlotAxis& x, const PlotAxis& y, const Diagonals& d, LabelPlaces& places) {
  const double u_low = x.range.low, u_high = x.range.high, v_low = y.range.low, v_high = y.range.high;
  const double log_two_pi = portable_log10(kTwoPi);
  // log10 of the labelled value is offset ∓ log10 2π − log10 to_internal;
  // a line crosses the area when its offset lies within these bounds.
  const double offset_low = d.slope < 0 ? u_low + v_low : v_low - u_high;
  const double offset_high = d.slope < 0 ? u_high + v_high : v_high - u_low;
  const double shift = (d.slope < 0 ? -log_two_pi : log_two_pi) - portable_log10(d.to_internal);
  std::string svg;
  for (int decade = static_cast<int>(std::floor(offset_low + shift)) - 1;
       decade <= static_cast<int>(std::ceil(offset_high + shift)); ++decade) {
    for (int m = 1; m <= 9; ++m) {
      const double labelled = m * portable_pow(10.0, decade);
      // Axes that span hundreds of decades reach diagonals past the normal
      // doubles, whose value could not be held, or not exactly.
      if (!std::isnormal(labelled)) continue;
      const double offset = portable_log10(labelled) - shift;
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
      if (major) places.labels += diagonal_label(x, y, d, offset, u1, u2, label_value(labelled), places);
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

TripartiteGrid tripartite_diagonals(const PlotAxis& period, const PlotAxis& velocity, UnitSystem units,
                                    const std::vector<Polyline>& curves) {
  LabelPlaces places{curves, {}, ""};
  TripartiteGrid grid;
  grid.lines = diagonal_family(period, velocity, displacement_lines(units), places);
  grid.lines += diagonal_family(period, velocity, acceleration_lines(units), places);
  grid.labels = std::move(places.labels);
  return grid;
}

std::vector<std::string> tripartite_notes(UnitSystem units) {
  if (units == UnitSystem::Metric) {
    return {"Diagonal lines:", "displacement in mm", "pseudo-acceleration in m/sec\u00b2"};
  }
  return {"Diagonal lines:", "displacement in inches", "pseudo-acceleration in g",
          "(1 g = " + label_value(kInchesPerSecondSquaredPerG) + " in/sec\u00b2)"};
}

}  // namespace quor
