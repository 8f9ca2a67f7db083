// Every form draws the same curves from the same rows: a row's
// pseudo-velocity becomes a point through the core's conversions, so that
// the plot shows exactly the numbers every other output writes.
#include "plot/spectrum_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/printable.h"
#include "core/shortest_number.h"
#include "core/spectrum_values.h"
#include "core/xml_text.h"
#include "plot/plot_axes.h"
#include "plot/plot_legend.h"
#include "plot/svg_elements.h"
#include "plot/tripartite_plot.h"

namespace quor {

namespace {

// Layout in SVG user units.
constexpr double kCanvasWidth = 1040;
constexpr double kBottomMargin = 70;
const PlotArea kTripartiteRoom = {90, 70, 680, 680};
const PlotArea kLinearRoom = {90, 70, 680, 520};

struct CurveKind {
  const char* key;
  const char* label;
  double SpectrumRow::*value;
  bool CurveChoice::*chosen;
  const char* dash;
  double width;
};
const CurveKind kKinds[] = {
    {"ground", "ground motion", &SpectrumRow::ground, &CurveChoice::ground, "7 4", 1.6},
    {"median", "median", &SpectrumRow::median, &CurveChoice::median, "", 2.4},
    {"sigma", "one sigma", &SpectrumRow::sigma, &CurveChoice::sigma, "2 3", 2.0},
};

// Twelve colours told apart with any of the common colour vision
// deficiencies (P. Tol's qualitative scheme), ordered so that the first few
// differ most; past twelve spectra the colours repeat with another dash
// pattern for the amplified curves.
const char* const kPalette[] = {"#332288", "#cc6677", "#117733", "#ddcc77", "#88ccee", "#882255",
                                "#44aa99", "#999933", "#aa4499", "#661100", "#6699cc", "#aa4466"};
constexpr std::size_t kColours = sizeof kPalette / sizeof kPalette[0];
const char* const kPatterns[] = {"", "12 3 2 3", "12 3 2 3 2 3", "18 5", "5 2 1 2"};
constexpr std::size_t kPatternCount = sizeof kPatterns / sizeof kPatterns[0];
constexpr double kThinSigma = 1.2;
const char* const kSharedGround = "#222222";
const char* const kKeyColour = "#444444";

struct CurveStyle {
  const char* colour;
  const char* dash;
  double width;
};

CurveStyle spectrum_style(std::size_t spectrum, const CurveKind& kind) {
  const char* colour = kPalette[spectrum % kColours];
  const std::size_t pattern = (spectrum / kColours) % kPatternCount;
  if (pattern == 0 || kind.value == &SpectrumRow::ground) return {colour, kind.dash, kind.width};
  const bool median = kind.value == &SpectrumRow::median;
  return {colour, kPatterns[pattern], median ? kind.width : kThinSigma};
}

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

bool log_x(const PlotOptions& o) { return o.form == PlotForm::Tripartite || (o.form != PlotForm::Adrs && o.log_axes); }
bool log_y(const PlotOptions& o) { return log_x(o); }

// The point a row's pseudo-velocity is drawn at.
std::pair<double, double> point_of(const PlotOptions& o, double period, double psv) {
  switch (o.form) {
    case PlotForm::Acceleration: return {period, pseudo_acceleration(o.units, psv, period)};
    case PlotForm::Displacement: return {period, deformation(o.units, psv, period)};
    case PlotForm::Adrs: return {deformation(o.units, psv, period), pseudo_acceleration(o.units, psv, period)};
    case PlotForm::Tripartite: break;
  }
  return {period, psv};
}

// A period the form can use: the ADRS form needs one to turn a
// pseudo-velocity into a point, so it must be positive and finite there.
bool period_drawable(const PlotOptions& o, double period) {
  return o.form == PlotForm::Adrs || log_x(o) ? drawable_on_log_axes(period) : std::isfinite(period);
}

bool point_drawable(const PlotOptions& o, double period, double psv) {
  if (!period_drawable(o, period)) return false;
  const auto [x, y] = point_of(o, period, psv);
  const auto shows = [](bool log, double v) { return log ? drawable_on_log_axes(v) : std::isfinite(v); };
  return shows(log_x(o), x) && shows(log_y(o), y);
}

// In the ADRS form an inelastic spectrum's median is drawn a second time at
// its peak deformation μ·Dy, so that the yield point (Dy, Ay) of each period
// and the deformation the structure reaches (μ·Dy, Ay) show side by side.
bool draws_peak(const PlotOptions& o, const SpectrumTable& table) {
  return o.form == PlotForm::Adrs && o.curves.median && table.inelastic && table.ductility != 1;
}

// μ·Dy as the core forms it for the peak deformation.
std::pair<double, double> peak_point(const PlotOptions& o, const SpectrumTable& table, const SpectrumRow& row) {
  const auto [yield_deformation, acceleration] = point_of(o, row.period, row.median);
  return {table.ductility * yield_deformation, acceleration};
}

bool peak_drawable(const PlotOptions& o, const SpectrumTable& table, const SpectrumRow& row) {
  if (!point_drawable(o, row.period, row.median)) return false;
  return std::isfinite(peak_point(o, table, row).first);
}

const char* const kPeakDash = "1 3";
constexpr double kPeakWidth = 1.6;

// The ground motion is drawn once when more than one table has it and all
// have the same periods and ground values.
bool ground_shared(const std::vector<SpectrumTable>& tables) {
  if (tables.size() < 2) return false;
  const std::vector<SpectrumRow>& first = tables.front().rows;
  return std::all_of(tables.begin() + 1, tables.end(), [&](const SpectrumTable& t) {
    return std::equal(first.begin(), first.end(), t.rows.begin(), t.rows.end(),
                      [](const SpectrumRow& a, const SpectrumRow& b) { return a.period == b.period && a.ground == b.ground; });
  });
}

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

Frame frame_for(const std::vector<SpectrumTable>& tables, const PlotOptions& o) {
  Extent ex, ey;
  for (const SpectrumTable& table : tables) {
    for (const SpectrumRow& row : table.rows) {
      for (const CurveKind& kind : kKinds) {
        if (!(o.curves.*kind.chosen) || !point_drawable(o, row.period, row.*kind.value)) continue;
        const auto [x, y] = point_of(o, row.period, row.*kind.value);
        ex.add(x);
        ey.add(y);
      }
      if (draws_peak(o, table) && peak_drawable(o, table, row)) ex.add(peak_point(o, table, row).first);
    }
  }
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

// The path of one curve: `point` gives each row's point and whether it can
// be drawn; a row that cannot breaks the line.
template <typename PointOf>
std::string curve_element(const Frame& f, const SpectrumTable& table, PointOf point, const char* key,
                          const CurveStyle& style, const std::string& data) {
  std::string d;
  bool pen_down = false;
  for (const SpectrumRow& row : table.rows) {
    double x = 0, y = 0;
    if (!point(row, x, y)) {
      pen_down = false;
      continue;
    }
    d += (pen_down ? " L " : (d.empty() ? "M " : " M ")) + svg_number(f.x.position(x), 3) + " " +
         svg_number(f.y.position(y), 3);
    pen_down = true;
  }
  return "<path class=\"curve\"" + data + " data-curve=\"" + key + "\" d=\"" + d + "\" fill=\"none\" stroke=\"" +
         style.colour + "\" stroke-width=\"" + svg_number(style.width, 1) + "\"" + dash_attribute(style.dash) +
         " stroke-linejoin=\"round\" clip-path=\"url(#plot-area)\"/>\n";
}

std::string curve_path(const Frame& f, const PlotOptions& o, const SpectrumTable& table, const CurveKind& kind,
                       const CurveStyle& style, const std::string& data) {
  const auto point = [&](const SpectrumRow& row, double& x, double& y) {
    if (!point_drawable(o, row.period, row.*kind.value)) return false;
    std::tie(x, y) = point_of(o, row.period, row.*kind.value);
    return true;
  };
  return curve_element(f, table, point, kind.key, style, data);
}

// The median at its peak deformation, of data-curve "median-peak".
std::string peak_path(const Frame& f, const PlotOptions& o, const SpectrumTable& table, const CurveStyle& style,
                      const std::string& data) {
  const auto point = [&](const SpectrumRow& row, double& x, double& y) {
    if (!peak_drawable(o, table, row)) return false;
    std::tie(x, y) = peak_point(o, table, row);
    return true;
  };
  return curve_element(f, table, point, "median-peak", {style.colour, kPeakDash, kPeakWidth}, data);
}

std::string curves(const Frame& f, const std::vector<SpectrumTable>& tables, const PlotOptions& o, bool shared) {
  std::string svg;
  if (shared && o.curves.ground) {
    svg += curve_path(f, o, tables.front(), kKinds[0], {kSharedGround, kKinds[0].dash, kKinds[0].width},
                      " data-spectrum=\"all\" data-file=\"\"");
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string data = " data-spectrum=\"" + std::to_string(i) + "\" data-file=\"" + xml_text(tables[i].name) + "\"";
    for (const CurveKind& kind : kKinds) {
      if (!(o.curves.*kind.chosen) || (shared && kind.value == &SpectrumRow::ground)) continue;
      svg += curve_path(f, o, tables[i], kind, spectrum_style(i, kind), data);
    }
    if (draws_peak(o, tables[i])) svg += peak_path(f, o, tables[i], spectrum_style(i, kKinds[1]), data);
  }
  return svg;
}

// Lines through the origin of the ADRS form along which the period is
// constant: Sa/Sd = (2π/T)², in the run's units. Each runs through the
// point of a pseudo-velocity of 1 at its period, so that it follows the
// core's conversions exactly. Only lines far enough apart to be told
// apart, and not lying along an edge, are drawn.
std::string period_lines(const Frame& f, UnitSystem units) {
  static const double kPeriods[] = {0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7.5, 10, 20};
  const double kPi = kTwoPi / 2;
  constexpr double kLeastAngle = 4, kMostAngle = 86, kLeastApart = 7;  // degrees on the canvas
  // The form's axes are linear: the origin's coordinates are zero.
  const double ox = f.x.at(0), oy = f.y.at(0);
  std::string svg;
  double last_angle = 90;
  for (double t : kPeriods) {
    const double dx = f.x.position(deformation(units, 1, t)) - ox;
    const double dy = oy - f.y.position(pseudo_acceleration(units, 1, t));
    const double angle = std::atan2(dy, dx) * 180 / kPi;
    if (angle < kLeastAngle || angle > kMostAngle || last_angle - angle < kLeastApart) continue;
    last_angle = angle;
    const double reach = std::min((f.area.left + f.area.width - ox) / dx, (oy - f.area.top) / dy);
    if (!(reach > 0)) continue;
    const double x2 = ox + reach * dx, y2 = oy - reach * dy;
    svg += svg_line(ox, oy, x2, y2, "#a8a8a8", 0.9,
                    " stroke-dasharray=\"4 3\" class=\"period-line\" data-value=\"" + round_value(t) + "\"");
    const double lx = ox + 0.9 * reach * dx, ly = oy - 0.9 * reach * dy;
    svg += svg_text(lx, ly - 4, "T = " + round_value(t) + " s",
                    " font-size=\"11\" fill=\"#6b6b6b\" text-anchor=\"middle\" transform=\"rotate(" +
                        svg_number(-angle, 1) + " " + svg_number(lx) + " " + svg_number(ly) + ")\"");
  }
  return svg;
}

// The curve a spectrum's legend swatch shows: its median when drawn, else
// the first other curve of its own; null when it has none of its own.
const CurveKind* swatch_kind(const PlotOptions& o, bool shared) {
  static const CurveKind* const kOrder[] = {&kKinds[1], &kKinds[2], &kKinds[0]};
  const auto own = [&](const CurveKind* kind) {
    return o.curves.*kind->chosen && !(shared && kind->value == &SpectrumRow::ground);
  };
  const auto found = std::find_if(std::begin(kOrder), std::end(kOrder), own);
  return found != std::end(kOrder) ? *found : nullptr;
}

std::vector<LegendEntry> legend_entries(const std::vector<SpectrumTable>& tables, const PlotOptions& o,
                                        bool shared) {
  std::vector<LegendEntry> entries;
  if (const CurveKind* kind = swatch_kind(o, shared)) {
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const CurveStyle style = spectrum_style(i, *kind);
      entries.push_back({tables[i].name, "legend-spectrum", style.colour, style.dash, style.width});
    }
  }
  for (const CurveKind& kind : kKinds) {
    if (!(o.curves.*kind.chosen)) continue;
    const bool common = shared && kind.value == &SpectrumRow::ground;
    entries.push_back({common ? std::string("common ") + kind.label : kind.label, "legend-key",
                       common ? kSharedGround : kKeyColour, kind.dash, kind.width});
  }
  if (std::any_of(tables.begin(), tables.end(), [&](const SpectrumTable& t) { return draws_peak(o, t); })) {
    entries.push_back({"median at the peak deformation \u03bc\u00b7Dy", "legend-key", kKeyColour, kPeakDash, kPeakWidth});
  }
  if (o.form == PlotForm::Tripartite) {
    const std::vector<std::string> notes = tripartite_notes(o.units);
    std::transform(notes.begin(), notes.end(), std::back_inserter(entries),
                   [](const std::string& note) { return LegendEntry{note, "legend-note"}; });
  }
  return entries;
}

std::string axes_and_titles(const Frame& f, const FormAxes& names) {
  const PlotArea& a = f.area;
  std::string svg = axis_grid(f.x, a, true, names.x_class) + axis_grid(f.y, a, false, names.y_class);
  svg += svg_rect(a.left, a.top, a.width, a.height,
                  " class=\"plot-area\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"");
  svg += svg_text(a.left + a.width / 2, a.top + a.height + 44, names.x_title, " text-anchor=\"middle\" font-size=\"15\"");
  const double mid = a.top + a.height / 2;
  return svg + svg_text(30, mid, names.y_title,
                        " text-anchor=\"middle\" font-size=\"15\" transform=\"rotate(-90 30 " + svg_number(mid) + ")\"");
}

// Twelve digits, so that a damping of 0.07 shows as 7 % and not as
// 7.000000000000001 %.
std::string label_number(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12);
  return std::string(text, result.ptr);
}

}  // namespace

std::string too_many_spectra(const std::string& count) {
  return count + " spectra to draw, and one plot shows at most " + std::to_string(kMostSpectraPerPlot);
}

bool plot_form_named(const std::string& name, PlotForm& form) {
  static const std::pair<const char*, PlotForm> kNames[] = {{"tripartite", PlotForm::Tripartite},
                                                            {"acceleration", PlotForm::Acceleration},
                                                            {"displacement", PlotForm::Displacement},
                                                            {"adrs", PlotForm::Adrs}};
  for (const auto& [text, value] : kNames) {
    if (name == text) {
      form = value;
      return true;
    }
  }
  return false;
}

std::string spectrum_label(const std::string& site, double damping) {
  const std::string zeta = "\u03b6 = " + label_number(damping * 100) + " %";
  return site.empty() ? zeta : site + ", " + zeta;
}

std::string inelastic_spectrum_label(const std::string& site, double damping, double ductility) {
  return spectrum_label(site, damping) + ", \u03bc = " + label_number(ductility);
}

SpectrumTable computed_spectrum_table(const Spectrum& spectrum) {
  const SpectrumRequest& request = spectrum.request;
  SpectrumTable table;
  table.name = request.inelastic ? inelastic_spectrum_label(request.site, request.damping, request.ductility)
                                 : spectrum_label(request.site, request.damping);
  table.rows.assign(spectrum.rows.begin(), spectrum.rows.end());
  table.inelastic = request.inelastic;
  table.ductility = request.ductility;
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    table.rows[row].median = design_psv(spectrum, row, SpectrumCurve::Median);
    table.rows[row].sigma = design_psv(spectrum, row, SpectrumCurve::Sigma);
  }
  table.source = (request.site.empty() ? "" : "site " + request.site + ", ") + "damping " + shortest(request.damping) +
                 (request.inelastic ? ", ductility " + shortest(request.ductility) : "");
  for (std::size_t row = 1; row <= table.rows.size(); ++row) table.lines.push_back(static_cast<int>(row));
  return table;
}

