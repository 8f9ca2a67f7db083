// quor-plot run as a command on files that quor itself wrote.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_svg.h"
#include "quor_process.h"

namespace quor {

namespace {

// Writes a spectrum file with quor; the file's text.
std::string quor_file(const TempDir& dir, const std::string& answers, const std::string& name) {
  // The file name goes in as the last answer, so the text handed to quor reads, for example, "1 1
  // 48 36 0.05 five.txt" and a newline.
  run_quor(dir.path, answers + " " + name + "\n");
  return read_file(dir.file(name));
}

// The program runs in the temporary directory, so the tests name files relative to it and read the
// results back through dir.file.
ProcessResult plot(const TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), QUOR_PLOT_BINARY);
  return run_program(dir.path, arguments);
}

// The four columns as the tests below use them: period, ground motion, median, one sigma. Fields
// are dealt out in turn regardless of line ends, so a row without exactly four fields would shift
// every value after it into the wrong column.
std::vector<std::vector<double>> columns_of(const std::string& file) {
  std::vector<std::vector<double>> columns(4);
  std::istringstream in(file);
  int index = 0;
  // Read as text and converted by strtod, which understands "inf" and "nan"; extracting doubles
  // from the stream would stop at the first of them.
  for (std::string field; in >> field; ++index) columns[index % 4].push_back(std::strtod(field.c_str(), nullptr));
  return columns;
}

// The axes are logarithmic, so zero and negative values have no place on them, nor do inf and nan.
bool drawable(double v) { return std::isfinite(v) && v > 0; }

// Every point of the named curve maps back to its row's values, and every
// row whose values can be drawn has its point.
void expect_curve_matches(const std::string& svg, const std::string& file_name, const std::string& curve,
                          const std::vector<double>& periods, const std::vector<double>& values) {
  // A failed ASSERT below leaves this function but not the test that called it; the trace tells
  // which curve failed.
  SCOPED_TRACE(file_name + " " + curve);
  const LogAxis period_axis = axis_from_grid(svg, "period-grid", "x1");
  const LogAxis velocity_axis = axis_from_grid(svg, "velocity-grid", "y1");
  // axis_from_grid leaves per_decade at 0 when it finds fewer than two grid lines, and value_at
  // would then divide by zero. Velocity must come out negative because SVG's y grows downwards
  // while the values grow upwards.
  ASSERT_GT(period_axis.per_decade, 0);
  ASSERT_LT(velocity_axis.per_decade, 0);
  std::size_t path_at = std::string::npos;
  for (std::size_t at : elements(svg, "path", "curve")) {
    if (attribute(svg, at, "data-file") == file_name && attribute(svg, at, "data-curve") == curve) path_at = at;
  }
  ASSERT_NE(std::string::npos, path_at);
  std::vector<std::pair<double, double>> points;
  // A curve may be broken into several pen strokes; joined in drawing order, they can be compared
  // with the rows one after another.
  for (const auto& stroke : path_points(attribute(svg, path_at, "d"))) points.insert(points.end(), stroke.begin(), stroke.end());
  // Two positions advance at different rates: row steps through the file, next through the drawn
  // points. A row that cannot be drawn uses up no point, so the following point must belong to the
  // next drawable row.
  std::size_t next = 0;
  for (std::size_t row = 0; row < periods.size(); ++row) {
    if (!drawable(periods[row]) || !drawable(values[row])) continue;
    ASSERT_LT(next, points.size()) << "row " << row << " has no point";
    // Drawn to a thousandth of a unit: far finer than the file's 4 digits.
    EXPECT_NEAR(periods[row], period_axis.value_at(points[next].first), 1e-4 * periods[row]) << "row " << row;
    EXPECT_NEAR(values[row], velocity_axis.value_at(points[next].second), 1e-4 * values[row]) << "row " << row;
    ++next;
  }
  // Points left over mean that the plot drew something the file does not hold.
  EXPECT_EQ(points.size(), next);
}

TEST(QuorPlot, CurvesMapBackToTheFileValues) {
  TempDir dir;
  const std::string five = quor_file(dir, "1 1 48 36 0.05", "five.txt");
  const std::string two = quor_file(dir, "1 1 48 36 0.02", "two.txt");
  // The title holds the characters XML reserves, so that the check on the title element below
  // shows them escaped.
  const ProcessResult run = plot(dir, {"--output", "plot.svg", "--title", "A & B <test>", "five.txt", "two.txt"});
  EXPECT_EQ(0, run.exit_status);
  EXPECT_EQ("", run.errors);
  const std::string svg = read_file(dir.file("plot.svg"));
  ASSERT_EQ(0u, svg.find("<?xml"));
  EXPECT_NE(std::string::npos, svg.find("</svg>"));
  EXPECT_NE(std::string::npos, svg.find("<title>A &amp; B &lt;test&gt;</title>"));
  // Both damping ratios of one ground motion: the ground curve is drawn
  // once, without a file of its own.
  EXPECT_EQ(5u, elements(svg, "path", "curve").size());
  // The shared ground curve is looked up with an empty file name, which is also what attribute
  // returns when data-file is absent. Either file could supply the values, as the two runs differ
  // in damping alone.
  expect_curve_matches(svg, "", "ground", columns_of(five)[0], columns_of(five)[1]);
  for (const auto& [name, text] : {std::pair{"five.txt", five}, std::pair{"two.txt", two}}) {
    const auto columns = columns_of(text);
    ASSERT_EQ(149u, columns[0].size());
    expect_curve_matches(svg, name, "median", columns[0], columns[2]);
    expect_curve_matches(svg, name, "sigma", columns[0], columns[3]);
    // With the closing bracket before it and the end tag after it, the name must be the whole text
    // of an element; its occurrence in a data-file attribute does not count.
    EXPECT_NE(std::string::npos, svg.find(std::string(">") + name + "</text>")) << "legend entry";
  }
  for (const char* label : {">common ground motion</text>", ">median</text>", ">one sigma</text>", ">Period (sec)</text>",
                            ">Pseudo-velocity (in/sec)</text>"}) {
    EXPECT_NE(std::string::npos, svg.find(label)) << label;
  }
}

