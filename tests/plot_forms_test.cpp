// quor-plot's forms, legend and image formats, run as a command on csv
// spectra computed here with the core's model. Expected values come from
// the formulas written out below, not from the plot library.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/design.h"
#include "core/spectrum_model.h"
#include "plot_svg.h"
#include "png_image.h"
#include "quor_process.h"
#ifdef QUOR_HAVE_EXPAT
#include "svg_check.h"
#endif

namespace quor {

namespace {

// Well-formed XML with finite coordinates, as a strict parser reads it.
void expect_well_formed(const std::string& svg) {
#ifdef QUOR_HAVE_EXPAT
  // An empty problem text means the strict reader found nothing to object to, so a failure here
  // prints what it did object to.
  EXPECT_EQ("", read_svg(svg).problem);
#else
  // With no Expat at hand only the closing tag is looked for. That catches a document cut short,
  // but not bad nesting, bad escapes or coordinates that are not finite.
  EXPECT_NE(std::string::npos, svg.find("</svg>"));
#endif
}

// acos(-1) is π, so this is 2π to double precision, worked out here so that the expected values
// share no constant with the programs they test.
const double kTwoPiHere = 2 * std::acos(-1.0);

// One ground motion and one damping ratio, which together make one spectrum of the csv. The
// damping is a ratio, 0.05 for 5 %. The site may be empty, and the spectrum's label is then the
// damping alone.
struct Motion {
  std::string site;
  double acceleration, velocity, displacement, damping;  // as typed: g or m/sec², in/sec or m/sec, in or mm
};

// Runs the core's model for one motion and gives a row for each period of the model's own list.
// csv_of writes these rows as the plot's input and expect_curve compares the drawing with them, so
// both must come from the same call with the same motion.
std::vector<SpectrumRow> model_rows(bool english, const Motion& m) {
  DesignInput input;
  input.units = english ? 1 : 2;
  // The model works in in/sec² for English units, so an acceleration in g is multiplied by 386; a
  // metric one is in m/sec² already.
  input.peak_accel = english ? m.acceleration * 386 : m.acceleration;
  input.peak_velocity = m.velocity;
  // Metric displacements are typed in mm while the model's velocity is in m/sec, so they become
  // metres here: 900 mm is 0.9.
  input.peak_displacement = english ? m.displacement : m.displacement / 1000;
  input.damping_ratio = m.damping;
  compute_crossover_periods(input);
  set_corner_periods(input.bounds);
  compute_amplification(input);
  std::vector<SpectrumRow> rows;
  for (double period : spectrum_periods()) rows.push_back(spectrum_row(input, period));
  return rows;
}

// Seventeen significant digits are enough for a double to read back as the same double, so the csv
// adds no rounding error to the comparison. The longest result, such as -1.7976931348623157e+308,
// has 24 characters and fits the buffer.
std::string number(double v) {
  char text[40];
  (void)std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The csv quor-spectrum writes; only the pseudo-velocities are read back,
// the other columns are there as they would be.
std::string csv_of(bool english, const std::vector<Motion>& motions) {
  // The unit is part of the column's name, and it is how the plot tells metric values from English
  // ones. A header whose units differ from those of --units is refused.
  const std::string psv = english ? "_psv_in_sec" : "_psv_m_sec", psa = english ? "_psa_g" : "_psa_m_sec2",
                    sd = english ? "_sd_in" : "_sd_mm";
  std::string csv = "site,damping,period_sec";
  // Nine value columns in three groups: the pseudo-velocities of ground, median and sigma first,
  // then the same three curves for acceleration and for displacement. The rows below must keep
  // this order.
  for (const std::string& unit : {psv, psa, sd}) {
    for (const char* curve : {"ground", "median", "sigma"}) csv += std::string(",") + curve + unit;
  }
  csv += "\n";
  for (const Motion& m : motions) {
    for (const SpectrumRow& r : model_rows(english, m)) {
      csv += m.site + "," + number(m.damping) + "," + number(r.period);
      for (double v : {r.ground, r.median, r.sigma}) csv += "," + number(v);
      // Fills the acceleration and displacement columns, so that every row has the header's 12
      // fields. Zeros serve here because a plot that read these columns would draw its curves at
      // zero and fail the comparison.
      for (int i = 0; i < 6; ++i) csv += ",0";
      csv += "\n";
    }
  }
  return csv;
}

// Runs quor-plot in the test's own directory, so file names in the arguments are relative to it.
// The program's name is put in front here, and callers give the options and files only. The input
// text matters to calls that name "-" as the file.
ProcessResult plot(const TempDir& dir, std::vector<std::string> arguments, const std::string& input = "",
                   bool recorded = true) {
  arguments.insert(arguments.begin(), QUOR_PLOT_BINARY);
  return run_program(dir.path, arguments, input, recorded);
}

// Joins the strokes of a path into one list. A curve broken by skipped values still yields every
// point it draws, in order, so the size of the list is the number of values drawn.
std::vector<std::pair<double, double>> points_of(const std::string& svg, std::size_t path_at) {
  std::vector<std::pair<double, double>> points;
  for (const auto& stroke : path_points(attribute(svg, path_at, "d"))) points.insert(points.end(), stroke.begin(), stroke.end());
  return points;
}

// Finds a curve by its spectrum's label and its kind, since neither alone is unique. The label is
// the legend's text, such as "A1, ζ = 5 %", and is empty for a ground curve that several spectra
// share. The result is npos when there is no such curve.
std::size_t curve_at(const std::string& svg, const std::string& label, const std::string& curve) {
  for (std::size_t at : elements(svg, "path", "curve")) {
    if (attribute(svg, at, "data-file") == label && attribute(svg, at, "data-curve") == curve) return at;
  }
  return std::string::npos;
}

// What each form draws for a row: the formulas of the plot's definition.
using Conversion = std::pair<double, double> (*)(bool english, double period, double psv);
// Pseudo-acceleration is 2π/T times the pseudo-velocity, in g for English units. At 1 s, 48 in/sec
// gives 301.6 in/sec², which is 0.781 g.
double sa(bool english, double t, double psv) { return kTwoPiHere * psv / t / (english ? 386 : 1); }
double sd(bool english, double t, double psv) { return psv * t / kTwoPiHere * (english ? 1 : 1000); }

// One way of calling the plot and how to read the result back. The two class names select the grid
// lines that define each axis, and the conversion gives the point that a period and a
// pseudo-velocity should be drawn at.
struct FormCase {
  const char* what;
  std::vector<std::string> arguments;
  bool english;
  const char* x_class;
  const char* y_class;
  // Whether the axes are logarithmic, which is not the same as --log being among the arguments:
  // the tripartite form has such axes without it.
  bool log;
  Conversion point;
  // The ADRS form draws the periods up to 4 s, past which its curves fold
  // back; the others draw every row, clipped to their axes.
  double longest_period = HUGE_VAL;
};

// The units in the arguments must agree with the english flag, because the flag also chooses the
// units of the csv and the plot refuses a csv in the other ones. English is the default and needs
// no option.
const FormCase kForms[] = {
    {"tripartite", {}, true, "period-grid", "velocity-grid", true,
     [](bool, double t, double psv) { return std::pair{t, psv}; }},
    {"acceleration", {"--form", "acceleration"}, true, "period-grid", "pseudo-acceleration-grid", false,
     [](bool e, double t, double psv) { return std::pair{t, sa(e, t, psv)}; }},
    {"acceleration, log, metric", {"--form=acceleration", "--log", "--units", "metric"}, false, "period-grid",
     "pseudo-acceleration-grid", true, [](bool e, double t, double psv) { return std::pair{t, sa(e, t, psv)}; }},
    {"displacement", {"--form", "displacement"}, true, "period-grid", "deformation-grid", false,
     [](bool e, double t, double psv) { return std::pair{t, sd(e, t, psv)}; }},
    {"displacement, log, metric", {"--form", "displacement", "--log", "--units=metric"}, false, "period-grid",
     "deformation-grid", true, [](bool e, double t, double psv) { return std::pair{t, sd(e, t, psv)}; }},
    {"adrs", {"--form", "adrs"}, true, "deformation-grid", "pseudo-acceleration-grid", false,
     [](bool e, double t, double psv) { return std::pair{sd(e, t, psv), sa(e, t, psv)}; }, 4},
    {"adrs, metric", {"--form", "adrs", "--units", "metric"}, false, "deformation-grid", "pseudo-acceleration-grid",
     false, [](bool e, double t, double psv) { return std::pair{sd(e, t, psv), sa(e, t, psv)}; }, 4},
};

// The coordinates are written to a thousandth of a unit: a point maps back
// to within that much on its axis.
void expect_near_on_axis(const GridAxis& axis, double expected, double position, const std::string& what) {
  // Goes from the drawing back to the data, so the test needs to know neither the margins nor the
  // scale. The tolerance takes the absolute value of the scale because it is negative on the y
  // axis. With 100 units a decade, an expected 50 may be off by 0.0025 × 50 / 100 = 0.00125; the
  // factor 2.5 is ln 10 = 2.303 rounded up.
  const double value = axis.value_at(position);
  // log10 moves by 1/per_unit a unit, the value by ln 10 times that.
  const double tolerance = (axis.log ? 2.5e-3 * expected : 1e-3) / std::fabs(axis.per_unit);
  EXPECT_NEAR(expected, value, tolerance) << what;
}

// Checks one curve point by point against the model's rows. The rows are taken by value because
// those past the form's longest period are dropped here, and the pointer to member says which of
// the row's curves is meant. A failed ASSERT leaves this function only, and the caller goes on
// with its next curve.
void expect_curve(const std::string& svg, const FormCase& form, const std::string& label, const char* curve,
                  std::vector<SpectrumRow> rows, double SpectrumRow::*column) {
  SCOPED_TRACE(label + " " + curve);
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](const SpectrumRow& row) { return row.period > form.longest_period; }),
             rows.end());
  const GridAxis x = grid_axis(svg, form.x_class, "x1", form.log && form.x_class == std::string("period-grid"));
  const GridAxis y = grid_axis(svg, form.y_class, "y1", form.log);
  ASSERT_GT(x.per_unit, 0);
  // SVG's y coordinate grows downwards, so a value axis that rises up the page has a negative
  // scale.
  ASSERT_LT(y.per_unit, 0);
  const std::size_t at = curve_at(svg, label, curve);
  ASSERT_NE(std::string::npos, at);
  const auto points = points_of(svg, at);
  // Every remaining row must have its point, as the loop pairs the two lists by index. It also
  // keeps the loop from reading past the shorter one.
  ASSERT_EQ(rows.size(), points.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto [ex, ey] = form.point(form.english, rows[i].period, rows[i].*column);
    expect_near_on_axis(x, ex, points[i].first, "row " + std::to_string(i) + " x");
    expect_near_on_axis(y, ey, points[i].second, "row " + std::to_string(i) + " y");
  }
}