std::string plot_title(const std::vector<SpectrumTable>& tables, const PlotOptions& options) {
  if (!options.title.empty()) return options.title;
  const bool inelastic = std::any_of(tables.begin(), tables.end(), [](const SpectrumTable& t) { return t.inelastic; });
  return inelastic ? "Inelastic design spectrum" : "Elastic design spectrum";
}

std::string spectrum_svg(const std::vector<SpectrumTable>& tables, const PlotOptions& options) {
  const std::string title = plot_title(tables, options);
  const Frame f = frame_for(tables, options);
  const bool shared = ground_shared(tables);
  std::string body = "<g clip-path=\"url(#plot-area)\">\n";
  if (options.form == PlotForm::Tripartite) body += tripartite_diagonals(f.x, f.y, options.units);
  if (options.form == PlotForm::Adrs) body += period_lines(f, options.units);
  body += "</g>\n" + axes_and_titles(f, form_axes(options)) + curves(f, tables, options, shared);
  const PlacedLegend legend = place_legend(legend_entries(tables, options, shared), f.area, kCanvasWidth,
                                           f.area.top + f.area.height + kBottomMargin);
  const std::string width = svg_number(legend.canvas_width, 0), height = svg_number(legend.canvas_height, 0);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"13\">\n";
  svg += "<title>" + xml_text(title) + "</title>\n";
  svg += "<defs><clipPath id=\"plot-area\">" +
         svg_rect(f.area.left, f.area.top, f.area.width, f.area.height, "") + "</clipPath></defs>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += svg_text(legend.canvas_width / 2, 36, title,
                  " text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\"");
  return svg + body + legend.svg + "</svg>\n";
}

