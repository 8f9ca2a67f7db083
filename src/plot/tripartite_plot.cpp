// The tripartite plot: period and pseudo-velocity on logarithmic axes with
// the same length per decade, so that lines of constant displacement
// (PSV = 2π·D/T) and of constant pseudo-acceleration (PSV = A·T/2π) run at
// 45 degrees, as on standard tripartite paper.
#include "plot/tripartite_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/xml_text.h"
#include "plot/plot_axes.h"

namespace {

// Layout in SVG user units.
constexpr double kCanvasWidth = 1040, kCanvasHeight = 820;
constexpr double kAreaLeft = 90, kAreaTop = 70, kAreaMaxWidth = 680, kAreaMaxHeight = 680;
constexpr double kLegendLeft = 800;

const char* const kFileColours[] = {"#1f4e9c", "#c0392b", "#2e7d32", "#8e44ad", "#d35400", "#00838f"};
const char* const kMajorGrid = "#8c8c8c";
const char* const kMinorGrid = "#d9d9d9";
const char* const kDiagonalMajor = "#a8a8a8";
const char* const kDiagonalMinor = "#e6e6e6";

struct CurveStyle {
  const char* key;
  const char* label;
  double SpectrumRow::*value;
  const char* dash;
  double width;
};
const CurveStyle kCurves[] = {
    {"ground", "ground motion", &SpectrumRow::ground, "7 4", 1.6},
    {"median", "median", &SpectrumRow::median, "", 2.4},
    {"sigma", "one sigma", &SpectrumRow::sigma, "2 3", 2.0},
};

std::string number(double value, int decimals = 2) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// A round grid value as people write it: 0.01, 2, 500, 1e+06.
std::string round_value(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

// Whole decades of log10 period (u) and log10 pseudo-velocity (v), and the
// plot area they fill at equal length per decade.
struct Frame {
  int u_low = -2, u_high = 2, v_low = -1, v_high = 2;
  double scale = 1;  // units per decade
  double left = kAreaLeft, top = kAreaTop, width = 0, height = 0;
  double x(double u) const { return left + (u - u_low) * scale; }
  double y(double v) const { return top + (v_high - v) * scale; }
};

void widen(double value, double& low, double& high) {
  if (!drawable_on_log_axes(value)) return;
  low = std::min(low, std::log10(value));
  high = std::max(high, std::log10(value));
}

Frame frame_for(const std::vector<SpectrumTable>& tables) {
  double u_low = HUGE_VAL, u_high = -HUGE_VAL, v_low = HUGE_VAL, v_high = -HUGE_VAL;
  for (const SpectrumTable& table : tables) {
    for (const SpectrumRow& row : table.rows) {
      if (!drawable_on_log_axes(row.period)) continue;
      widen(row.period, u_low, u_high);
      for (double psv : {row.ground, row.median, row.sigma}) widen(psv, v_low, v_high);
    }
  }
  Frame f;
  if (u_low <= u_high) f.u_low = static_cast<int>(std::floor(u_low)), f.u_high = static_cast<int>(std::ceil(u_high));
  if (v_low <= v_high) f.v_low = static_cast<int>(std::floor(v_low)), f.v_high = static_cast<int>(std::ceil(v_high));
  if (f.u_high == f.u_low) ++f.u_high;
  if (f.v_high == f.v_low) ++f.v_high;
  f.scale = std::min(kAreaMaxWidth / (f.u_high - f.u_low), kAreaMaxHeight / (f.v_high - f.v_low));
  f.width = f.scale * (f.u_high - f.u_low);
  f.height = f.scale * (f.v_high - f.v_low);
  return f;
}

std::string line(double x1, double y1, double x2, double y2, const char* colour, double width,
                 const std::string& attributes = "") {
  return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
         "\" stroke=\"" + colour + "\" stroke-width=\"" + number(width, 1) + "\"" + attributes + "/>\n";
}

std::string svg_text(double x, double y, const std::string& content, const std::string& attributes) {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\"" + attributes + ">" + xml_text(content) + "</text>\n";
}

// Grid lines at 1 to 9 times each power of ten, the decades darker and
// labelled; `vertical` draws the period grid.
std::string axis_grid(const Frame& f, bool vertical) {
  std::string svg;
  const int low = vertical ? f.u_low : f.v_low, high = vertical ? f.u_high : f.v_high;
  for (int decade = low; decade <= high; ++decade) {
    for (int m = 1; m <= 9 && !(decade == high && m > 1); ++m) {
      const double value = m * std::pow(10.0, decade);
      const double at = vertical ? f.x(std::log10(value)) : f.y(std::log10(value));
      const bool major = m == 1;
      const std::string data = std::string(" class=\"") + (vertical ? "period-grid" : "velocity-grid") +
                               "\" data-value=\"" + round_value(value) + "\"";
      svg += vertical ? line(at, f.top, at, f.top + f.height, major ? kMajorGrid : kMinorGrid, major ? 1 : 0.6, data)
                      : line(f.left, at, f.left + f.width, at, major ? kMajorGrid : kMinorGrid, major ? 1 : 0.6, data);
      if (!major) continue;
      svg += vertical ? svg_text(at, f.top + f.height + 20, round_value(value), " text-anchor=\"middle\"")
                      : svg_text(f.left - 8, at + 4, round_value(value), " text-anchor=\"end\"");
    }
  }
  return svg;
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

std::string diagonal_family(const Frame& f, const Diagonals& d) {
  const double log_two_pi = std::log10(kTwoPi);
  // log10 of the labelled value is offset ∓ log10 2π − log10 to_internal;
  // a line crosses the area when its offset lies within these bounds.
  const double offset_low = d.slope < 0 ? f.u_low + f.v_low : f.v_low - f.u_high;
  const double offset_high = d.slope < 0 ? f.u_high + f.v_high : f.v_high - f.u_low;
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
      double u1 = f.u_low, u2 = f.u_high;
      if (d.slope < 0) {
        u1 = std::max(u1, offset - f.v_high);
        u2 = std::min(u2, offset - f.v_low);
      } else {
        u1 = std::max(u1, f.v_low - offset);
        u2 = std::min(u2, f.v_high - offset);
      }
      if (u2 - u1 < 1e-9) continue;
      const bool major = m == 1;
      const double v1 = offset + d.slope * u1, v2 = offset + d.slope * u2;
      svg += line(f.x(u1), f.y(v1), f.x(u2), f.y(v2), major ? kDiagonalMajor : kDiagonalMinor, major ? 0.9 : 0.5,
                  std::string(" class=\"") + d.kind + "-grid\" data-value=\"" + round_value(labelled) + "\"");
      if (!major || u2 - u1 < 0.35) continue;
      // Along the line, a little inside the area: displacement labels
      // where their line enters at the top or left, acceleration labels
      // where theirs leaves at the top or right, so that the two families
      // are labelled on different edges.
      const double u = d.slope < 0 ? u1 + 0.12 : u2 - 0.42, v = offset + d.slope * u;
      const double angle = d.slope < 0 ? 45 : -45;
      svg += svg_text(f.x(u), f.y(v) - 3, round_value(labelled) + " " + d.unit,
                  " font-size=\"11\" fill=\"#6b6b6b\" transform=\"rotate(" + number(angle, 0) + " " + number(f.x(u)) +
                      " " + number(f.y(v)) + ")\"");
    }
  }
  return svg;
}

std::string dash_attribute(const CurveStyle& style) {
  return *style.dash ? std::string(" stroke-dasharray=\"") + style.dash + "\"" : "";
}

// The colours repeat after the sixth file.
const char* file_colour(std::size_t file) {
  return kFileColours[file % (sizeof kFileColours / sizeof kFileColours[0])];
}

// One path per curve; a value that cannot be drawn breaks the line.
std::string curve_path(const Frame& f, const SpectrumTable& table, const CurveStyle& style, const char* colour) {
  std::string d;
  bool pen_down = false;
  for (const SpectrumRow& row : table.rows) {
    const double psv = row.*style.value;
    if (!drawable_on_log_axes(row.period) || !drawable_on_log_axes(psv)) {
      pen_down = false;
      continue;
    }
    d += (pen_down ? " L " : (d.empty() ? "M " : " M ")) + number(f.x(std::log10(row.period)), 3) + " " +
         number(f.y(std::log10(psv)), 3);
    pen_down = true;
  }
  return "<path class=\"curve\" data-file=\"" + xml_text(table.name) + "\" data-curve=\"" + style.key + "\" d=\"" + d +
         "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + number(style.width, 1) + "\"" +
         dash_attribute(style) + " stroke-linejoin=\"round\" clip-path=\"url(#plot-area)\"/>\n";
}

std::string legend(const std::vector<SpectrumTable>& tables) {
  std::string svg = "<g class=\"legend\" font-size=\"13\">\n";
  double y = kAreaTop + 10;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const char* colour = file_colour(i);
    svg += svg_text(kLegendLeft, y, tables[i].name, " font-weight=\"bold\"");
    y += 20;
    for (const CurveStyle& style : kCurves) {
      svg += line(kLegendLeft, y - 4, kLegendLeft + 40, y - 4, colour, style.width, dash_attribute(style));
      svg += svg_text(kLegendLeft + 50, y, style.label, "");
      y += 18;
    }
    y += 12;
  }
  return svg + "</g>\n";
}