TEST(QuorPlot, DiagonalGridFollowsTheUnits) {
  TempDir dir;
  quor_file(dir, "1 1 48 36 0.05", "english.txt");
  quor_file(dir, "2 2 0.5 900 0.05", "metric.txt");
  // The two runs also cover both spellings of an option's value, after an equals sign and as an
  // argument of its own.
  ASSERT_EQ(0, plot(dir, {"--output=e.svg", "english.txt"}).exit_status);
  ASSERT_EQ(0, plot(dir, {"--units", "metric", "--output", "m.svg", "metric.txt"}).exit_status);
  const std::string english = read_file(dir.file("e.svg")), metric = read_file(dir.file("m.svg"));
  EXPECT_NE(std::string::npos, english.find(">10 in</text>"));
  EXPECT_NE(std::string::npos, english.find(">1 g</text>"));
  EXPECT_NE(std::string::npos, metric.find(">100 mm</text>"));
  EXPECT_NE(std::string::npos, metric.find(" m/sec\u00b2</text>"));
  EXPECT_NE(std::string::npos, metric.find(">Pseudo-velocity (m/sec)</text>"));
  // A line of constant displacement D passes through PSV = 2π·D/T, and one
  // of constant acceleration A through PSV = A·T/2π, with 386 in/sec² per g.
  const double two_pi = 2 * std::acos(-1.0);
  const LogAxis x = axis_from_grid(english, "period-grid", "x1");
  const LogAxis y = axis_from_grid(english, "velocity-grid", "y1");
  for (std::size_t at : elements(english, "line", "displacement-grid")) {
    const double d = std::atof(attribute(english, at, "data-value").c_str());
    // Both ends are tested, since two points fix the line's slope as well as its place. For D = 10
    // in, the line passes through about 62.8 in/sec at a period of 1 sec.
    for (const char* end : {"1", "2"}) {
      const double t = x.value_at(std::atof(attribute(english, at, std::string("x") + end).c_str()));
      const double psv = y.value_at(std::atof(attribute(english, at, std::string("y") + end).c_str()));
      EXPECT_NEAR(two_pi * d / t, psv, 1e-3 * psv) << d << " in";
    }
  }
  for (std::size_t at : elements(english, "line", "acceleration-grid")) {
    const double g = std::atof(attribute(english, at, "data-value").c_str());
    const double t = x.value_at(std::atof(attribute(english, at, "x1").c_str()));
    const double psv = y.value_at(std::atof(attribute(english, at, "y1").c_str()));
    // For 1 g at a period of 1 sec this gives 386 / 6.283, about 61.4 in/sec.
    EXPECT_NEAR(g * 386 * t / two_pi, psv, 1e-3 * psv) << g << " g";
  }
  // Without these counts the two loops above would pass on a plot that has no diagonals.
  EXPECT_GT(elements(english, "line", "displacement-grid").size(), 20u);
  EXPECT_GT(elements(english, "line", "acceleration-grid").size(), 20u);
}

TEST(QuorPlot, ValuesThatCannotBeDrawnAreSkippedWithAWarning) {
  // Zero damping: inf in bands 2 to 5 and nan in band 6 of both amplified
  // columns; the ground motion is whole.
  TempDir dir;
  const std::string file = quor_file(dir, "1 1 48 36 0", "zero.txt");
  const ProcessResult run = plot(dir, {"--output", "plot.svg", "zero.txt"});
  EXPECT_EQ(0, run.exit_status);
  // 121 of the file's 149 rows are skipped, so 28 points remain in each amplified curve.
  EXPECT_NE(std::string::npos, run.errors.find("quor-plot: warning: zero.txt:21: skipping 121 median values"));
  EXPECT_NE(std::string::npos, run.errors.find("quor-plot: warning: zero.txt:21: skipping 121 one-sigma values"));
  EXPECT_EQ(std::string::npos, run.errors.find("ground"));
  const std::string svg = read_file(dir.file("plot.svg"));
  const auto columns = columns_of(file);
  // With a single file the ground curve carries that file's name, unlike the shared one of several
  // files.
  expect_curve_matches(svg, "zero.txt", "ground", columns[0], columns[1]);
  // The inf and nan rows are passed over here by drawable, so the final count of points confirms
  // that the plot left out the same rows.
  expect_curve_matches(svg, "zero.txt", "median", columns[0], columns[2]);
}

