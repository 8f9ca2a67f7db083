// Inelastic spectra through the real programs: quor-spectrum's -m in every
// format, and quor-plot drawing the csv it writes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_svg.h"
#include "quor_process.h"

namespace quor {

namespace {

// These tests check the inelastic spectrum against the dialogue's model,
// so every run asks for the dialogue's construction (the ductility per
// curve of newmark-hall is tested in newmark_hall_test.cpp).
ProcessResult spectrum(const TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {QUOR_SPECTRUM_BINARY, "--construction", "velocity-factor"});
  return run_program(dir.path, arguments);
}

ProcessResult plot(const TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), QUOR_PLOT_BINARY);
  return run_program(dir.path, arguments);
}

// std::getline reports no empty part after a final separator, so that part is added by hand:
// "a,b," gives "a", "b" and "", and "a\n" gives "a" and "". A text that ends in a newline
// therefore has one part more than it has lines. Empty text gives no parts at all.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// A csv without quoted fields (no test here names a site with a comma), as
// rows of named fields.
struct Table {
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> rows;
  // The row index is not checked, so callers assert the row count first. A column name that is not
  // in the row makes at() throw. strtod also reads "inf" and "nan", and returns 0 for text that is
  // no number.
  double number(std::size_t row, const std::string& name) const { return std::strtod(rows[row].at(name).c_str(), nullptr); }
};

Table read_csv(const std::string& text) {
  Table table;
  const std::vector<std::string> lines = split(text, '\n');
  // A run that printed nothing gives no lines, and lines[0] would be out of range. The empty table
  // then fails the caller's row count.
  if (lines.empty()) return table;
  table.names = split(lines[0], ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string> fields = split(lines[i], ',');
    std::map<std::string, std::string> row;
    // A field is stored under the header name at the same position. A row shorter than the header
    // leaves its last columns out of the map, so reading one throws instead of passing as an empty
    // value; fields beyond the header are dropped.
    for (std::size_t f = 0; f < fields.size() && f < table.names.size(); ++f) row[table.names[f]] = fields[f];
    table.rows.push_back(row);
  }
  return table;
}

// The lines of a one-curve file that are not its comments.
std::vector<std::string> data_lines(const std::string& text, char comment) {
  std::vector<std::string> lines;
  for (const std::string& line : split(text, '\n')) {
    if (!line.empty() && line[0] != comment) lines.push_back(line);
  }
  return lines;
}

// The arguments must end with "-z" and its list: the tests drop the last two entries to get a run
// without damping ratios, and take the first ratio from the last entry. The unit strings are
// suffixes of csv column names, so "_psv" with "_in_sec" makes "median_psv_in_sec".
struct Site {
  const char* name;
  std::vector<std::string> arguments;
  const char* psv;  // the pseudo-velocity columns' unit
  const char* psa;
  const char* sd;
  bool finite;  // a zero damping makes the design curves inf and nan
};

// Two damping ratios each, so that the one-curve formats write a folder.
const Site kSites[] = {
    {"english", {"-a", "1", "-v", "48", "-d", "36", "-z", "0.05,0.02"}, "_in_sec", "_g", "_in", true},
    {"metric", {"--units", "metric", "-a", "9.81", "-v", "1.2", "-d", "900", "-z", "0.02,0.1"}, "_m_sec", "_m_sec2",
     "_mm", true},
    {"lowest damping", {"-a", "1", "-v", "48", "-d", "36", "-z", "0.05,0.005"}, "_in_sec", "_g", "_in", true},
};

