#include "plot/plot_frame.h"

#include "core/spectrum_values.h"
#include "plot/tripartite_plot.h"

namespace quor {

namespace {

// Layout in SVG user units.
const PlotArea kTripartiteRoom = {90, 70, 680, 680};
const PlotArea kLinearRoom = {90, 70, 680, 520};

// What each form draws on its axes and calls them.
struct FormAxes {
  const char* x_class;
  const char* y_class;
  std::string x_title;
  std::string y_title;
};

FormAxes form_axes(const PlotOptions& o) {
  const bool english = o.units == UnitSystem::English;
  const std::string period = "Period (sec)";
  const std::string sa = std::string("Pseudo-acceleration Sa (") + (english ? "g" : "m/sec\u00b2") + ")";
  const std::string sd = std::string("Deformation Sd (") + (english ? "in" : "mm") + ")";
  switch (o.form) {
    case PlotForm::Acceleration: return {"period-grid", "pseudo-acceleration-grid", period, sa};
    case PlotForm::Displacement: return {"period-grid", "deformation-grid", period, sd};
    case PlotForm::Adrs: return {"deformation-grid", "pseudo-acceleration-grid", sd, sa};
    case PlotForm::Tripartite: break;
  }
  return {"period-grid", "velocity-grid", period, std::string("Pseudo-velocity (") + (english ? "in/sec" : "m/sec") + ")"};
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

bool period_drawable(const PlotOptions& o, double period) {
  return o.form == PlotForm::Adrs || log_x(o) ? drawable_on_log_axes(period) : std::isfinite(period);
}

bool point_drawable(const PlotOptions& o, double period, double psv) {
  if (!period_drawable(o, period)) return false;
  const auto [x, y] = point_of(o, period, psv);
  const auto shows = [](bool log, double v) { return log ? drawable_on_log_axes(v) : std::isfinite(v); };
  return shows(log_x(o), x) && shows(log_y(o), y);
}

Frame form_frame(const PlotOptions& o, const Extent& ex, const Extent& ey) {
  Frame f;
  f.x.log = log_x(o);
  f.y.log = log_y(o);
  f.x.range = f.x.log ? decade_range(ex.least, ex.most) : linear_range(ex.least, ex.most);
  f.y.range = f.y.log ? decade_range(ey.least, ey.most) : linear_range(ey.least, ey.most);
  f.area = o.form == PlotForm::Tripartite ? tripartite_area(f.x.range, f.y.range, kTripartiteRoom) : kLinearRoom;
  f.x.from = f.area.left;
  f.x.to = f.area.left + f.area.width;
  f.y.from = f.area.top + f.area.height;
  f.y.to = f.area.top;
  return f;
}

std::string axes_and_titles(const Frame& f, const PlotOptions& o) {
  const FormAxes names = form_axes(o);
  const PlotArea& a = f.area;
  std::string svg = axis_grid(f.x, a, true, names.x_class) + axis_grid(f.y, a, false, names.y_class);
  svg += svg_rect(a.left, a.top, a.width, a.height,
                  " class=\"plot-area\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"");
  svg += svg_text(a.left + a.width / 2, a.top + a.height + 44, names.x_title, " text-anchor=\"middle\" font-size=\"15\"");
  const double mid = a.top + a.height / 2;
  return svg + svg_text(30, mid, names.y_title,
                        " text-anchor=\"middle\" font-size=\"15\" transform=\"rotate(-90 30 " + svg_number(mid) + ")\"");
}

}  // namespace quor