TEST(QuorPlotForms, EveryCurvePointMapsBackThroughTheAxes) {
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(form.what);
    TempDir dir;
    std::vector<Motion> motions;
    // The damping ratios differ while the ground motion stays the same, which is what lets the
    // plot share one ground curve among the three spectra.
    for (double z : {0.02, 0.05, 0.1}) {
      motions.push_back(form.english ? Motion{"A1", 1, 48, 36, z} : Motion{"A1", 2, 0.5, 900, z});
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the plot is started.
    std::ofstream(dir.file("spectra.csv")) << csv_of(form.english, motions);
    std::vector<std::string> arguments = form.arguments;
    arguments.insert(arguments.end(), {"--output", "plot.svg", "spectra.csv"});
    const ProcessResult run = plot(dir, arguments);
    ASSERT_EQ(0, run.exit_status) << run.errors;
    EXPECT_EQ("", run.errors);
    const std::string svg = read_file(dir.file("plot.svg"));
    expect_well_formed(svg);
    // One ground motion for the three damping ratios: drawn once.
    EXPECT_EQ(7u, elements(svg, "path", "curve").size());
    // The shared ground curve belongs to no single spectrum, so its label is empty.
    expect_curve(svg, form, "", "ground", model_rows(form.english, motions[0]), &SpectrumRow::ground);
    for (const Motion& m : motions) {
      // Comparing doubles with == is exact here, because the values come from the same literals in
      // the loop above. The ratio 0.1 takes the last branch.
      const std::string label = m.damping == 0.02 ? "A1, \u03b6 = 2 %" : m.damping == 0.05 ? "A1, \u03b6 = 5 %"
                                                                                              : "A1, \u03b6 = 10 %";
      EXPECT_NE(std::string::npos, svg.find(">" + label + "</text>")) << "legend entry";
      const auto rows = model_rows(form.english, m);
      expect_curve(svg, form, label, "median", rows, &SpectrumRow::median);
      expect_curve(svg, form, label, "sigma", rows, &SpectrumRow::sigma);
    }
    // A linear axis starts at zero.
    if (!form.log) {
      // The lowest grid line is expected first in the document. On the ADRS form this looks at the
      // acceleration axis only.
      EXPECT_EQ("0", attribute(svg, elements(svg, "line", form.y_class).front(), "data-value"));
    }
  }
}