// The list is taken by value, so a site's own arguments stay as they are and can be extended again
// for the next run.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Fields are compared as text, which also works for nan, a value that never equals itself as a
// double.
void expect_csv_repeats_elastic(const TempDir& dir, const Site& site) {
  const Table elastic = read_csv(spectrum(dir, with(site.arguments, {"-f", "csv"})).output);
  const Table one = read_csv(spectrum(dir, with(site.arguments, {"-f", "csv", "-m", "1"})).output);
  // Two damping ratios times 149 periods. Both counts are asserted before any row is indexed.
  ASSERT_EQ(298u, one.rows.size());
  ASSERT_EQ(elastic.rows.size(), one.rows.size());
  for (std::size_t r = 0; r < one.rows.size(); ++r) {
    // The loop goes over the elastic run's columns, because the run with -m has further ones that
    // the elastic rows lack.
    for (const std::string& name : elastic.names) EXPECT_EQ(elastic.rows[r].at(name), one.rows[r].at(name)) << name;
    EXPECT_EQ("1", one.rows[r].at("ductility"));
    for (const std::string curve : {"median", "sigma"}) {
      // The same shortest digits: the same doubles, inf and nan included.
      EXPECT_EQ("1", one.rows[r].at(curve + "_ry"));
      EXPECT_EQ(one.rows[r].at(curve + "_psv" + site.psv), one.rows[r].at(curve + "_psv_y" + site.psv));
      EXPECT_EQ(one.rows[r].at(curve + "_psa" + site.psa), one.rows[r].at(curve + "_psa_y" + site.psa));
      EXPECT_EQ(one.rows[r].at(curve + "_sd" + site.sd), one.rows[r].at(curve + "_sd_y" + site.sd));
      // The peak deformation is μ times the yield deformation, so at μ = 1 it must repeat the
      // elastic deformation as well.
      EXPECT_EQ(one.rows[r].at(curve + "_sd" + site.sd), one.rows[r].at(curve + "_um" + site.sd));
    }
  }
}

// Each file of the elastic folder against its _mu-1 twin, comments aside
// (the twin says it is inelastic and names its ductility).
void expect_curve_files_repeat_elastic(const TempDir& dir, const Site& site, const char* format, char comment,
                                       const char* curve) {
  SCOPED_TRACE(std::string(format) + " " + curve);
  const std::vector<std::string> args = with(site.arguments, {"-f", format, "--curve", curve});
  // A folder of each run's own: one that holds an earlier run is refused.
  const std::string folders = std::string(format) + "-" + curve + "-";
  ASSERT_EQ(0, spectrum(dir, with(args, {"-o", folders + "elastic"})).exit_status);
  const ProcessResult run = spectrum(dir, with(args, {"-m", "1", "-o", folders + "one"}));
  ASSERT_EQ(0, run.exit_status) << run.errors;
  const std::string ext = format == std::string("opensees") ? ".tcl" : ".txt";
  const std::string damping = site.arguments.back().substr(0, site.arguments.back().find(','));
  const std::string elastic = read_file(dir.file(folders + "elastic/spectrum_zeta-" + damping + ext));
  const std::string one = read_file(dir.file(folders + "one/spectrum_zeta-" + damping + "_mu-1" + ext));
  EXPECT_GT(data_lines(one, comment).size(), 1u);
  EXPECT_EQ(data_lines(elastic, comment), data_lines(one, comment));
}

TEST(InelasticCommand, DuctilityOneRepeatsTheElasticSpectrumInEveryFormat) {
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.name);
    // Each site gets a new directory, since the output folders have the same names for all of
    // them.
    TempDir dir;
    // The quor format is allowed for μ = 1 alone, and is the dialogue's
    // file; one spectrum here, since a folder would name it differently.
    const std::vector<std::string> one_damping = {site.arguments.begin(), site.arguments.end() - 2};
    const ProcessResult quor_one = spectrum(dir, with(one_damping, {"-m", "1"}));
    ASSERT_EQ(0, quor_one.exit_status) << quor_one.errors;
    EXPECT_EQ(spectrum(dir, one_damping).output, quor_one.output);
    // The output ends in a newline, which gives split one empty part too many; without it there is
    // one line for each of the 149 periods.
    EXPECT_EQ(149u, split(quor_one.output, '\n').size() - 1);
    expect_csv_repeats_elastic(dir, site);
    // The one-curve files hold finite values only.
    if (!site.finite) continue;
    for (const char* curve : {"median", "sigma"}) {
      expect_curve_files_repeat_elastic(dir, site, "opensees", '#', curve);
      expect_curve_files_repeat_elastic(dir, site, "csi", '$', curve);
    }
  }
}

