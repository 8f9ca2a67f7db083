// quor-plot on hostile or broken input: bounded reading, values out of the
// double range or beyond what the axes hold, bytes that are not text. Every
// message quotes input with its non-printable bytes as \xNN, and every
// document written is well-formed XML with finite coordinates.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_run.h"
#include "plot_svg.h"
#include "svg_check.h"

namespace quor {

namespace {

// Runs quor-plot on files that quor wrote and that are then damaged, and compares its error
// output, exit status and SVG with exact expectations. The spectrum text is split into rows,
// single fields are replaced, and the rows are written to a fresh temporary folder for each test.
// The resulting SVG is read back either as points per curve or through an XML reading that reports
// its first problem. Expected warnings come from one helper, so the row number, count and column
// name are what each case states.
const std::string R = "\xef\xbf\xbd";  // U+FFFD

// The lines of a spectrum file, to be edited and written back.
std::vector<std::string> lines_of(const std::string& text) {
  // Splitting drops each newline and write_lines puts one back, so rows that are not edited return
  // unchanged.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Binary mode writes the bytes exactly as given.
void write_lines(const TempDir& dir, const std::string& name, const std::vector<std::string>& lines) {
  std::ofstream out(dir.file(name), std::ios::binary);
  for (const std::string& line : lines) out << line << "\n";
}

// Row `row` (from 1) of the file with column `column` (0 to 3) replaced.
std::vector<std::string> with_field(std::vector<std::string> lines, int row, int column, const std::string& value) {
  // The row must exist in the file. The lines are taken by value, so the caller's good rows stay
  // intact and several edits can be chained.
  std::istringstream in(lines[row - 1]);
  std::string fields[4];
  for (std::string& field : fields) in >> field;
  fields[column] = value;
  lines[row - 1] = " " + fields[0] + "  " + fields[1] + "  " + fields[2] + "  " + fields[3];
  return lines;
}

// A curve may be split into several strokes where values are left out, so the points of all its
// strokes are summed.
std::size_t points_of(const std::string& svg, const std::string& curve) {
  std::size_t count = 0;
  for (std::size_t at : elements(svg, "path", "curve")) {
    if (attribute(svg, at, "data-curve") != curve) continue;
    for (const auto& stroke : path_points(attribute(svg, at, "d"))) count += stroke.size();
  }
  return count;
}

// One warning covers a whole column: first is the row of its first skipped value and count the
// total. The name is given as the message shows it, already escaped.
std::string skipping(const std::string& name, int first, int count, const std::string& column) {
  return "quor-plot: warning: " + name + ":" + std::to_string(first) + ": skipping " + std::to_string(count) + " " +
         column + (count == 1 ? " value" : " values") +
         " that cannot be drawn (not a positive number from 1e-300 to below 1e+300, or on a row whose period is "
         "not)\n";
}

TEST(QuorPlotReading, BrokenFilesAreRefusedWithBoundedReading) {
  TempDir dir;
  const std::string good = quor_spectrum(dir, "good.txt");
  std::filesystem::create_directory(dir.file("folder"));
  std::ofstream(dir.file("wide.txt")) << std::string(1000, '1') << "\n" << good;
  std::ofstream(dir.file("many.txt")) << good << good;
  // Each input is just past one bound or has no end: 201 names against 200 spectra, two files of
  // 149 rows joined, or a stream from yes that finishes only because quor-plot stops reading. The
  // 2>/dev/null keeps the complaints of yes and tr about the closed pipe out of the compared
  // errors.
  const struct {
    const char* what;
    std::string script;
    std::string errors;
  } cases[] = {
      {"a folder", "$PLOT --output plot.svg folder", "quor-plot: cannot read folder: Is a directory\n"},
      {"a line too long", "$PLOT --output plot.svg wide.txt",
       "quor-plot: wide.txt:1: line longer than 300 bytes, longer than any quor writes\n"},
      {"too many rows", "$PLOT --output plot.svg many.txt",
       "quor-plot: many.txt: more than 149 rows, expected 149 as quor writes them\n"},
      {"an endless stream of rows", "yes '  1  1  1  1' 2>/dev/null | $PLOT --output plot.svg /dev/stdin",
       "quor-plot: /dev/stdin: more than 149 rows, expected 149 as quor writes them\n"},
      {"an endless line", "yes 2>/dev/null | tr -d '\\n' 2>/dev/null | $PLOT --output plot.svg /dev/stdin",
       "quor-plot: /dev/stdin:1: line longer than 300 bytes, longer than any quor writes\n"},
      // A comma makes it a csv's header, whose bound is the csv's.
      {"an endless csv header", "yes , 2>/dev/null | tr -d '\\n' 2>/dev/null | $PLOT --output plot.svg /dev/stdin",
       "quor-plot: /dev/stdin:1: line longer than 4096 bytes\n"},
      {"more files than a plot shows", "$PLOT --output plot.svg $(yes good.txt | head -n 201)",
       "quor-plot: good.txt: more than 200 spectra to draw, and one plot shows at most 200: give fewer files\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The shell's own exit status would be echo's, so quor-plot's is printed to the error stream
    // and compared there. After a pipeline, $? is that of its last command, quor-plot.
    const ProcessResult run = run_plot_script(dir, c.script + "; echo \"status $?\" >&2");
    EXPECT_EQ(c.errors + "status 1\n", run.errors);
    EXPECT_FALSE(file_exists(dir.file("plot.svg")));
  }
}

TEST(QuorPlotReading, MessagesQuoteNonPrintableBytes) {
  TempDir dir;
  const std::string good = quor_spectrum(dir, "good.txt");
  quor_spectrum(dir, "zero.txt", "0");
  // quor writes the file under a plain name first, and the rename then brings in the escape byte.
  std::filesystem::rename(dir.file("zero.txt"), dir.file("z\x1b[2J.txt"));
  std::ofstream(dir.file("escape.txt")) << "\x1b]0;owned\x07\x1b[2J\n" << good;
  // Bad files exit with 1 and bad options with 2, while skipped values only warn and exit with 0.
  // A backslash in the input is doubled, so it cannot be confused with an escape. The literal
  // "\x9b" "2J" is split because C++ would otherwise read the 2 as a further hex digit.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  } cases[] = {
      {{"escape.txt"}, 1, "quor-plot: escape.txt:1: expected four numbers, found \"\\x1b]0;owned\\x07\\x1b[2J\"\n"},
      {{"ctl\x01\\.txt"}, 1, "quor-plot: cannot open ctl\\x01\\\\.txt: No such file or directory\n"},
      {{"--\x1b[2J", "good.txt"}, 2,
       "quor-plot: unknown option \"--\\x1b[2J\"\nTry 'quor-plot --help' for more information.\n"},
      {{"--units=\x9b" "2J", "good.txt"}, 2,
       "quor-plot: --units must be english or metric, not \"\\x9b2J\"\nTry 'quor-plot --help' for more "
       "information.\n"},
      {{"--output", "plot.svg", "z\x1b[2J.txt"}, 0,
       skipping("z\\x1b[2J.txt", 21, 121, "median") + skipping("z\\x1b[2J.txt", 21, 121, "one-sigma")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errors);
    const ProcessResult run = run_plot(dir, c.arguments);
    EXPECT_EQ(c.status, run.exit_status);
    EXPECT_EQ(c.errors, run.errors);
  }
}

TEST(QuorPlotReading, ValuesBeyondTheAxesAreSkippedWithAWarning) {
  TempDir dir;
  const std::vector<std::string> good = lines_of(quor_spectrum(dir, "good.txt"));
  // Out of the double range (read as ±inf and ±0, as strtod gives them),
  // subnormal, and next to the largest double.
  std::vector<std::string> lines = with_field(good, 5, 2, "1e999");
  lines = with_field(lines, 7, 1, "-1e999");
  lines = with_field(lines, 9, 3, "1e-999");
  lines = with_field(lines, 11, 0, "4.9e-324");
  lines = with_field(lines, 13, 1, "1.7e308");
  lines = with_field(lines, 15, 2, "1e300");
  write_lines(dir, "range.txt", lines);
  // At the edges of what the axes hold: drawn.
  lines = with_field(good, 1, 0, "1e-300");
  lines = with_field(lines, 2, 2, "9.9e299");
  lines = with_field(lines, 3, 3, "1e-300");
  write_lines(dir, "edges.txt", lines);
  // A bad period takes its whole row out of every curve. Ground loses rows 7, 11 and 13, so 149 -
  // 3 = 146 points; median loses 5, 11 and 15; one-sigma loses 9 and 11, leaving 147. Warnings
  // follow the order of the columns, so the period's row 11 comes before row 7. The lower bound
  // 1e-300 is drawn, the upper bound 1e300 is not.
  const struct {
    const char* file;
    std::string errors;
    std::size_t ground, median, sigma;
  } cases[] = {
      {"range.txt",
       skipping("range.txt", 11, 1, "period") + skipping("range.txt", 7, 3, "ground") +
           skipping("range.txt", 5, 3, "median") + skipping("range.txt", 9, 2, "one-sigma"),
       146, 146, 147},
      {"edges.txt", "", 149, 149, 149},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProcessResult run = run_plot(dir, {c.file});
    EXPECT_EQ(0, run.exit_status);
    EXPECT_EQ(c.errors, run.errors);
    EXPECT_EQ("", read_svg(run.output).problem);
    EXPECT_EQ(c.ground, points_of(run.output, "ground"));
    EXPECT_EQ(c.median, points_of(run.output, "median"));
    EXPECT_EQ(c.sigma, points_of(run.output, "sigma"));
  }
}

TEST(QuorPlotReading, EveryTextIsWellFormedXml) {
  TempDir dir;
  const std::string good = quor_spectrum(dir, "good.txt");
  // The bytes ed a0 80 encode a surrogate, which UTF-8 forbids, so each of the three is replaced.
  // U+FFFE is valid UTF-8 but not allowed in XML, so its three bytes become one replacement. Tab,
  // line feed and return are the control characters XML 1.0 permits and come back unchanged.
  const struct {
    std::string given, shown;
  } cases[] = {
      {"caf\xe9", "caf" + R},
      {"\x07", R},
      {"ctl\x01", "ctl" + R},
      {"A & B <c> \"d\"", "A & B <c> \"d\""},
      {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
      {"\xed\xa0\x80 \xef\xbf\xbe", R + R + R + " " + R},
      {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    std::ofstream(dir.file(c.given + ".txt")) << good;
    // The same bytes serve as title and file name, so both ways into the document are checked in
    // one run.
    const ProcessResult run = run_plot(dir, {"--title", c.given, c.given + ".txt"});
    EXPECT_EQ(0, run.exit_status);
    const SvgReading svg = read_svg(run.output);
    EXPECT_EQ("", svg.problem);
    EXPECT_EQ(c.shown, svg.title);
    ASSERT_FALSE(svg.texts.empty());
    EXPECT_EQ(c.shown, svg.texts.front());
    // The file's name is expected three times, once for each of its curves: ground, median and
    // one-sigma.
    EXPECT_EQ(std::vector<std::string>(3, c.shown + ".txt"), svg.data_files);
    EXPECT_NE(svg.texts.end(), std::find(svg.texts.begin(), svg.texts.end(), c.shown + ".txt")) << "legend";
  }
}

}  // namespace

}  // namespace quor
