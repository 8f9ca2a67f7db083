/*
 * Works out where a plot's values land and draws its axes. log_x and log_y choose the scale, and
 * the tests of what can be drawn use them just as form_frame does, so a point is judged by the
 * rule of the axis it lands on. A default linear period axis depends on the corner:
 * displacement_corner comes first, fixed_horizontal_range turns it into a range, form_frame fits
 * both axes to the area, and axes_and_titles writes the SVG from that frame.
 */
#include "plot/plot_frame.h"

#include "core/spectrum_values.h"
#include "plot/tripartite_plot.h"

namespace quor {

namespace {

// Layout in SVG user units.
const PlotArea kTripartiteRoom = {90, 70, 680, 680};
const PlotArea kLinearRoom = {90, 70, 680, 520};
// On a narrow canvas: the room right of the area, and the narrowest area.
constexpr double kNarrowRightMargin = 16, kNarrowestArea = 120;

// The form's room, narrowed to the canvas asked for; a linear form keeps
// its proportions, and the tripartite form fits its decades in the room.
PlotArea room_for(const PlotOptions& o) {
  const PlotArea room = o.form == PlotForm::Tripartite ? kTripartiteRoom : kLinearRoom;
  if (o.narrow_width <= 0) return room;
  // A narrow width of 390 leaves 390 - 90 - 16 = 284 for the area, and the linear room's height
  // becomes 520 × 284 / 680, about 217. Below 226 the area stays 120 wide.
  const double width = std::max(kNarrowestArea, o.narrow_width - room.left - kNarrowRightMargin);
  if (width >= room.width) return room;
  return {room.left, room.top, width, room.height * width / room.width};
}

// What each form draws on its axes and calls them.
struct FormAxes {
  const char* x_class;
  const char* y_class;
  std::string x_title;
  std::string y_title;
};

// An inelastic plot's design curves are yield values: its axes say so.
FormAxes form_axes(const PlotOptions& o, bool inelastic) {
  const bool english = o.units == UnitSystem::English;
  const std::string period = "Period (sec)";
  const std::string a_unit = english ? "g" : "m/sec\u00b2", d_unit = english ? "in" : "mm";
  const std::string sa = inelastic ? "Yield pseudo-acceleration Say (" + a_unit + ")"
                                   : "Pseudo-acceleration Sa (" + a_unit + ")";
  const std::string sd = inelastic ? "Yield deformation Dy (" + d_unit + ")" : "Deformation Sd (" + d_unit + ")";
  const std::string adrs_sd = inelastic ? "Deformation: yield Dy and peak \u03bc\u00b7Dy (" + d_unit + ")" : sd;
  const std::string psv = std::string(inelastic ? "Yield pseudo-velocity (" : "Pseudo-velocity (") +
                          (english ? "in/sec" : "m/sec") + ")";
  // The grid class follows the quantity, not the direction: deformation-grid marks horizontal
  // lines in the displacement form and vertical ones in the ADRS form.
  switch (o.form) {
    case PlotForm::Acceleration: return {"period-grid", "pseudo-acceleration-grid", period, sa};
    case PlotForm::Displacement: return {"period-grid", "deformation-grid", period, sd};
    case PlotForm::Adrs: return {"deformation-grid", "pseudo-acceleration-grid", adrs_sd, sa};
    case PlotForm::Tripartite: break;
  }
  return {"period-grid", "velocity-grid", period, psv};
}

}  // namespace

bool log_x(const PlotOptions& o) { return o.form == PlotForm::Tripartite || (o.form != PlotForm::Adrs && o.log_axes); }
bool log_y(const PlotOptions& o) { return log_x(o); }

std::pair<double, double> point_of(const PlotOptions& o, double period, double psv) {
  switch (o.form) {
    case PlotForm::Acceleration: return {period, pseudo_acceleration(o.units, psv, period)};
    case PlotForm::Displacement: return {period, deformation(o.units, psv, period)};
    case PlotForm::Adrs: return {deformation(o.units, psv, period), pseudo_acceleration(o.units, psv, period)};
    case PlotForm::Tripartite: break;
  }
  return {period, psv};
}

// The ADRS axes are linear, yet its periods must pass the logarithmic test. On other linear axes
// any finite period passes here, zero and negatives included, and point_drawable then judges the
// converted values.
bool period_drawable(const PlotOptions& o, double period) {
  return o.form == PlotForm::Adrs || log_x(o) ? drawable_on_log_axes(period) : std::isfinite(period);
}

bool point_drawable(const PlotOptions& o, double period, double psv) {
  // Neither ADRS axis shows the period, so testing x and y alone could let an unusable one
  // through.
  if (!period_drawable(o, period)) return false;
  const auto [x, y] = point_of(o, period, psv);
  const auto shows = [](bool log, double v) { return log ? drawable_on_log_axes(v) : std::isfinite(v); };
  return shows(log_x(o), x) && shows(log_y(o), y);
}

namespace {

// The deformation of `curve` at `row`; -HUGE_VAL where it has none.
double curve_deformation(const SpectrumTable& table, const TableCurve& curve, std::size_t row, UnitSystem units) {
  // The curve must hold a psv for each of the table's periods. Returning -HUGE_VAL keeps a NaN or
  // an infinity from becoming the greatest deformation.
  const double t = table.periods[row], v = deformation(units, curve.psv[row], t);
  return t > 0 && std::isfinite(t) && std::isfinite(v) ? v : -HUGE_VAL;
}

// Where the deformation first comes within a thousandth of its greatest
// value; below that the deformation grows as the period does (the velocity
// region), so the row before places the corner between the two.
double curve_corner(const SpectrumTable& table, const TableCurve& curve, UnitSystem units) {
  constexpr double kPlateau = 1 - 1e-3;
  const auto sd = [&](std::size_t row) { return curve_deformation(table, curve, row, units); };
  double most = -HUGE_VAL;
  for (std::size_t row = 0; row < table.periods.size(); ++row) most = std::max(most, sd(row));
  // Past this test some row holds `most`, finite and positive, so the search below stops there at
  // the latest.
  if (!(most > 0)) return 0;
  std::size_t row = 0;
  while (sd(row) < kPlateau * most) ++row;
  // With deformations 8 at period 2 and 10 at period 3, the greatest being 10, the corner is 2 ×
  // 10 / 8 = 2.5. The minimum keeps it from passing the row found; without a positive deformation
  // in the row before, that row's own period is taken.
  return row > 0 && sd(row - 1) > 0 ? std::min(table.periods[row], table.periods[row - 1] * most / sd(row - 1))
                                    : table.periods[row];
}

}  // namespace

double displacement_corner(const std::vector<SpectrumTable>& tables, UnitSystem units) {
  double corner = 0;
  for (const SpectrumTable& table : tables) {
    // Decided for each table by itself, so one holding just the ground motion still counts beside
    // others with design curves.
    const bool designed = std::any_of(table.curves.begin(), table.curves.end(),
                                      [](const TableCurve& c) { return c.name != kGroundCurve; });
    for (const TableCurve& curve : table.curves) {
      if (designed && curve.name == kGroundCurve) continue;
      corner = std::max(corner, curve_corner(table, curve, units));
    }
  }
  return corner;
}

std::optional<AxisRange> fixed_horizontal_range(const PlotOptions& o, double corner) {
  if (o.xlim.given) return limited_range(log_x(o), o.xlim.low, o.xlim.high);
  if (o.form == PlotForm::Adrs || log_x(o)) return std::nullopt;
  // A corner of 3 asks for an axis to at least 3.75; one below 1.6, or the 0 of no deformation,
  // leaves 2.
  return linear_range(0, std::max(kShortestPeriodAxis, kCornerMargin * corner));
}

bool period_shown(const PlotOptions& o, double period) {
  return o.form != PlotForm::Adrs || o.xlim.given || period <= kAdrsLongestPeriod;
}

Frame form_frame(const PlotOptions& o, const std::optional<AxisRange>& x_range, const Extent& ex, const Extent& ey) {
  Frame f;
  f.x.log = log_x(o);
  f.y.log = log_y(o);
  if (x_range) {
    f.x.range = *x_range;
  } else {
    f.x.range = f.x.log ? decade_range(ex.least, ex.most) : linear_range(ex.least, ex.most);
  }
  if (o.ylim.given) {
    f.y.range = limited_range(f.y.log, o.ylim.low, o.ylim.high);
  } else {
    f.y.range = f.y.log ? decade_range(ey.least, ey.most) : linear_range(ey.least, ey.most);
  }
  const PlotArea room = room_for(o);
  // Both ranges must be set by now, since the tripartite area is fitted to them.
  f.area = o.form == PlotForm::Tripartite ? tripartite_area(f.x.range, f.y.range, room) : room;
  f.x.from = f.area.left;
  f.x.to = f.area.left + f.area.width;
  // SVG's y grows downwards, so the low end is at the bottom: 70 + 520 = 590 in the full linear
  // room, the high end at 70.
  f.y.from = f.area.top + f.area.height;
  f.y.to = f.area.top;
  return f;
}

std::string axes_and_titles(const Frame& f, const PlotOptions& o, bool inelastic) {
  const FormAxes names = form_axes(o, inelastic);
  const PlotArea& a = f.area;
  // SVG paints in document order, so the area's frame, added next, lies over the grid lines.
  std::string svg = axis_grid(f.x, a, true, names.x_class) + axis_grid(f.y, a, false, names.y_class);
  svg += svg_rect(a.left, a.top, a.width, a.height,
                  " class=\"plot-area\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"");
  svg += svg_text(a.left + a.width / 2, a.top + a.height + 44, names.x_title, " text-anchor=\"middle\" font-size=\"15\"");
  const double mid = a.top + a.height / 2;
  // The rotation is about the text's own anchor, so the title turns in place and reads upwards,
  // centred on the area's height.
  return svg + svg_text(30, mid, names.y_title,
                        " text-anchor=\"middle\" font-size=\"15\" transform=\"rotate(-90 30 " + svg_number(mid) + ")\"");
}

}  // namespace quor