// 1 g, 48 in/sec, 36 in at 5 %: T1 = 2π·48/386 = 0.78133 s; for μ = 4,
// Tc′ = T1·√7/4 = 0.51680 s.
TEST(InelasticCommand, WorkedExampleColumnsForDuctilityFour) {
  TempDir dir;
  const ProcessResult run = spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "4", "-f", "csv"});
  ASSERT_EQ(0, run.exit_status) << run.errors;
  const Table t = read_csv(run.output);
  ASSERT_EQ(149u, t.rows.size());
  const Table elastic = read_csv(spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-f", "csv"}).output);
  // The median and sigma amplification for 5 % damping, about 1.6501 and 2.3017. No -z is passed,
  // so these numbers also hold the program to 5 % as its default.
  const double alpha[] = {2.31 - 0.41 * std::log(5.0), 3.38 - 0.67 * std::log(5.0)};
  const char* const curves[] = {"median", "sigma"};
  int plateau = 0, past_tc = 0;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const double period = t.number(r, "period_sec");
    // The limits are 1/8 s and the rounded Tc′. Neighbouring periods differ by a factor of
    // 2^(1/12), about 1.06, so the rounding moves no period across: k = 68 is 0.508 s and k = 69
    // is 0.538 s.
    const bool on_plateau = period > 0.125 && period <= 0.5168;
    const bool equal_displacement = period > 0.7814;
    // Each bool adds 0 or 1. The totals checked after the loop prove that both branches ran for
    // the expected periods; the seven periods between them, k = 69 to 75, get only the ratio and
    // elastic checks.
    plateau += on_plateau;
    past_tc += equal_displacement;
    for (int c = 0; c < 2; ++c) {
      const std::string curve = curves[c];
      const double ry = t.number(r, curve + "_ry");
      const double elastic_sd = t.number(r, curve + "_sd_in");
      if (on_plateau) {
        // On the plateau Ry = √(2μ − 1) = √7, about 2.6458. The median yield acceleration is then
        // 1.6501/2.6458 = 0.6237 g, and the peak deformation is 4/√7 = 1.512 times the elastic
        // one.
        EXPECT_NEAR(std::sqrt(7.0), ry, 1e-12) << period;
        EXPECT_NEAR(alpha[c] / std::sqrt(7.0), t.number(r, curve + "_psa_y_g"), 1e-12) << period;
        EXPECT_NEAR(4 / std::sqrt(7.0) * elastic_sd, t.number(r, curve + "_um_in"), 1e-12 * elastic_sd) << period;
      } else if (equal_displacement) {
        // Past T1, Ry is exactly μ, so multiplying the yield deformation by μ gives the elastic
        // deformation back.
        EXPECT_EQ(4, ry) << period;
        EXPECT_NEAR(elastic_sd, t.number(r, curve + "_um_in"), 1e-12 * elastic_sd) << period;
        // The constant-velocity range ends at 2π·36/48 = 4.712 s. Up to there the median yield
        // velocity is 1.6501·48/4 = 19.80 in/sec.
        if (period <= 4.71) {
          EXPECT_NEAR(alpha[c] * 48 / 4, t.number(r, curve + "_psv_y_in_sec"), 1e-11) << period;
        }
      }
      // The yield values are the elastic ones over Ry, in the elastic
      // columns' units.
      EXPECT_NEAR(t.number(r, curve + "_psv_in_sec") / ry, t.number(r, curve + "_psv_y_in_sec"),
                  1e-14 * t.number(r, curve + "_psv_in_sec"));
      EXPECT_NEAR(t.number(r, curve + "_psa_g") / ry, t.number(r, curve + "_psa_y_g"),
                  1e-14 * t.number(r, curve + "_psa_g"));
    }
    // The elastic columns, the ground motion's among them, are as without -m.
    for (const std::string& name : elastic.names) EXPECT_EQ(elastic.rows[r].at(name), t.rows[r].at(name)) << name;
  }
  EXPECT_EQ(25, plateau);  // 0.01 s · 2^(k/12) for k = 44 to 68
  EXPECT_EQ(73, past_tc);  // k = 76 to 148
}