std::vector<std::string> skipped_value_warnings(const SpectrumTable& table, const PlotOptions& options) {
  const bool log = log_x(options);
  std::vector<std::string> warnings;
  const auto warn = [&](const char* column, int count, int first) {
    if (count == 0) return;
    // A spectrum of a csv is named by the file and the line of the row.
    const std::size_t row = static_cast<std::size_t>(first);
    const std::string where = table.source.empty() ? printable(table.name) + ":" + std::to_string(row)
                                                   : printable(table.source) + ":" + std::to_string(table.lines.at(row - 1));
    const std::string values = log ? std::string("a positive number from ") + kDrawableRange : "a finite number";
    warnings.push_back(where + ": skipping " + std::to_string(count) + " " + column + (count == 1 ? " value" : " values") +
                       " that cannot be drawn (not " + values + ", or on a row whose period is not)");
  };
  int count = 0, first = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    if (!period_drawable(options, table.rows[i].period) && count++ == 0) first = static_cast<int>(i) + 1;
  }
  warn("period", count, first);
  for (const CurveKind& kind : kKinds) {
    if (!(options.curves.*kind.chosen)) continue;
    count = 0;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
      const SpectrumRow& r = table.rows[i];
      if (!point_drawable(options, r.period, r.*kind.value) && count++ == 0) first = static_cast<int>(i) + 1;
    }
    warn(kind.value == &SpectrumRow::sigma ? "one-sigma" : kind.key, count, first);
  }
  return warnings;
}

}  // namespace quor
