// Every form draws the same curves from the same tables: each curve it
// knows is found in a table by name and drawn in its own style, a point
// for each period (plot/plot_frame.h).
#include "plot/spectrum_plot.h"

#include <algorithm>
#include <iterator>
#include <iterator>
#include <optional>
#include <tuple>

#include "core/printable.h"
#include "core/shortest_number.h"
#include "core/xml_text.h"
#include "plot/adrs_extras.h"
#include "plot/plot_axes.h"
#include "plot/plot_frame.h"
#include "plot/plot_legend.h"
#include "plot/svg_elements.h"
#include "plot/tripartite_plot.h"

namespace quor {

namespace {

// Layout in SVG user units.
constexpr double kCanvasWidth = 1040;
constexpr double kBottomMargin = 70;
// The title's lines, the plot moved down by each line past the first.
constexpr double kTitleSize = 20, kTitleBaseline = 36, kTitleLineHeight = 24, kTitleMargin = 20;
// The subtitle's lines under the title's, the plot moved down by each.
constexpr double kSubtitleSize = 15, kSubtitleLineHeight = 20;

// The canvas's width: the figure's own, or narrower for a narrow screen.
double canvas_width(const PlotOptions& o) {
  return o.narrow_width > 0 ? std::min(o.narrow_width, kCanvasWidth) : kCanvasWidth;
}

// How each curve a table may hold is drawn, found by its name; the order
// is the order of drawing and of the legend.
struct DrawnCurve {
  const char* name;
  const char* label;    // in the legend
  const char* warning;  // what the warnings call its values
  const char* dash;
  double width;
  // Past twelve spectra an amplified curve takes its spectrum's dash
  // pattern at this width; 0 for a curve that keeps its own.
  double patterned_width;
};
const DrawnCurve kKinds[] = {
    {kGroundCurve, "ground motion", "ground", "7 4", 1.6, 0},
    {kElasticCurve, "elastic median (\u03bc = 1)", "elastic", "14 4", 1.4, 0},
    {kMedianCurve, "median", "median", "", 2.4, 2.4},
    {kSigmaCurve, "one sigma", "one-sigma", "2 3", 2.0, 1.2},
};

const DrawnCurve& drawn_curve(std::string_view name) {
  return *std::find_if(std::begin(kKinds), std::end(kKinds), [&](const DrawnCurve& kind) { return kind.name == name; });
}

bool any_inelastic(const std::vector<SpectrumTable>& tables) {
  return std::any_of(tables.begin(), tables.end(), [](const SpectrumTable& t) { return t.inelastic; });
}

bool chosen(const PlotOptions& o, const DrawnCurve& kind) { return curve_chosen(o.curves, kind.name); }
bool is_ground(const DrawnCurve& kind) { return kind.name == std::string_view(kGroundCurve); }
bool is_elastic(const DrawnCurve& kind) { return kind.name == std::string_view(kElasticCurve); }

// Twelve colours told apart with any of the common colour vision
// deficiencies (P. Tol's qualitative and vibrant schemes), each at least
// 3:1 in contrast against the white page (the thin lines of a figure are
// graphics, for which WCAG asks that much), ordered so that the first few
// differ most.
const char* const kPalette[] = {"#332288", "#cc6677", "#117733", "#997700", "#0077bb", "#882255",
                                "#009988", "#999933", "#aa4499", "#661100", "#6699cc", "#aa4466"};
constexpr std::size_t kColours = sizeof kPalette / sizeof kPalette[0];
const char* const kPatterns[] = {"", "12 3 2 3", "12 3 2 3 2 3", "18 5", "5 2 1 2"};
constexpr std::size_t kPatternCount = sizeof kPatterns / sizeof kPatterns[0];
// Line widths, as factors on each curve's own, that tell a dimension apart
// when the dash already tells the curves apart.
const double kWidthFactors[] = {1, 0.5, 1.6};
constexpr std::size_t kWidthCount = sizeof kWidthFactors / sizeof kWidthFactors[0];
const char* const kSharedGround = "#222222";
// Used for legend lines that explain a kind of curve and belong to no one spectrum.
const char* const kKeyColour = "#444444";

// How one spectrum's curves are told from the others': a colour, and a
// variant of dash pattern (its curves drawn in it) or of line width.
struct SpectrumLook {
  std::size_t colour = 0, variant = 0;
  bool by_width = false;
};

CurveStyle spectrum_style(const SpectrumLook& look, const DrawnCurve& kind) {
  const char* colour = kPalette[look.colour % kColours];
  if (look.by_width) return {colour, kind.dash, kind.width * kWidthFactors[look.variant % kWidthCount]};
  const std::size_t pattern = look.variant % kPatternCount;
  if (pattern == 0 || kind.patterned_width == 0) return {colour, kind.dash, kind.width};
  return {colour, kPatterns[pattern], kind.patterned_width};
}

// The ordinal of each table's value of one dimension, in order of first
// appearance.
template <typename Value>
std::vector<std::size_t> ordinals(const std::vector<SpectrumTable>& tables, Value value) {
  std::vector<decltype(value(tables.front()))> seen;
  std::vector<std::size_t> at;
  for (const SpectrumTable& t : tables) {
    const auto v = value(t);
    const auto found = std::find(seen.begin(), seen.end(), v);
    at.push_back(static_cast<std::size_t>(found - seen.begin()));
    if (found == seen.end()) seen.push_back(v);
  }
  return at;
}

std::size_t distinct(const std::vector<std::size_t>& ordinals) {
  return ordinals.empty() ? 0 : *std::max_element(ordinals.begin(), ordinals.end()) + 1;
}

// Spectra described by site, damping ratio and ductility: the colour
// follows the outermost of them that varies, and a second one the dash
// pattern, or the line width when the dash already tells the curves
// apart, so that a legend of sites × ductilities reads as a table.
// Spectra that say nothing of themselves, that vary in all three, or in
// more values than there are colours and variants, take a colour each in
// turn, and past twelve the colours again with another dash pattern.
std::vector<SpectrumLook> spectrum_looks(const std::vector<SpectrumTable>& tables, const PlotOptions& o) {
  std::vector<SpectrumLook> looks(tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) looks[i] = {i % kColours, i / kColours, false};
  if (tables.empty() || !std::all_of(tables.begin(), tables.end(), [](const SpectrumTable& t) { return t.described; })) {
    return looks;
  }
  const std::vector<std::vector<std::size_t>> dimensions = {
      ordinals(tables, [](const SpectrumTable& t) { return t.site; }),
      ordinals(tables, [](const SpectrumTable& t) { return t.damping; }),
      ordinals(tables, [](const SpectrumTable& t) { return t.ductility; })};
  std::vector<std::vector<std::size_t>> varying;
  std::copy_if(dimensions.begin(), dimensions.end(), std::back_inserter(varying),
               [](const std::vector<std::size_t>& dimension) { return distinct(dimension) > 1; });
  const bool by_width = o.curves.names.size() > 1;
  const std::size_t variants = by_width ? kWidthCount : kPatternCount;
  if (varying.empty() || varying.size() > 2 || distinct(varying.front()) > kColours ||
      (varying.size() == 2 && distinct(varying.back()) > variants)) {
    return looks;
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    looks[i] = {varying.front()[i], varying.size() == 2 ? varying.back()[i] : 0, by_width};
  }
  return looks;
}

// The ground motion is drawn once when more than one table has it and all
// have the same periods and ground values.
bool ground_shared(const std::vector<SpectrumTable>& tables) {
  if (tables.size() < 2) return false;
  const SpectrumTable& first = tables.front();
  const TableCurve* ground = find_table_curve(first, kGroundCurve);
  return ground != nullptr && std::all_of(tables.begin() + 1, tables.end(), [&](const SpectrumTable& t) {
           const TableCurve* other = find_table_curve(t, kGroundCurve);
           return other != nullptr && t.periods == first.periods && other->psv == ground->psv;
         });
}

// The axes around the points each form shows: with the horizontal range
// fixed, the vertical one around the points within it.
Frame frame_for(const std::vector<SpectrumTable>& tables, const PlotOptions& o) {
  const std::optional<AxisRange> x_range = fixed_horizontal_range(o, displacement_corner(tables, o.units));
  Extent ex, ey;
  const auto add = [&](double x, double y) {
    if (x_range && !in_range(*x_range, log_x(o), x)) return;
    ex.add(x);
    ey.add(y);
  };
  for (const SpectrumTable& table : tables) {
    const TableCurve* median = find_table_curve(table, kMedianCurve);
    for (std::size_t i = 0; i < table.periods.size(); ++i) {
      const double period = table.periods[i];
      if (!period_shown(o, period)) continue;
      for (const DrawnCurve& kind : kKinds) {
        const TableCurve* curve = find_table_curve(table, kind.name);
        if (!chosen(o, kind) || curve == nullptr || !point_drawable(o, period, curve->psv[i])) continue;
        const auto [x, y] = point_of(o, period, curve->psv[i]);
        add(x, y);
      }
      if (draws_peak(o, table) && peak_drawable(o, table, period, median->psv[i])) {
        const auto [x, y] = peak_point(o, table, period, median->psv[i]);
        add(x, y);
      }
    }
  }
  return form_frame(o, x_range, ex, ey);
}

std::string curve_path(const Frame& f, const PlotOptions& o, const SpectrumTable& table, const TableCurve& curve,
                       const CurveStyle& style, const std::string& data, std::vector<Polyline>& drawn) {
  const auto point = [&](std::size_t row, double& x, double& y) {
    if (!period_shown(o, table.periods[row]) || !point_drawable(o, table.periods[row], curve.psv[row])) return false;
    std::tie(x, y) = point_of(o, table.periods[row], curve.psv[row]);
    return true;
  };
  return curve_element(f, table, point, curve.name.c_str(), style, data, drawn);
}

// Each inelastic spectrum's elastic median, once for the spectra that share
// it (the ductilities of one site and damping ratio): in their colour when
// they have one, else in the common curves' grey.
std::string elastic_references(const Frame& f, const std::vector<SpectrumTable>& tables, const PlotOptions& o,
                               const std::vector<SpectrumLook>& looks, std::vector<Polyline>& drawn) {
  const DrawnCurve& kind = drawn_curve(kElasticCurve);
  const auto same = [&](std::size_t a, std::size_t b) {
    const TableCurve* other = find_table_curve(tables[b], kElasticCurve);
    return other != nullptr && tables[a].periods == tables[b].periods &&
           other->psv == find_table_curve(tables[a], kElasticCurve)->psv;
  };
  std::string svg;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const TableCurve* curve = find_table_curve(tables[i], kElasticCurve);
    if (curve == nullptr) continue;
    bool first = true, one_colour = true;
    for (std::size_t j = 0; j < tables.size(); ++j) {
      if (j == i || !same(i, j)) continue;
      if (j < i) first = false;
      if (looks[j].colour != looks[i].colour) one_colour = false;
    }
    if (!first) continue;
    const CurveStyle style{one_colour ? spectrum_style(looks[i], kind).colour : kSharedGround, kind.dash, kind.width};
    const std::string data = " data-spectrum=\"" + std::to_string(i) + "\" data-file=\"" + xml_text(tables[i].name) + "\"";
    svg += curve_path(f, o, tables[i], *curve, style, data, drawn);
  }
  return svg;
}

std::string curves(const Frame& f, const std::vector<SpectrumTable>& tables, const PlotOptions& o, bool shared,
                   const std::vector<SpectrumLook>& looks, std::vector<Polyline>& drawn) {
  std::string svg;
  const DrawnCurve& ground = drawn_curve(kGroundCurve);
  if (shared && chosen(o, ground)) {
    svg += curve_path(f, o, tables.front(), *find_table_curve(tables.front(), kGroundCurve),
                      {kSharedGround, ground.dash, ground.width}, " data-spectrum=\"all\" data-file=\"\"", drawn);
  }
  if (chosen(o, drawn_curve(kElasticCurve))) svg += elastic_references(f, tables, o, looks, drawn);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string data = " data-spectrum=\"" + std::to_string(i) + "\" data-file=\"" + xml_text(tables[i].name) + "\"";
    for (const DrawnCurve& kind : kKinds) {
      const TableCurve* curve = find_table_curve(tables[i], kind.name);
      if (!chosen(o, kind) || curve == nullptr || (shared && is_ground(kind)) || is_elastic(kind)) continue;
      svg += curve_path(f, o, tables[i], *curve, spectrum_style(looks[i], kind), data, drawn);
    }
    if (draws_peak(o, tables[i])) {
      svg += peak_path(f, o, tables[i], spectrum_style(looks[i], drawn_curve(kMedianCurve)).colour, data, drawn);
    }
  }
  return svg;
}