// The csv's rows and the seven corners Ta, Tb, Tc', Tc, Td, Te and Tf,
// none of them on the grid, after period 0.
TEST(InelasticCommand, OneCurveFilesHoldTheYieldAcceleration) {
  TempDir dir;
  const std::vector<std::string> site = {"-a", "1", "-v", "48", "-d", "36", "-m", "4"};
  const Table t = read_csv(spectrum(dir, with(site, {"-f", "csv"})).output);
  ASSERT_EQ(0, spectrum(dir, with(site, {"-f", "csi", "--curve", "sigma", "-o", "sigma.txt"})).exit_status);
  const std::vector<std::string> lines = data_lines(read_file(dir.file("sigma.txt")), '$');
  ASSERT_EQ(157u, lines.size());
  EXPECT_EQ("0 1", lines[0]);  // the peak ground acceleration, not reduced
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const std::string line = t.rows[r].at("period_sec") + " " + t.rows[r].at("sigma_psa_y_g");
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), line)) << line;
  }
  const std::string text = read_file(dir.file("sigma.txt"));
  EXPECT_NE(std::string::npos, text.find("$ ductility: 4\n")) << text;
  // Tc' = T1·√7/4, T1 = 2π·48/386 s.
  EXPECT_NE(std::string::npos, text.find(", Tc' = 0.51680038")) << text;

  ASSERT_EQ(0, spectrum(dir, with(site, {"-f", "opensees", "-o", "median.tcl"})).exit_status);
  const std::string tcl = read_file(dir.file("median.tcl"));
  const auto list = [&](const std::string& name) {
    const std::size_t at = tcl.find("set " + name + " {");
    EXPECT_NE(std::string::npos, at) << name;
    const std::size_t from = at + name.size() + 6;
    return split(tcl.substr(from, tcl.find('}', from) - from), ' ');
  };
  const std::vector<std::string> periods = list("Tn"), values = list("Sa");
  ASSERT_EQ(157u, values.size());
  ASSERT_EQ(157u, periods.size());
  const double alpha = 2.31 - 0.41 * std::log(5.0);
  // In in/sec²: on the plateau, αV·386/√7.
  int plateau = 0;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const double period = std::strtod(periods[i].c_str(), nullptr);
    if (period > 0.125 && period <= 0.5168) {
      ++plateau;
      EXPECT_NEAR(alpha * 386 / std::sqrt(7.0), std::strtod(values[i].c_str(), nullptr), 1e-9) << period;
    }
  }
  EXPECT_LT(0, plateau);
}

TEST(InelasticCommand, FilesInAFolderNameTheirDuctility) {
  TempDir dir;
  const ProcessResult run =
      spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-z", "0.02,0.05", "-m", "1,2.5", "-f", "opensees", "-o", "out"});
  ASSERT_EQ(0, run.exit_status) << run.errors;
  const std::string names[] = {"spectrum_zeta-0.02_mu-1.tcl", "spectrum_zeta-0.02_mu-2.5.tcl",
                               "spectrum_zeta-0.05_mu-1.tcl", "spectrum_zeta-0.05_mu-2.5.tcl"};
  for (const std::string& name : names) {
    const std::string text = read_file(dir.file("out/" + name));
    EXPECT_NE(std::string::npos, text.find(name.find("mu-1.") != std::string::npos ? "# ductility: 1\n"
                                                                                     : "# ductility: 2.5\n"))
        << name;
    EXPECT_NE(std::string::npos, text.find(name.find("0.02") != std::string::npos ? "# damping: 0.02 ("
                                                                                   : "# damping: 0.05 ("))
        << name;
  }
}