// One failing command line. Status 1 stands for a file that cannot be used, 2 for a mistake in the
// arguments, whose message ends with the pointer to --help.
struct BadInput {
  const char* what;
  std::vector<std::string> arguments;
  int status;
  std::string message;
};

TEST(QuorPlot, BadInputIsReportedAndLeavesNoOutput) {
  TempDir dir;
  const std::string good = quor_file(dir, "1 1 48 36 0.05", "good.txt");
  // Drops the last row: the search starts before the final newline, finds the one that ends row
  // 148 and keeps the text up to and including it.
  std::ofstream(dir.file("short.txt")) << good.substr(0, good.rfind('\n', good.size() - 2) + 1);
  // A repeat of the first row makes 150.
  std::ofstream(dir.file("long.txt")) << good << good.substr(0, good.find('\n') + 1);
  std::ofstream(dir.file("three.txt")) << "       0.01      0.6143      0.6143\n" << good;
  std::ofstream(dir.file("words.txt")) << good.substr(0, 2 * 48) << "       0.02       hello       1.2       1.3\n";
  const BadInput cases[] = {
      {"missing file", {"missing.txt"}, 1, "quor-plot: cannot open missing.txt: No such file or directory\n"},
      {"148 rows", {"short.txt"}, 1, "quor-plot: short.txt: 148 rows, expected 149 as quor writes them\n"},
      {"150 rows", {"good.txt", "long.txt"}, 1, "quor-plot: long.txt: 150 rows, expected 149 as quor writes them\n"},
      {"three numbers", {"three.txt"}, 1,
       "quor-plot: three.txt:1: expected four numbers, found \"       0.01      0.6143      0.6143\"\n"},
      {"a word", {"words.txt"}, 1,
       "quor-plot: words.txt:3: expected four numbers, found \"       0.02       hello       1.2       1.3\"\n"},
      {"no file", {}, 2, "quor-plot: no spectrum file given\nTry 'quor-plot --help' for more information.\n"},
      {"bad units", {"--units", "imperial", "good.txt"}, 2,
       "quor-plot: --units must be english or metric, not \"imperial\"\nTry 'quor-plot --help' for more information.\n"},
      {"unknown option", {"--colour", "good.txt"}, 2,
       "quor-plot: unknown option \"--colour\"\nTry 'quor-plot --help' for more information.\n"},
      {"output without a value", {"good.txt", "--output"}, 2,
       "quor-plot: option --output needs a value\nTry 'quor-plot --help' for more information.\n"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = c.arguments;
    // Gives the file cases a target that a failed run might leave behind. The usage cases run
    // exactly as listed, one of them ending in an --output without a value.
    if (c.status == 1) arguments.insert(arguments.begin(), {"--output", "plot.svg"});
    const ProcessResult run = plot(dir, arguments);
    EXPECT_EQ(c.status, run.exit_status);
    EXPECT_EQ(c.message, run.errors);
    EXPECT_EQ("", run.output);
    // The cases share one directory, so a plot left by one of them would fail the later ones too.
    EXPECT_FALSE(file_exists(dir.file("plot.svg")));
  }
  // The input is good here, so the failure comes from the output's missing folder.
  const ProcessResult unwritable = plot(dir, {"--output", "no/such/folder/plot.svg", "good.txt"});
  EXPECT_EQ(1, unwritable.exit_status);
  EXPECT_EQ("quor-plot: cannot create no/such/folder/plot.svg: No such file or directory\n", unwritable.errors);
}

TEST(QuorPlot, HelpVersionAndStandardOutput) {
  TempDir dir;
  quor_file(dir, "1 1 48 36 0.05", "good.txt");
  const ProcessResult help = plot(dir, {"--help"});
  EXPECT_EQ(0, help.exit_status);
  EXPECT_EQ(0u, help.output.find("Usage: quor-plot [OPTION]... FILE...\n"));
  for (const char* option : {"--units english|metric", "--output FILE", "--title TEXT", "--version"}) {
    EXPECT_NE(std::string::npos, help.output.find(option)) << option;
  }
  const ProcessResult version = plot(dir, {"--version"});
  EXPECT_EQ(0, version.exit_status);
  // The version and commit macros must be string literals, since they are joined to their
  // neighbours at compile time.
  EXPECT_EQ("quor-plot " QUOR_VERSION " (commit " QUOR_COMMIT ")\n", version.output);
  const ProcessResult to_stdout = plot(dir, {"good.txt"});
  EXPECT_EQ(0, to_stdout.exit_status);
  EXPECT_EQ(0u, to_stdout.output.find("<?xml"));
  // One file gives three curves: ground, median and one sigma.
  EXPECT_EQ(3u, elements(to_stdout.output, "path", "curve").size());
}

}  // namespace

}  // namespace quor