// The curve a spectrum's legend swatch shows: its median when drawn, else
// the first other curve of its own; null when it has none of its own.
const DrawnCurve* swatch_kind(const PlotOptions& o, bool shared) {
  static const char* const kOrder[] = {kMedianCurve, kSigmaCurve, kGroundCurve};
  for (const char* name : kOrder) {
    const DrawnCurve& kind = drawn_curve(name);
    if (chosen(o, kind) && !(shared && is_ground(kind))) return &kind;
  }
  return nullptr;
}

std::vector<LegendEntry> legend_entries(const std::vector<SpectrumTable>& tables, const PlotOptions& o,
                                        bool shared, const std::vector<SpectrumLook>& looks) {
  std::vector<LegendEntry> entries;
  if (const DrawnCurve* kind = swatch_kind(o, shared)) {
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const CurveStyle style = spectrum_style(looks[i], *kind);
      entries.push_back({tables[i].name, "legend-spectrum", style.colour, style.dash, style.width});
    }
  }
  for (const DrawnCurve& kind : kKinds) {
    const bool held = std::any_of(tables.begin(), tables.end(),
                                  [&](const SpectrumTable& t) { return find_table_curve(t, kind.name) != nullptr; });
    // A kind no table holds (a record's spectrum has no ground motion) has no key.
    if (!chosen(o, kind) || !held) continue;
    const bool common = shared && is_ground(kind);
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

// The title's and the subtitle's faces.
struct TitleFont {
  double size;
  FontWeight weight;
};
constexpr TitleFont kTitleFont{kTitleSize, FontWeight::Bold}, kSubtitleFont{kSubtitleSize, FontWeight::Regular};

bool title_fits(const std::string& text, const TitleFont& font, double room) {
  return text_width(text, font.size, font.weight) <= room;
}

// The longest start of `word` that fits, one code point at least.
std::size_t fitting_start(const std::string& word, const TitleFont& font, double room) {
  std::size_t fits = 0;
  for (std::size_t at = 1; at <= word.size(); ++at) {
    const bool boundary = at == word.size() || (static_cast<unsigned char>(word[at]) & 0xC0) != 0x80;
    if (!boundary) continue;
    if (fits != 0 && !title_fits(word.substr(0, at), font, room)) break;
    fits = at;
  }
  return fits;
}

// The title in lines that each fit `room`, the narrowest canvas less its
// margins, broken at spaces, and within a word too long for a line of its
// own; a title that fits is one line as given, and an empty one no line.
std::vector<std::string> title_lines(const std::string& title, const TitleFont& font, double room) {
  if (title.empty()) return {};
  if (title_fits(title, font, room)) return {title};
  std::vector<std::string> lines;
  std::string line;
  std::size_t from = 0;
  while (from <= title.size()) {
    const std::size_t space = std::min(title.find(' ', from), title.size());
    const std::string word = title.substr(from, space - from);
    from = space + 1;
    std::string joined = line;
    joined += ' ';
    joined += word;
    if (line.empty() || !title_fits(joined, font, room)) {
      if (!line.empty()) lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    while (!title_fits(line, font, room)) {
      const std::size_t cut = fitting_start(line, font, room);
      lines.push_back(line.substr(0, cut));
      line.erase(0, cut);
    }
  }
  lines.push_back(line);
  return lines;
}

// The title's lines and then the subtitle's, centred on the canvas.
std::string heading(const std::vector<std::string>& title, const std::vector<std::string>& subtitle, double width) {
  std::string svg;
  double baseline = kTitleBaseline;
  for (const std::string& line : title) {
    svg += svg_text(width / 2, baseline, line,
                    " text-anchor=\"middle\" font-size=\"" + svg_number(kTitleSize, 0) + "\" font-weight=\"bold\"");
    baseline += kTitleLineHeight;
  }
  baseline += kSubtitleLineHeight - kTitleLineHeight;
  for (const std::string& line : subtitle) {
    svg += svg_text(width / 2, baseline, line,
                    " class=\"subtitle\" text-anchor=\"middle\" font-size=\"" + svg_number(kSubtitleSize, 0) +
                        "\" fill=\"#333333\"");
    baseline += kSubtitleLineHeight;
  }
  return svg;
}

}  // namespace

bool plot_curve_named(std::string_view name) {
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const DrawnCurve& kind) { return kind.name == name; });
}