// 1 g, 5 in/sec, 5 in: T1 = 2π·5/386 = 0.0813884 s, below 1/8 s, so Tb = T1
// and for μ = 2 Tc′ = T1·√3/2 = 0.0704844 s < Tb.
TEST(InelasticCommand, RefusesADuctilityTheConstructionCannotCover) {
  TempDir dir;
  const std::string kept = "an earlier file\n";
  {
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // program starts.
    std::ofstream(dir.file("kept.csv"), std::ios::binary) << kept;
  }
  // μ = 1 fits this site and μ = 2 does not. One refused ductility must fail the whole run, with
  // nothing printed and the earlier output file left as it was.
  const ProcessResult refused =
      spectrum(dir, {"-a", "1", "-v", "5", "-d", "5", "-m", "1,2", "-f", "csv", "-o", "kept.csv"});
  EXPECT_EQ(1, refused.exit_status);
  EXPECT_EQ("", refused.output);
  EXPECT_NE(std::string::npos, refused.errors.find("ductility 2:")) << refused.errors;
  EXPECT_NE(std::string::npos, refused.errors.find("T1 = 0.0813884 s")) << refused.errors;
  EXPECT_NE(std::string::npos, refused.errors.find("Tb = 0.0813884 s")) << refused.errors;
  EXPECT_NE(std::string::npos, refused.errors.find("Tc' = 0.0704844 s")) << refused.errors;
  EXPECT_EQ(kept, read_file(dir.file("kept.csv")));

  // In a sites file the message names the site and its line; nothing is
  // written for the site that fits either.
  {
    std::ofstream(dir.file("sites.csv"), std::ios::binary)
        << "site,acceleration,velocity,displacement\nwide,1,48,36\nnarrow,1,5,5\n";
  }
  const ProcessResult sites = spectrum(dir, {"--sites", "sites.csv", "-m", "2", "-f", "csi", "-o", "out"});
  EXPECT_EQ(1, sites.exit_status);
  EXPECT_NE(std::string::npos, sites.errors.find("sites.csv line 3: site narrow: ductility 2:")) << sites.errors;
  EXPECT_EQ(std::string::npos, sites.errors.find("wide")) << sites.errors;
  EXPECT_FALSE(file_exists(dir.file("out")));

  // μ = 1 always fits, and a large μ fails on any spectrum: with T1 =
  // 0.78133 s, Tc′ = T1·√159/80 = 0.12315 s < 1/8 s.
  EXPECT_EQ(0, spectrum(dir, {"-a", "1", "-v", "5", "-d", "5", "-m", "1", "-f", "csv"}).exit_status);
  // μ = 75 still fits, with Tc′ = 0.78133·√149/75 = 0.1272 s, above 1/8 s, so the message must
  // name 80 alone.
  const ProcessResult large = spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "75,80", "-f", "csv"});
  EXPECT_EQ(1, large.exit_status);
  EXPECT_NE(std::string::npos, large.errors.find("ductility 80:")) << large.errors;
  EXPECT_EQ(std::string::npos, large.errors.find("ductility 75:")) << large.errors;
}