// On the ADRS form a line from the origin through (Sd, Sa) is a line of
// period T = 2π·√(Sd/Sa), Sd and Sa in one length unit.
TEST(QuorPlotForms, AdrsLinesOfConstantPeriod) {
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "english" : "metric");
    TempDir dir;
    const Motion m = english ? Motion{"", 1, 48, 36, 0.05} : Motion{"", 2, 0.5, 900, 0.05};
    std::ofstream(dir.file("s.csv")) << csv_of(english, {m});
    ASSERT_EQ(0, plot(dir, {"--form", "adrs", "--units", english ? "english" : "metric", "--output", "a.svg", "s.csv"})
                     .exit_status);
    const std::string svg = read_file(dir.file("a.svg"));
    expect_well_formed(svg);
    const GridAxis x = grid_axis(svg, "deformation-grid", "x1", false);
    const GridAxis y = grid_axis(svg, "pseudo-acceleration-grid", "y1", false);
    const std::vector<std::size_t> lines = elements(svg, "line", "period-line");
    // Without a least number of lines the loop below would pass on a drawing that has none.
    EXPECT_GE(lines.size(), 3u);
    for (std::size_t at : lines) {
      const double period = std::atof(attribute(svg, at, "data-value").c_str());
      // Each line must start at the origin, to within the thousandth of a unit that coordinates
      // are written to. The y scale is negative, hence its sign is turned for the tolerance.
      EXPECT_NEAR(0, x.value_at(std::atof(attribute(svg, at, "x1").c_str())), 1e-3 / x.per_unit);
      EXPECT_NEAR(0, y.value_at(std::atof(attribute(svg, at, "y1").c_str())), 1e-3 / -y.per_unit);
      // The far end of the line is brought to one length unit: mm to metres, or g to in/sec². An
      // end at 10 in and 1 g, for instance, would be a period of 2π·√(10/386) = 1.011 s.
      const double d = x.value_at(std::atof(attribute(svg, at, "x2").c_str())) / (english ? 1 : 1000);
      const double a = y.value_at(std::atof(attribute(svg, at, "y2").c_str())) * (english ? 386 : 1);
      EXPECT_NEAR(period, kTwoPiHere * std::sqrt(d / a), 1e-4 * period);
      EXPECT_NE(std::string::npos, svg.find(">T = " + attribute(svg, at, "data-value") + " s</text>"));
    }
  }
}