Diagonals displacement_lines(UnitSystem units) {
  if (units == UnitSystem::English) return {"displacement", -1, 1, "in"};
  return {"displacement", -1, 1 / kMillimetresPerMetre, "mm"};
}

Diagonals acceleration_lines(UnitSystem units) {
  if (units == UnitSystem::English) return {"acceleration", 1, kInchesPerSecondSquaredPerG, "g"};
  return {"acceleration", 1, 1, "m/sec\u00b2"};
}

}  // namespace

std::string tripartite_svg(const std::vector<SpectrumTable>& tables, const PlotOptions& options) {
  const Frame f = frame_for(tables);
  const bool english = options.units == UnitSystem::English;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(kCanvasWidth, 0) + "\" height=\"" +
         number(kCanvasHeight, 0) + "\" viewBox=\"0 0 " + number(kCanvasWidth, 0) + " " + number(kCanvasHeight, 0) +
         "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"13\">\n";
  svg += "<title>" + xml_text(options.title) + "</title>\n";
  svg += "<defs><clipPath id=\"plot-area\"><rect x=\"" + number(f.left) + "\" y=\"" + number(f.top) + "\" width=\"" +
         number(f.width) + "\" height=\"" + number(f.height) + "\"/></clipPath></defs>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += svg_text(kCanvasWidth / 2, 36, options.title, " text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\"");
  svg += "<g clip-path=\"url(#plot-area)\">\n" + diagonal_family(f, displacement_lines(options.units)) +
         diagonal_family(f, acceleration_lines(options.units)) + "</g>\n";
  svg += axis_grid(f, true) + axis_grid(f, false);
  svg += "<rect x=\"" + number(f.left) + "\" y=\"" + number(f.top) + "\" width=\"" + number(f.width) +
         "\" height=\"" + number(f.height) + "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"/>\n";
  svg += svg_text(f.left + f.width / 2, f.top + f.height + 44, "Period (sec)",
                  " text-anchor=\"middle\" font-size=\"15\"");
  const double mid = f.top + f.height / 2;
  svg += svg_text(30, mid, std::string("Pseudo-velocity (") + (english ? "in/sec" : "m/sec") + ")",
              " text-anchor=\"middle\" font-size=\"15\" transform=\"rotate(-90 30 " + number(mid) + ")\"");
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const char* colour = file_colour(i);
    for (const CurveStyle& style : kCurves) svg += curve_path(f, tables[i], style, colour);
  }
  svg += legend(tables);
  const std::string notes[] = {"Diagonal lines:", std::string("displacement in ") + (english ? "inches" : "mm"),
                               english ? "pseudo-acceleration in g" : "pseudo-acceleration in m/sec\u00b2",
                               english ? "(1 g = " + round_value(kInchesPerSecondSquaredPerG) + " in/sec\u00b2)" : ""};
  double y = f.top + f.height - 54;
  for (const std::string& note : notes) {
    svg += svg_text(kLegendLeft, y, note, " font-size=\"12\" fill=\"#555555\"");
    y += 16;
  }
  return svg + "</svg>\n";
}