TEST(InelasticCommand, UsageErrors) {
  TempDir dir;
  const std::vector<std::string> site = {"-a", "1", "-v", "48", "-d", "36", "-o", "never"};
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"-m", "0.5", "-f", "csv"}, "-m: ductility 0.5 is not a finite number of at least 1"},
      {{"-m", "0", "-f", "csv"}, "-m: ductility 0 is not a finite number of at least 1"},
      {{"--ductility", "-2", "-f", "csv"}, "--ductility: ductility -2 is not a finite number of at least 1"},
      {{"--ductility=0.999999", "-f", "csv"}, "--ductility: ductility 0.999999 is not"},
      {{"-m", "inf", "-f", "csv"}, "-m: ductility \"inf\" is not a finite decimal number"},
      {{"-m", "nan", "-f", "json"}, "-m: ductility \"nan\" is not a finite decimal number"},
      {{"-m", "four", "-f", "csv"}, "-m: ductility \"four\" is not a finite decimal number"},
      {{"-m", "", "-f", "csv"}, "-m: ductility \"\" is not a finite decimal number"},
      {{"-m", "2,,4", "-f", "csv"}, "-m: ductility \"\" is not a finite decimal number"},
      {{"-m", "2,4,2", "-f", "csv"}, "-m: ductility \"2\" given twice"},
      {{"-m"}, "option -m needs a value"},
      {{"-m", "2"}, "the quor format has no place for a ductility other than 1"},
      {{"-m", "1,2", "-f", "quor"}, "the quor format has no place for a ductility other than 1"},
      {{"-m", "2", "-f", "csi", "--curve", "ground"}, "--ductility reduces the median and sigma curves"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = site;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult run = spectrum(dir, arguments);
    EXPECT_EQ(2, run.exit_status) << c.message;
    EXPECT_NE(std::string::npos, run.errors.find(std::string("quor-spectrum: ") + c.message)) << run.errors;
    EXPECT_FALSE(file_exists(dir.file("never"))) << c.message;
  }
}

// The points of the curve of one spectrum, on the canvas.
std::vector<std::pair<double, double>> curve_points(const std::string& svg, const std::string& label,
                                                    const std::string& curve) {
  std::vector<std::pair<double, double>> points;
  for (std::size_t at : elements(svg, "path", "curve")) {
    if (attribute(svg, at, "data-file") != label || attribute(svg, at, "data-curve") != curve) continue;
    // A curve may be drawn as several strokes; their points are joined in drawing order, so the
    // size of the result is the total over all strokes. When no path matches, the result is empty,
    // which is how a test checks that a curve was not drawn.
    for (const auto& stroke : path_points(attribute(svg, at, "d"))) points.insert(points.end(), stroke.begin(), stroke.end());
  }
  return points;
}

TEST(InelasticPlot, DrawsTheYieldCurvesOfEachDuctility) {
  TempDir dir;
  ASSERT_EQ(0, spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "1,4", "-f", "csv", "-o", "mu.csv"}).exit_status);
  const Table t = read_csv(read_file(dir.file("mu.csv")));
  ASSERT_EQ(298u, t.rows.size());
  struct Form {
    const char* name;
    const char* grid;    // the vertical axis's grid lines
    const char* column;  // what the median is drawn at
  } forms[] = {{"tripartite", "velocity-grid", "median_psv_y_in_sec"},
               {"acceleration", "pseudo-acceleration-grid", "median_psa_y_g"},
               {"displacement", "deformation-grid", "median_sd_y_in"}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    // axis_from_grid returns a LogAxis, so the forms are drawn with --log.
    const ProcessResult run = plot(dir, {"--form", form.name, "--log", "mu.csv"});
    ASSERT_EQ(0, run.exit_status) << run.errors;
    const std::string& svg = run.output;
    EXPECT_NE(std::string::npos, svg.find("<title>Inelastic design spectrum</title>"));
    const LogAxis period_axis = axis_from_grid(svg, "period-grid", "x1");
    const LogAxis value_axis = axis_from_grid(svg, form.grid, "y1");
    ASSERT_GT(period_axis.per_decade, 0);
    // Canvas y grows downwards, so a larger value has a smaller y and the slope per decade is
    // negative.
    ASSERT_LT(value_axis.per_decade, 0);
    // Rows 149 to 297 are μ = 4's; its median is drawn at the yield values.
    const auto points = curve_points(svg, "\u03b6 = 5 %, \u03bc = 4", "median");
    ASSERT_EQ(149u, points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The csv lists all 149 periods of μ = 1 before those of μ = 4.
      const std::size_t r = 149 + i;
      const double period = t.number(r, "period_sec"), value = t.number(r, form.column);
      EXPECT_NEAR(period, period_axis.value_at(points[i].first), 1e-4 * period);
      EXPECT_NEAR(value, value_axis.value_at(points[i].second), 1e-4 * value);
    }
    EXPECT_EQ(149u, curve_points(svg, "\u03b6 = 5 %, \u03bc = 1", "sigma").size());
  }
  // An explicit title stays.
  EXPECT_NE(std::string::npos, plot(dir, {"--title", "Mine", "mu.csv"}).output.find("<title>Mine</title>"));
}