// Sites of different ground motions: every spectrum has its own three
// curves, and a legend entry that overlaps nothing.
TEST(QuorPlotForms, LegendHoldsManySpectra) {
  for (const char* form : {"tripartite", "acceleration"}) {
    // Twelve spectra are the most that get a colour each, and fifty make the colours repeat, so
    // that the dashes have to tell the curves apart.
    for (const int count : {1, 12, 50}) {
      SCOPED_TRACE(std::string(form) + " " + std::to_string(count));
      TempDir dir;
      std::vector<Motion> motions;
      // The accelerations run from 0.2 g in steps of 0.02 g, to 1.18 g for the fiftieth site. No
      // two are equal, so no ground curve may be shared.
      for (int i = 0; i < count; ++i) motions.push_back({"site-" + std::to_string(i), 0.2 + 0.02 * i, 30, 20, 0.05});
      std::ofstream(dir.file("sites.csv")) << csv_of(true, motions);
      ASSERT_EQ(0, plot(dir, {"--form", form, "--output", "p.svg", "sites.csv"}).exit_status);
      const std::string svg = read_file(dir.file("p.svg"));
      expect_well_formed(svg);
      const std::size_t root = svg.find("<svg ");
      // The canvas is the size written on the root element, with its corner at the origin.
      const Box canvas{0, 0, std::atof(attribute(svg, root, "width").c_str()),
                       std::atof(attribute(svg, root, "height").c_str())};
      const std::vector<std::size_t> area_at = elements(svg, "rect", "plot-area");
      ASSERT_EQ(1u, area_at.size());
      const Box area = box_at(svg, area_at[0]);
      std::vector<Box> boxes;
      for (std::size_t at : elements(svg, "rect", "legend-box")) boxes.push_back(box_at(svg, at));
      // The legend holds a box for each spectrum and at least three more.
      EXPECT_GE(boxes.size(), static_cast<std::size_t>(count) + 3);
      EXPECT_EQ(static_cast<std::size_t>(count), elements(svg, "text", "legend-spectrum").size());
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        EXPECT_FALSE(overlap(b, area)) << "box " << i << " over the plot area";
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= canvas.width && b.y + b.height <= canvas.height)
            << "box " << i << " off the canvas";
        // Starting from i + 1 compares each pair once and no box with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlap(b, boxes[j])) << i << " and " << j;
      }
      // Ground motions that differ are drawn for each spectrum; every
      // median has a colour and dash of its own.
      EXPECT_EQ(static_cast<std::size_t>(3 * count), elements(svg, "path", "curve").size());
      std::set<std::string> colours, styles;
      for (const Motion& m : motions) {
        const std::size_t at = curve_at(svg, m.site + ", \u03b6 = 5 %", "median");
        ASSERT_NE(std::string::npos, at) << m.site;
        colours.insert(attribute(svg, at, "stroke"));
        styles.insert(attribute(svg, at, "stroke") + " " + attribute(svg, at, "stroke-dasharray"));
      }
      // The median curves alone are looked at here. Fifty sites give 12 colours, yet 50 different
      // pairs of colour and dash.
      EXPECT_EQ(static_cast<std::size_t>(std::min(count, 12)), colours.size());
      EXPECT_EQ(static_cast<std::size_t>(count), styles.size());
    }
  }
}