std::string too_many_spectra(const std::string& count) {
  return count + " spectra to draw, and one plot shows at most " + std::to_string(kMostSpectraPerPlot);
}

SpectrumTable computed_spectrum_table(const Spectrum& spectrum) {
  const SpectrumRequest& request = spectrum.request;
  SpectrumTable table;
  table.name = request.inelastic ? inelastic_spectrum_label(request.site, request.damping, request.ductility)
                                 : spectrum_label(request.site, request.damping);
  table.inelastic = request.inelastic;
  table.ductility = request.ductility;
  table.periods = spectrum.periods;
  for (const char* name : {kGroundCurve, kMedianCurve, kSigmaCurve}) {
    table.curves.push_back({name, design_curve(spectrum, name)->psv});
  }
  if (request.inelastic) table.curves.push_back({kElasticCurve, find_curve(spectrum, kMedianCurve, CurveKind::Elastic)->psv});
  table.described = true;
  table.site = request.site;
  table.damping = request.damping;
  table.source = (request.site.empty() ? "" : "site " + request.site + ", ") + "damping " + shortest(request.damping) +
                 (request.inelastic ? ", ductility " + shortest(request.ductility) : "");
  for (std::size_t row = 1; row <= table.periods.size(); ++row) table.lines.push_back(static_cast<int>(row));
  return table;
}