TEST(InelasticPlot, AdrsShowsThePeakDeformationBesideTheYieldPoint) {
  TempDir dir;
  ASSERT_EQ(0, spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "1,4", "-f", "csv", "-o", "mu.csv"}).exit_status);
  // --xlim draws every period, past the 4 s the form stops at by default.
  const ProcessResult run = plot(dir, {"--form", "adrs", "--xlim", "0,400", "mu.csv"});
  ASSERT_EQ(0, run.exit_status) << run.errors;
  const std::string& svg = run.output;
  // The canvas x of deformation 0: the peak curve lies at μ times the
  // yield curve's distance from it, at the same height.
  double origin = -1;
  for (std::size_t at : elements(svg, "line", "deformation-grid")) {
    if (attribute(svg, at, "data-value") == "0") origin = std::atof(attribute(svg, at, "x1").c_str());
  }
  ASSERT_GE(origin, 0);
  const auto yield = curve_points(svg, "\u03b6 = 5 %, \u03bc = 4", "median");
  const auto peak = curve_points(svg, "\u03b6 = 5 %, \u03bc = 4", "median-peak");
  ASSERT_EQ(149u, yield.size());
  ASSERT_EQ(yield.size(), peak.size());
  for (std::size_t i = 0; i < yield.size(); ++i) {
    EXPECT_NEAR(origin + 4 * (yield[i].first - origin), peak[i].first, 0.01) << i;
    EXPECT_NEAR(yield[i].second, peak[i].second, 1e-9) << i;
  }
  // μ = 1 reaches its yield deformation: nothing more to show.
  EXPECT_TRUE(curve_points(svg, "\u03b6 = 5 %, \u03bc = 1", "median-peak").empty());
}

// The elastic median each yield curve reduces is drawn beside it by
// default, once for the ductilities of one spectrum, at the csv's elastic
// values; the axis says that the design curves are yield values.
TEST(InelasticPlot, ShowsTheElasticReferenceAndNamesTheYieldAxis) {
  TempDir dir;
  ASSERT_EQ(0, spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "2,4", "-f", "csv", "-o", "mu.csv"}).exit_status);
  const Table t = read_csv(read_file(dir.file("mu.csv")));
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "quor-spectrum" : "quor-plot of its csv");
    const ProcessResult run = direct ? spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "2,4", "-f", "svg"})
                                     : plot(dir, {"mu.csv"});
    ASSERT_EQ(0, run.exit_status) << run.errors;
    const std::string& svg = run.output;
    std::size_t references = 0;
    for (std::size_t at : elements(svg, "path", "curve")) references += attribute(svg, at, "data-curve") == "elastic";
    EXPECT_EQ(1u, references);
    const auto points = curve_points(svg, "\u03b6 = 5 %, \u03bc = 2", "elastic");
    ASSERT_EQ(149u, points.size());
    const LogAxis period_axis = axis_from_grid(svg, "period-grid", "x1");
    const LogAxis value_axis = axis_from_grid(svg, "velocity-grid", "y1");
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double period = t.number(i, "period_sec"), value = t.number(i, "median_psv_in_sec");
      EXPECT_NEAR(period, period_axis.value_at(points[i].first), 1e-4 * period);
      EXPECT_NEAR(value, value_axis.value_at(points[i].second), 1e-4 * value);
    }
    EXPECT_NE(std::string::npos, svg.find(">Yield pseudo-velocity (in/sec)</text>"));
    EXPECT_NE(std::string::npos, svg.find(">elastic median (\u03bc = 1)</text>"));
  }
  const ProcessResult without = plot(dir, {"--curves", "median,sigma", "mu.csv"});
  ASSERT_EQ(0, without.exit_status) << without.errors;
  EXPECT_TRUE(curve_points(without.output, "\u03b6 = 5 %, \u03bc = 2", "elastic").empty());
  const ProcessResult acceleration = plot(dir, {"--form", "acceleration", "mu.csv"});
  EXPECT_NE(std::string::npos, acceleration.output.find(">Yield pseudo-acceleration Say (g)</text>"));
  // An elastic plot keeps its own words and has no reference.
  const ProcessResult elastic = spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-f", "svg"});
  EXPECT_NE(std::string::npos, elastic.output.find(">Pseudo-velocity (in/sec)</text>"));
  EXPECT_EQ(std::string::npos, elastic.output.find("data-curve=\"elastic\""));
  EXPECT_EQ(std::string::npos, elastic.output.find("elastic median"));
}