// On linear axes only values that are not finite are left out; on
// logarithmic ones values of zero and below too.
TEST(QuorPlotForms, SkippedValuesFollowTheAxes) {
  const std::string csv =
      "site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec\n"
      "S,0.05,0.1,1,2,3\n"
      "S,0.05,0.2,0,inf,3\n"
      "\n"
      "S,0.05,0.5,2,nan,-1\n"
      "S,0.05,1,1,2,3\n";
  struct Case {
    std::vector<std::string> arguments;
    std::size_t ground, median, sigma;  // points drawn
    std::vector<std::string> warnings;
  };
  const std::string label = "S, \u03b6 = 5 %", of = " that cannot be drawn";
  // The file's lines: the header, then the rows from line 2; a blank line
  // before the third row.
  const Case cases[] = {
      {{"--form", "acceleration"}, 4, 2, 4, {"s.csv:3: skipping 2 median values" + of}},
      {{"--form", "acceleration", "--log"}, 3, 2, 3,
       {"s.csv:3: skipping 1 ground value" + of, "s.csv:3: skipping 2 median values" + of,
        "s.csv:5: skipping 1 one-sigma value" + of}},
      {{"--form", "adrs"}, 4, 2, 4, {"s.csv:3: skipping 2 median values" + of}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    TempDir dir;
    std::ofstream(dir.file("s.csv")) << csv;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--output", "p.svg", "s.csv"});
    const ProcessResult run = plot(dir, arguments);
    EXPECT_EQ(0, run.exit_status);
    std::size_t lines = 0;
    // Counts the lines of the error output. An equal count and each expected text found below mean
    // that there is no further warning, whatever their order.
    for (std::size_t at = run.errors.find('\n'); at != std::string::npos; at = run.errors.find('\n', at + 1)) ++lines;
    EXPECT_EQ(c.warnings.size(), lines) << run.errors;
    for (const std::string& w : c.warnings) {
      EXPECT_NE(std::string::npos, run.errors.find("quor-plot: warning: " + w)) << w << "\n" << run.errors;
    }
    const std::string svg = read_file(dir.file("p.svg"));
    EXPECT_EQ(c.ground, points_of(svg, curve_at(svg, label, "ground")).size());
    EXPECT_EQ(c.median, points_of(svg, curve_at(svg, label, "median")).size());
    EXPECT_EQ(c.sigma, points_of(svg, curve_at(svg, label, "sigma")).size());
  }
}

// Values at the ends of the double range: every form's document still
// parses, with finite coordinates.
TEST(QuorPlotForms, ExtremeValuesGiveFiniteCoordinates) {
  // The first row has a subnormal period and the largest double, so 2π·v/T overflows to infinity
  // if worked out directly. 1e-320 and 4.9e-324 are subnormal too, the latter the smallest double
  // above zero.
  const std::string csv =
      "site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec\n"
      "S,0.05,1e-310,1.7976931348623157e308,1e-320,-1.7976931348623157e308\n"
      "S,0.05,0.5,1e299,4.9e-324,1\n"
      "S,0.05,1e300,1,2,3\n";
  for (const char* form : {"tripartite", "acceleration", "displacement", "adrs"}) {
    for (const bool log : {false, true}) {
      // The ADRS form refuses --log as a usage error, so there is no drawing to look at.
      if (log && std::string(form) == "adrs") continue;
      SCOPED_TRACE(std::string(form) + (log ? " --log" : ""));
      TempDir dir;
      std::ofstream(dir.file("s.csv")) << csv;
      std::vector<std::string> arguments = {"--form", form, "--output", "p.svg", "s.csv"};
      if (log) arguments.push_back("--log");
      const ProcessResult run = plot(dir, arguments);
      // Only the exit status is checked, as warnings about skipped values are allowed: the
      // negative sigma value cannot be drawn on logarithmic axes.
      EXPECT_EQ(0, run.exit_status) << run.errors;
      const std::string svg = read_file(dir.file("p.svg"));
      expect_well_formed(svg);
      // The search covers the whole document and not the coordinates alone, so a label or class
      // name containing these letters would fail it as well.
      EXPECT_EQ(std::string::npos, svg.find("nan")) << "a coordinate that is not a number";
      EXPECT_EQ(std::string::npos, svg.find("inf")) << "an infinite coordinate";
    }
  }
}

TEST(QuorPlotForms, CurvesChosenAndStandardInput) {
  TempDir dir;
  const std::string csv = csv_of(true, {{"", 1, 48, 36, 0.05}});
  // With "-" the csv is read from standard input, and with no --output the SVG goes to standard
  // output.
  const ProcessResult run = plot(dir, {"--curves", "median,sigma", "-"}, csv);
  EXPECT_EQ(0, run.exit_status) << run.errors;
  const std::vector<std::size_t> curves = elements(run.output, "path", "curve");
  ASSERT_EQ(2u, curves.size());
  EXPECT_EQ("median", attribute(run.output, curves[0], "data-curve"));
  EXPECT_EQ("sigma", attribute(run.output, curves[1], "data-curve"));
  // The site is empty, so the label has neither a name nor the comma after it.
  EXPECT_EQ("\u03b6 = 5 %", attribute(run.output, curves[0], "data-file"));
  EXPECT_EQ(std::string::npos, run.output.find(">ground motion</text>"));
  const ProcessResult median = plot(dir, {"--curves=median", "-"}, csv);
  EXPECT_EQ(1u, elements(median.output, "path", "curve").size());
  // A quor file on standard input: all 149 rows, none lost to telling the
  // two formats apart.
  run_quor(dir.path, "1 1 48 36 0.05 quor.txt\n");
  const ProcessResult quor = plot(dir, {"-"}, read_file(dir.file("quor.txt")));
  EXPECT_EQ(0, quor.exit_status) << quor.errors;
  const std::vector<std::size_t> quor_curves = elements(quor.output, "path", "curve");
  ASSERT_EQ(3u, quor_curves.size());
  // A quor file is labelled by where it was read from, not by a site and damping as a csv's
  // spectra are.
  EXPECT_EQ("standard input", attribute(quor.output, quor_curves[0], "data-file"));
  EXPECT_EQ(149u, points_of(quor.output, quor_curves[0]).size());
}

// A csv that another program wrote from quor-spectrum's: a byte order
// mark, an index column (as pandas writes it), the columns in another
// order and every field quoted, CRLF line ends. Each is drawn as the csv
// itself is.
TEST(QuorPlotForms, CsvOfOtherWritersIsDrawnAlike) {
  // Two sites, so that the rewritten files must also keep their spectra apart and in order.
  const std::string csv = csv_of(true, {{"A", 1, 48, 36, 0.05}, {"B", 0.5, 24, 18, 0.05}});
  std::vector<std::vector<std::string>> table;  // its fields, line by line
  for (std::size_t start = 0; start < csv.size();) {
    const std::size_t end = csv.find('\n', start);
    std::vector<std::string> fields;
    for (std::size_t at = start;;) {
      // The next comma may lie on a later line, or nowhere after the last field, where find gives
      // npos; the smaller of it and the line's end is right in both cases. This splitting relies
      // on csv_of quoting nothing and ending every line with a newline.
      const std::size_t comma = std::min(csv.find(',', at), end);
      fields.push_back(csv.substr(at, comma - at));
      if (comma == end) break;
      at = comma + 1;
    }
    table.push_back(fields);
    start = end + 1;
  }
  // Rebuilds the file from the table, the given function making each line from its index and
  // fields. Index 0 is the header.
  const auto written = [&table](const std::string& head, auto line) {
    std::string out = head;
    for (std::size_t i = 0; i < table.size(); ++i) out += line(i, table[i]);
    return out;
  };
  const auto joined = [](const std::vector<std::string>& fields) {
    std::string line;
    // The comma is left out while the line is still empty, so an empty first field would lose its
    // separator. None is empty here: both sites have names.
    for (const std::string& field : fields) line += (line.empty() ? "" : ",") + field;
    return line;
  };
  const std::pair<const char*, std::string> forms[] = {
      {"byte order mark", "\xEF\xBB\xBF" + csv},
      {"index column",
       written("", [&](std::size_t i, const std::vector<std::string>& f) {
         // The header gets an empty name for the added column and the rows count from 0, so the
         // lines begin ",site", then "0,A", then "1,A".
         return (i == 0 ? std::string() : std::to_string(i - 1)) + "," + joined(f) + "\n";
       })},
      {"columns reversed, quoted, CRLF", written("", [&](std::size_t, std::vector<std::string> f) {
         // The fields are taken by value, as they are reversed and quoted in place and the table
         // has to stay as it is. The header is reversed with the rows, so the columns must be
         // found by name.
         std::reverse(f.begin(), f.end());
         for (std::string& field : f) field = "\"" + field + "\"";
         return joined(f) + "\r\n";
       })},
  };
  TempDir dir;
  std::ofstream(dir.file("plain.csv")) << csv;
  const ProcessResult plain = plot(dir, {"plain.csv"});
  ASSERT_EQ(0, plain.exit_status) << plain.errors;
  for (const auto& [what, text] : forms) {
    SCOPED_TRACE(what);
    // Binary mode keeps the line ends as written; a text stream could turn the newline of a CRLF
    // into a second CRLF on some systems.
    std::ofstream(dir.file("other.csv"), std::ios::binary) << text;
    const ProcessResult run = plot(dir, {"other.csv"});
    EXPECT_EQ(0, run.exit_status);
    EXPECT_EQ("", run.errors);
    // The outputs must be equal byte for byte although the files are named differently, so the
    // file's name may not show in a drawing of named sites.
    EXPECT_EQ(plain.output, run.output);
  }
}

// The most a plot takes: 200 spectra, 1000 rows a spectrum.
TEST(QuorPlotForms, BoundsOfOnePlotAreTaken) {
  const std::string header = "site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec\n";
  std::string spectra = header, rows = header;
  // Each row names another site and so makes a spectrum of its own. One spectrum more, or one row
  // more in the file below, is refused in the test of bad input.
  for (int i = 0; i < 200; ++i) spectra += "S" + std::to_string(i) + ",0.05,0.1,1,2,3\n";
  // The periods have to increase within a spectrum, so the row's number serves as its period.
  for (int i = 1; i <= 1000; ++i) rows += "S,0.05," + std::to_string(i) + ",1,2,3\n";
  TempDir dir;
  const ProcessResult many = plot(dir, {"-"}, spectra);
  EXPECT_EQ(0, many.exit_status) << many.errors;
  EXPECT_EQ(200u, elements(many.output, "text", "legend-spectrum").size());
  const ProcessResult long_one = plot(dir, {"-"}, rows);
  EXPECT_EQ(0, long_one.exit_status) << long_one.errors;
  EXPECT_EQ(1000u, points_of(long_one.output, curve_at(long_one.output, "S, \u03b6 = 5 %", "median")).size());
}

// A run that must fail. The message is the whole of the error output, compared exactly. The status
// is 1 for a fault in the csv and 2 for one on the command line, where the message ends with the
// hint at --help.
struct BadInput {
  const char* what;
  std::string csv;
  std::vector<std::string> arguments;
  int status;
  std::string message;
};

std::string spectra_of_one_row(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "S" + std::to_string(i) + ",0.05,0.1,1,2,3\n";
  return text;
}

std::string rows_of_one_spectrum(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "S,0.05," + std::to_string(i) + ",1,2,3\n";
  return text;
}

TEST(QuorPlotForms, BadCsvAndOptionsAreReportedAndWriteNothing) {
  const std::string header = "site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec\n";
  const std::string metric = "site,damping,period_sec,ground_psv_m_sec,median_psv_m_sec,sigma_psv_m_sec\n";
  const std::string row = "S,0.05,0.1,1,2,3\n";
  const std::string usage = "\nTry 'quor-plot --help' for more information.\n";
  const BadInput cases[] = {
      {"no median column", "site,damping,period_sec,ground_psv_in_sec,sigma_psv_in_sec\n" + row, {}, 1,
       "quor-plot: in.csv:1: no column median_psv_in_sec in the header\n"},
      {"metric values, english plot", metric + row, {}, 1,
       "quor-plot: in.csv:1: the values are in metric units; give --units metric\n"},
      {"english values, metric plot", header + row, {"--units", "metric"}, 1,
       "quor-plot: in.csv:1: the values are in english units; give --units english\n"},
      {"a word", header + row + "S,0.05,0.2,1,two\x01,3\n", {}, 1,
       "quor-plot: in.csv:3: \"two\\x01\" is not a number\n"},
      {"too few fields", header + "S,0.05,0.2,1\n", {}, 1, "quor-plot: in.csv:2: 4 fields, expected 6\n"},
      {"missing columns", "x,site,period_sec,notes\n" + row, {}, 1,
       "quor-plot: in.csv:1: no column damping, ground_psv_in_sec, median_psv_in_sec or sigma_psv_in_sec in the "
       "header\n"},
      {"open quote", header + "\"S,0.05,0.2,1,2,3\n", {}, 1,
       "quor-plot: in.csv:2: the quote at column 1 is never closed\n"},
      {"text after a quote", header + "\"S\"x,0.05,0.2,1,2,3\n", {}, 1,
       "quor-plot: in.csv:2: text after the closing quote, at column 4\n"},
      {"a header line too long", std::string(5000, ',') + "\n" + row, {}, 1,
       "quor-plot: in.csv:1: line longer than 4096 bytes\n"},
      // Two runs of one spectrum joined: its periods start again.
      {"periods start again", header + row + "S,0.05,0.2,1,2,3\n" + row + "S,0.05,0.2,1,2,3\n", {}, 1,
       "quor-plot: in.csv:4: site \"S\" at damping 0.05: the period 0.1 does not follow the period 0.2 of line 3 "
       "in increasing order (are two csv files joined here?)\n"},
      {"a period not a number", header + row + "S,0.05,nan,1,2,3\n", {}, 1,
       "quor-plot: in.csv:3: site \"S\" at damping 0.05: the period nan does not follow the period 0.1 of line 2 "
       "in increasing order (are two csv files joined here?)\n"},
      {"the header again", header + row + header + "T,0.05,0.1,1,2,3\n", {}, 1,
       "quor-plot: in.csv:3: the header again: are two csv files joined here?\n"},
      // A cut-off file: its last spectrum has fewer rows than the others.
      {"cut off", header + row + "S,0.05,0.2,1,2,3\nT,0.05,0.1,1,2,3\n", {}, 1,
       "quor-plot: in.csv:4: site \"T\" at damping 0.05 ends after 1 row, where site \"S\" at damping 0.05 has 2: "
       "every spectrum of a csv has as many rows (is the file cut off?)\n"},
      {"first spectrum short", header + row + "T,0.05,0.1,1,2,3\nT,0.05,0.2,1,2,3\n", {}, 1,
       "quor-plot: in.csv:2: site \"S\" at damping 0.05 ends after 1 row, where site \"T\" at damping 0.05 has 2: "
       "every spectrum of a csv has as many rows (is the file cut off?)\n"},
      {"too many spectra", header + spectra_of_one_row(201), {}, 1,
       "quor-plot: in.csv:202: more than 200 spectra to draw, and one plot shows at most 200: give fewer files, or a "
       "csv of fewer sites, damping ratios or ductilities\n"},
      {"too many rows", header + rows_of_one_spectrum(1001), {}, 1,
       "quor-plot: in.csv:1002: site \"S\" at damping 0.05 has more than 1000 rows, the most a spectrum of the plot "
       "may have\n"},
      {"spectra interleaved", header + row + "T,0.05,0.1,1,2,3\n" + row, {}, 1,
       "quor-plot: in.csv:4: the rows of site \"S\" at damping 0.05 continue after another spectrum's\n"},
      {"header only", header, {}, 1, "quor-plot: in.csv:1: no spectrum after the header\n"},
      {"bad form", header + row, {"--form", "sa"}, 2,
       "quor-plot: --form must be tripartite, acceleration, displacement or adrs, not \"sa\"" + usage},
      {"bad curve", header + row, {"--curves", "median,mean"}, 2,
       "quor-plot: --curves takes a comma-separated list of ground, elastic, median and sigma, not \"median,mean\"" + usage},
      {"bad format", header + row, {"--format", "gif"}, 2, "quor-plot: --format must be svg, png or pdf, not \"gif\"" + usage},
      {"zero width", header + row, {"--format", "png", "--width", "0"}, 2,
       "quor-plot: --width must be a whole number of pixels from 1 to 32767, not \"0\"" + usage},
      {"negative dpi", header + row, {"--format", "png", "--dpi", "-96"}, 2,
       "quor-plot: --dpi must be a positive number, not \"-96\"" + usage},
      {"dpi and width", header + row, {"--format", "png", "--dpi", "96", "--width", "10"}, 2,
       "quor-plot: --dpi cannot be given with --width or --height" + usage},
      {"size of an SVG", header + row, {"--height", "100"}, 2,
       "quor-plot: --width, --height and --dpi apply to PNG output only" + usage},
      {"log ADRS", header + row, {"--form", "adrs", "--log"}, 2,
       "quor-plot: --log does not apply to the adrs form, whose axes are linear" + usage},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::ofstream(dir.file("in.csv")) << c.csv;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--output", "plot", "in.csv"});
    const ProcessResult run = plot(dir, arguments);
    EXPECT_EQ(c.status, run.exit_status);
    EXPECT_EQ(c.message, run.errors);
    EXPECT_EQ("", run.output);
    // A refused run must not leave an empty or partial output file either.
    EXPECT_FALSE(file_exists(dir.file("plot")));
  }
}

}  // namespace

}  // namespace quor