std::string spectrum_svg(const std::vector<SpectrumTable>& tables, const PlotOptions& options) {
  const std::string title = plot_title(tables, options);
  const double canvas = canvas_width(options), title_room = canvas - 2 * kTitleMargin;
  const std::vector<std::string> lines = title_lines(title, kTitleFont, title_room);
  const std::vector<std::string> subtitle = title_lines(options.subtitle, kSubtitleFont, title_room);
  Frame f = frame_for(tables, options);
  const double below_title = static_cast<double>(lines.size() - 1) * kTitleLineHeight +
                             static_cast<double>(subtitle.size()) * kSubtitleLineHeight;
  f.area.top += below_title;
  f.y.from += below_title;
  f.y.to += below_title;
  const bool shared = ground_shared(tables);
  // The curves first, so that the diagonals' labels are placed clear of them.
  std::vector<Polyline> drawn;
  const std::vector<SpectrumLook> looks = spectrum_looks(tables, options);
  const std::string curve_paths = curves(f, tables, options, shared, looks, drawn);
  TripartiteGrid diagonals;
  if (options.form == PlotForm::Tripartite) diagonals = tripartite_diagonals(f.x, f.y, options.units, drawn);
  std::string body = "<g clip-path=\"url(#plot-area)\">\n" + diagonals.lines;
  if (options.form == PlotForm::Adrs) body += period_lines(f, options.units);
  body += "</g>\n" + axes_and_titles(f, options, any_inelastic(tables)) + diagonals.labels + curve_paths;
  const PlacedLegend legend = place_legend(legend_entries(tables, options, shared, looks), f.area, canvas,
                                           f.area.top + f.area.height + kBottomMargin, options.narrow_width > 0);
  const std::string width = svg_number(legend.canvas_width, 0), height = svg_number(legend.canvas_height, 0);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"13\">\n";
  svg += "<title>" + xml_text(options.subtitle.empty() ? title : title + " \u2013 " + options.subtitle) + "</title>\n";
  svg += "<defs><clipPath id=\"plot-area\">" +
         svg_rect(f.area.left, f.area.top, f.area.width, f.area.height, "") + "</clipPath></defs>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  return svg + heading(lines, subtitle, legend.canvas_width) + body + legend.svg + "</svg>\n";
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
  const std::vector<double>& periods = table.periods;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (!period_drawable(options, periods[i]) && count++ == 0) first = static_cast<int>(i) + 1;
  }
  warn("period", count, first);
  for (const DrawnCurve& kind : kKinds) {
    const TableCurve* curve = find_table_curve(table, kind.name);
    if (!chosen(options, kind) || curve == nullptr) continue;
    count = 0;
    for (std::size_t i = 0; i < periods.size(); ++i) {
      if (!point_drawable(options, periods[i], curve->psv[i]) && count++ == 0) first = static_cast<int>(i) + 1;
    }
    warn(kind.warning, count, first);
  }
  return warnings;
}

}  // namespace quor