// In the ADRS form the median at its peak deformation and the one-sigma
// curve are drawn, and keyed, in different dash patterns.
TEST(InelasticPlot, PeakDeformationCurveIsToldFromTheSigmaCurve) {
  TempDir dir;
  const ProcessResult run = spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "4", "-f", "svg", "--form", "adrs"});
  ASSERT_EQ(0, run.exit_status) << run.errors;
  const std::string& svg = run.output;
  std::map<std::string, std::string> dashes;
  for (std::size_t at : elements(svg, "path", "curve")) {
    dashes[attribute(svg, at, "data-curve")] = attribute(svg, at, "stroke-dasharray");
  }
  ASSERT_EQ(1u, dashes.count("median-peak"));
  ASSERT_EQ(1u, dashes.count("sigma"));
  // Not two kinds of dots: the peak curve's longest dash is at least three
  // times the sigma curve's.
  const auto longest_dash = [](const std::string& pattern) {
    std::istringstream in(pattern);
    double longest = 0, length = 0;
    for (int i = 0; in >> length; ++i) {
      if (i % 2 == 0) longest = std::max(longest, length);
    }
    return longest;
  };
  EXPECT_GE(longest_dash(dashes["median-peak"]), 3 * longest_dash(dashes["sigma"]))
      << dashes["median-peak"] << " against " << dashes["sigma"];
  EXPECT_NE(dashes["ground"], dashes["median-peak"]);
  EXPECT_NE(dashes["elastic"], dashes["median-peak"]);
  // The legend's swatches show the same two patterns.
  const std::size_t legend = svg.find("<g class=\"legend\"");
  ASSERT_NE(std::string::npos, legend);
  const std::string key = svg.substr(legend);
  EXPECT_NE(std::string::npos, key.find("stroke-dasharray=\"" + dashes["sigma"] + "\""));
  EXPECT_NE(std::string::npos, key.find("stroke-dasharray=\"" + dashes["median-peak"] + "\""));
}

TEST(InelasticPlot, RejectsABadDuctilityInTheCsv) {
  TempDir dir;
  ASSERT_EQ(0, spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-m", "4", "-f", "csv", "-o", "mu.csv"}).exit_status);
  std::string text = read_file(dir.file("mu.csv"));
  const std::size_t third_line = text.find('\n', text.find('\n') + 1) + 1;
  text.replace(text.find(",4,", third_line), 3, ",0.5,");
  {
    std::ofstream(dir.file("bad.csv"), std::ios::binary) << text;
  }
  const ProcessResult run = plot(dir, {"--output", "bad.svg", "bad.csv"});
  EXPECT_EQ(1, run.exit_status);
  EXPECT_NE(std::string::npos, run.errors.find("bad.csv:3: ductility \"0.5\" is not a finite number of at least 1"))
      << run.errors;
  EXPECT_FALSE(file_exists(dir.file("bad.svg")));
}

}  // namespace

}  // namespace quor
