// quor-spectrum run as a command: its quor format against quor itself run
// through the dialogue, folders of many spectra, the option forms, and
// the bad-input table, where nothing may be written.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;
using Snapshot = std::map<std::string, std::string>;

// The program's own path goes in front, and the command runs in the test's folder, so that names
// such as "out" or "sites.csv" are taken there. `arguments` is a copy: the caller's list stays as
// it was.
ProcessResult spectrum(const TempDir& dir, Arguments arguments, const std::string& input = "") {
  arguments.insert(arguments.begin(), QUOR_SPECTRUM_BINARY);
  return run_program(dir.path, arguments, input);
}

// Binary mode writes the bytes as given, so that line ends reach the command unchanged on every
// platform. The stream is a temporary that closes at the end of the statement: the file is whole
// when the function returns.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every file and folder under `root`, with the files' contents.
Snapshot snapshot(const std::string& root) {
  Snapshot found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Names are relative to `root` and have '/' between their parts on every platform, so they do
    // not depend on where the folder lies.
    const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
    // A folder has a fixed text in place of contents, so that even an empty folder made by a run
    // changes the snapshot.
    found[name] = entry.is_directory() ? "(folder)" : read_file(entry.path().string());
  }
  return found;
}

// The map gives the names in byte order, which the expected lists follow: '.' before letters,
// capitals before small letters. What lies in a subfolder is listed too, by its path from
// `folder`.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& [name, text] : snapshot(folder)) names.push_back(name);
  return names;
}

// ---------------------------------------------------------------- quor format

struct DialogueInputs {
  const char* name;
  const char* units;  // "english" or "metric"
  // Text, not a number, since the spelling is under test: "1e0" has to reach the dialogue and the
  // option exactly as it stands. The same holds for the next three.
  const char* a;
  const char* v;
  const char* d;
  const char* z;
};

// googletest finds this function by its name and argument type and prints the case's name in a
// failure; without it, the case would be shown as raw bytes.
void PrintTo(const DialogueInputs& c, std::ostream* os) { *os << c.name; }

class QuorFormat : public testing::TestWithParam<DialogueInputs> {};

// The same answers typed to quor and given to quor-spectrum make the same
// file, byte for byte, whether -o names it or it goes to standard output.
TEST_P(QuorFormat, SameBytesAsTheDialogue) {
  const DialogueInputs& c = GetParam();
  TempDir dir;
  const std::string unit_answer = std::string(c.units) == "english" ? "1" : "2";
  // One answer a line, in the order in which the dialogue takes them: units (1 or 2), the three
  // peak values, damping ratio, file name. The result of this run is not looked at; the size check
  // below tells whether the file was written.
  run_quor(dir.path, unit_answer + "\n" + c.a + "\n" + c.v + "\n" + c.d + "\n" + c.z + "\ndialogue.txt\n");
  const std::string dialogue = read_file(dir.file("dialogue.txt"));
  // 48 bytes for each of the grid's 149 periods, 7152 in all. The test ends here on any other
  // size, since a short or empty reference would make the comparisons below worthless.
  ASSERT_EQ(149 * 48u, dialogue.size()) << "quor wrote no whole file";
  const Arguments arguments = {"--units", c.units, "-a", c.a, "-v", c.v, "-d", c.d, "-z", c.z};
  Arguments to_file = arguments;
  // Format and file are named here; the run to standard output below leaves out both, so it also
  // shows that quor is the format taken by default.
  to_file.insert(to_file.end(), {"-f", "quor", "-o", "spectrum.txt"});
  const ProcessResult file_run = spectrum(dir, to_file);
  EXPECT_EQ(0, file_run.exit_status) << file_run.errors;
  EXPECT_EQ("", file_run.output);
  EXPECT_EQ(dialogue, read_file(dir.file("spectrum.txt")));
  const ProcessResult stdout_run = spectrum(dir, arguments);
  EXPECT_EQ(0, stdout_run.exit_status) << stdout_run.errors;
  EXPECT_EQ(dialogue, stdout_run.output);
  EXPECT_EQ("", stdout_run.errors);
}

// The cases vary the cross-over periods, the spelling of the numbers and the ends of the damping
// range. In the first, T1 = 2π·48/386 = 0.781 s and T2 = 2π·36/48 = 4.71 s: T1 is above 1/8 s and
// T2 below 10 s, so neither Tb nor Te moves. ExponentForm is the same site spelled otherwise. The
// lambda at the end names each test after its case, as in
// Inputs/QuorFormat.SameBytesAsTheDialogue/TbMoves, so a name takes letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Inputs, QuorFormat,
    testing::Values(
        DialogueInputs{"English", "english", "1", "48", "36", "0.05"},
        // 900 mm is 0.9 m: T1 = 2π·0.5/2 = 1.571 s, T2 = 2π·0.9/0.5 = 11.31 s, so Te moves up to T2.
        DialogueInputs{"MetricTeMoves", "metric", "2", "0.5", "900", "0.05"},
        DialogueInputs{"ExponentForm", "english", "1e0", "4.8e1", "3.6E+1", "5e-2"},
        // The range quor-spectrum takes for the dialogue's construction.
        DialogueInputs{"LowestDamping", "english", "1", "48", "36", "0.005"},
        DialogueInputs{"HighestDamping", "metric", "2", "0.5", "900", "0.2441"},
        // T1 = 2π·5/386 = 0.0814 s < 1/8 s: Tb moves down to T1.
        DialogueInputs{"TbMoves", "english", "1", "5", "5", "0.2"},
        // T2 = 2π·200/48 = 26.2 s, between 10 s and 33 s.
        DialogueInputs{"EnglishTeMoves", "english", "0.4", "48", "200", "0.1"},
        // 0.05 m/sec^2: ground values of about 8e-05 m/sec at 0.01 s, in exponent form.
        DialogueInputs{"SmallMetricValues", "metric", "0.05", "0.005", "10", "0.02"}),
    [](const testing::TestParamInfo<DialogueInputs>& info) { return std::string(info.param.name); });

// ------------------------------------------------------ several spectra

const Arguments kEnglishSite = {"-a", "1", "-v", "48", "-d", "36"};

// Appends to a copy, so that shared lists such as kEnglishSite never change. What is added comes
// last, and of an option given twice the last one counts, so `more` can also override what
// `arguments` holds.
Arguments with(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// An empty folder is taken as a new one is; the manifest, written last,
// lists the run's files, so that a later run can replace them
// (spectrum_output_test.cpp).
TEST(SeveralSpectra, DampingRatiosGoToOneFileEachInTheFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("out"));
  // 0.10 is given and 0.1 expected in the file name: the name is made from the number, not from
  // the text typed. Three ratios make three files and the manifest.
  const ProcessResult run = spectrum(dir, with(kEnglishSite, {"-z", "0.02,0.05,0.10", "-o", "out"}));
  ASSERT_EQ(0, run.exit_status) << run.errors;
  EXPECT_EQ((std::vector<std::string>{".quor-manifest", "spectrum_zeta-0.02.txt", "spectrum_zeta-0.05.txt",
                                      "spectrum_zeta-0.1.txt"}),
            names_in(dir.file("out")));
  // One name a line, each with its line feed, the last included; the manifest does not list
  // itself.
  EXPECT_EQ("spectrum_zeta-0.02.txt\nspectrum_zeta-0.05.txt\nspectrum_zeta-0.1.txt\n",
            read_file(dir.file("out/.quor-manifest")));
  for (const char* z : {"0.02", "0.05", "0.1"}) {
    // Each file must be what a run for that ratio alone sends to standard output, so no curve may
    // depend on the others in the list.
    const ProcessResult single = spectrum(dir, with(kEnglishSite, {"-z", z}));
    EXPECT_EQ(single.output, read_file(dir.file(std::string("out/spectrum_zeta-") + z + ".txt"))) << z;
  }
}

// The folder is created when absent; each site's file holds its own curve.
TEST(SeveralSpectra, SitesFileToAFolderOfOpenSeesFiles) {
  TempDir dir;
  write_file(dir.file("sites.csv"), "site,acceleration,velocity,displacement\nNorth,1,48,36\nSouth-2,0.5,24,18\n");
  // Two sites by two ratios give four files and the manifest. The ratios are given in falling
  // order; the names compared below are sorted, so they say nothing of the order of writing.
  const ProcessResult run =
      spectrum(dir, {"--sites", "sites.csv", "-z", "0.05,0.02", "-f", "opensees", "--curve", "sigma", "-o", "tcl"});
  ASSERT_EQ(0, run.exit_status) << run.errors;
  EXPECT_EQ((std::vector<std::string>{".quor-manifest", "North_zeta-0.02.tcl", "North_zeta-0.05.tcl",
                                      "South-2_zeta-0.02.tcl", "South-2_zeta-0.05.tcl"}),
            names_in(dir.file("tcl")));
  // Two of the four files, with each site and each ratio taken once, so that swapped sites or
  // swapped ratios would be seen.
  const struct {
    const char* file;
    Arguments site;
    const char* z;
  } checks[] = {{"North_zeta-0.05.tcl", kEnglishSite, "0.05"},
                {"South-2_zeta-0.02.tcl", {"-a", "0.5", "-v", "24", "-d", "18"}, "0.02"}};
  for (const auto& c : checks) {
    // The reference run gets the peak values by option and no site name, so the comments that open
    // the two files may differ; the comparison below starts at "set Tn" for that reason.
    const ProcessResult single = spectrum(dir, with(c.site, {"-z", c.z, "-f", "opensees", "--curve", "sigma"}));
    const std::string file = read_file(dir.file(std::string("tcl/") + c.file));
    // The site's name is what stands before the first '_': "South-2" from "South-2_zeta-0.02.tcl".
    // This holds while no site here has a '_' or a blank in its name.
    const std::string site = std::string(c.file).substr(0, std::string(c.file).find('_'));
    EXPECT_NE(std::string::npos, file.find("\n# site: " + site + "\n")) << c.file;
    // The same lists as the site's own run.
    EXPECT_EQ(single.output.substr(single.output.find("set Tn")), file.substr(file.find("set Tn"))) << c.file;
  }
}

// A damping column gives each site its own ratio; "-" reads the file from
// standard input.
TEST(SeveralSpectra, SitesWithTheirOwnDampingFromStandardInput) {
  TempDir dir;
  // The header names the columns in another order and in mixed case, the lines end in CR LF, one
  // is blank and the last has no line end. Values go by column name: "a1,0.02,36,48,1" is damping
  // 0.02, displacement 36, velocity 48 and acceleration 1, which is kEnglishSite at 0.02. No -z is
  // given, as the file brings the ratios.
  const ProcessResult run = spectrum(dir, {"--sites", "-", "-o", "q"},
                                     "SITE,Damping,displacement,velocity,acceleration\r\n"
                                     "a1,0.02,36,48,1\r\n\r\nb1,0.1,18,24,0.5");
  ASSERT_EQ(0, run.exit_status) << run.errors;
  EXPECT_EQ((std::vector<std::string>{".quor-manifest", "a1_zeta-0.02.txt", "b1_zeta-0.1.txt"}),
            names_in(dir.file("q")));
  EXPECT_EQ(spectrum(dir, with(kEnglishSite, {"-z", "0.02"})).output, read_file(dir.file("q/a1_zeta-0.02.txt")));
  EXPECT_EQ(spectrum(dir, {"-a", "0.5", "-v", "24", "-d", "18", "-z", "0.1"}).output,
            read_file(dir.file("q/b1_zeta-0.1.txt")));
}

// A site's name is shown as written, blanks and all; its files are named
// with '_' for each blank.
TEST(SeveralSpectra, SiteNamesWithBlanksNameFilesWithUnderscores) {
  TempDir dir;
  write_file(dir.file("sites.csv"), "site,acceleration,velocity,displacement\nSan Francisco,1,48,36\n\"Los  Angeles\",0.5,24,18\n");
  const ProcessResult folder = spectrum(dir, {"--sites", "sites.csv", "-f", "opensees", "-o", "tcl"});
  ASSERT_EQ(0, folder.exit_status) << folder.errors;
  // The two blanks of "Los  Angeles" become two '_', not one. No ratio is given, so the default of
  // 0.05 stands in the names.
  EXPECT_EQ((std::vector<std::string>{".quor-manifest", "Los__Angeles_zeta-0.05.tcl", "San_Francisco_zeta-0.05.tcl"}),
            names_in(dir.file("tcl")));
  EXPECT_NE(std::string::npos, read_file(dir.file("tcl/San_Francisco_zeta-0.05.tcl")).find("\n# site: San Francisco\n"));
  const ProcessResult csv = spectrum(dir, {"--sites", "sites.csv", "-f", "csv"});
  ASSERT_EQ(0, csv.exit_status) << csv.errors;
  // Csv puts both sites into one table on standard output, so no file name is made and the blanks
  // stay. After the name come the damping ratio, the construction and the period, 0.01 s in the
  // row looked for.
  EXPECT_NE(std::string::npos, csv.output.find("\nSan Francisco,0.05,newmark-hall,0.01,"));
  EXPECT_NE(std::string::npos, csv.output.find("\nLos  Angeles,0.05,newmark-hall,0.01,"));
}

// ------------------------------------------------------- the command line

TEST(SpectrumCommandLine, OptionFormsAgree) {
  TempDir dir;
  const std::string expected = spectrum(dir, with(kEnglishSite, {"-f", "csv"})).output;
  // Every form is compared with this output, so it must not be empty: were it, a command that
  // printed nothing would agree with it.
  ASSERT_FALSE(expected.empty());
  // The third form gives the units and the ratio 0.05, others leave them out, so equal outputs
  // also confirm english and 0.05 as defaults. In the fourth, -a 2 gives way to -a 1 and json to
  // csv. A lone "--" ends the options and adds nothing.
  const Arguments forms[] = {
      {"--acceleration", "1", "--velocity", "48", "--displacement", "36", "--format", "csv"},
      {"--acceleration=1", "--velocity=48", "--displacement=36", "--format=csv", "--"},
      {"-a1", "-v48", "-d36", "-fcsv", "--damping=0.05", "--units=english"},
      {"-a", "2", "-a", "1", "-v", "48", "-d", "36", "-f", "json", "-f", "csv"},  // the last one counts
      // "=" after a short option too, and numbers with a '+'.
      {"-a=1", "-v=+48", "-d", "+36", "-f=csv", "-z=0.05"},
      {"--acceleration=+1", "-v+48", "-d36", "--format", "csv", "-z", "+5e-2"},
  };
  for (const Arguments& form : forms) {
    const ProcessResult run = spectrum(dir, form);
    EXPECT_EQ(0, run.exit_status) << run.errors;
    EXPECT_EQ(expected, run.output) << form[0];
  }
}

TEST(SpectrumCommandLine, HelpListsEveryOptionAndVersion) {
  TempDir dir;
  const ProcessResult help = spectrum(dir, {"--help"});
  EXPECT_EQ(0, help.exit_status);
  // Looked for piece by piece, so that the layout of the help can change, while an option or a
  // value that drops out of it fails under its own name.
  for (const char* option : {"--units english|metric", "-a, --acceleration", "-v, --velocity", "-d, --displacement",
                             "-z, --damping", "--sites FILE", "-f, --format", "quor | csv | json | opensees | csi",
                             "svg | png | pdf",
                             "--curve", "ground | median | sigma", "--periods T[,T...]", "-o, --output", "--replace", "-h, --help",
                             "--version"}) {
    EXPECT_NE(std::string::npos, help.output.find(option)) << option;
  }
  EXPECT_EQ(help.output, spectrum(dir, {"-h"}).output);
  const ProcessResult version = spectrum(dir, {"--version"});
  EXPECT_EQ(0, version.exit_status);
  EXPECT_EQ("quor-spectrum " QUOR_VERSION " (commit " QUOR_COMMIT ")\n", version.output);
}

// ------------------------------------------------------- periods asked for

// One csv line as its fields.
std::vector<std::string> csv_fields(const std::string& line) {
  // Begins with one empty field, so that n commas give n + 1 fields: "a,,b" gives "a", "" and "b",
  // and a final comma an empty last field. Quotes have no meaning here, so a quoted field with a
  // comma in it would be split.
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The textbook site (1 g, 48 in/sec, 36 in, 5 %) at 0, 0.2 and 1 s, worked
// by hand from the published factors: at 0.2 s, between Tb = 1/8 s and
// Tc = 0.609 s, the median pseudo-acceleration is the plateau
// 3.21 - 0.68 ln 5 g, and the ground motion's is the peak 1 g (T1 = 0.78 s);
// at 1 s, on the velocity plateau, the median pseudo-velocity is
// (2.31 - 0.41 ln 5) 48 in/sec. At period 0 every curve is the ground:
// pseudo-acceleration 1 g, pseudo-velocity and deformation 0, Ry 1.
TEST(PeriodsAskedFor, CsvAtExactlyThesePeriodsMatchesTheHandValues) {
  TempDir dir;
  // The list is written with a blank and with a '+', which both have to be taken. The ductility of
  // 4 makes the checks at period 0 telling: even then Ry is 1 and the ground's 1 g is not reduced.
  const ProcessResult run = spectrum(dir, with(kEnglishSite, {"-f", "csv", "--periods", "0, 0.2,+1", "-m", "4"}));
  ASSERT_EQ(0, run.exit_status) << run.errors;
  std::vector<std::vector<std::string>> lines;
  std::string line;
  for (const char c : run.output) {
    if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(csv_fields(line));
    line.clear();
  }
  // The header and one row for each period asked for, so rows 1, 2 and 3 are 0, 0.2 and 1 s. The
  // lookups below index by these numbers, and so the test ends here on any other count.
  ASSERT_EQ(4u, lines.size());
  // Finds the column by its name in the header, so that the order of the columns is free. An
  // unknown name fails the test and gives -1, which no check here expects, instead of an index
  // past the end.
  const auto value = [&](std::size_t row, const std::string& column) {
    const std::vector<std::string>& header = lines[0];
    const auto found = std::find(header.begin(), header.end(), column);
    EXPECT_NE(header.end(), found) << column;
    return found == header.end() ? -1.0 : std::stod(lines[row].at(static_cast<std::size_t>(found - header.begin())));
  };
  EXPECT_EQ(0, value(1, "period_sec"));
  // Compared exactly: 0.2 read back from text is the same nearest double as the literal, so a
  // period off in its last digits fails.
  EXPECT_EQ(0.2, value(2, "period_sec"));
  EXPECT_EQ(1, value(3, "period_sec"));
  for (const char* curve : {"ground", "median", "sigma"}) {
    EXPECT_EQ(1, value(1, std::string(curve) + "_psa_g")) << curve;
    EXPECT_EQ(0, value(1, std::string(curve) + "_psv_in_sec")) << curve;
    EXPECT_EQ(0, value(1, std::string(curve) + "_sd_in")) << curve;
  }
  for (const char* curve : {"median", "sigma"}) {
    EXPECT_EQ(1, value(1, std::string(curve) + "_ry")) << curve;
    EXPECT_EQ(1, value(1, std::string(curve) + "_psa_y_g")) << curve;
    EXPECT_EQ(0, value(1, std::string(curve) + "_um_in")) << curve;
  }
  // 0.68 ln 5 = 1.0944, so about 2.1156 g is expected. The tolerance leaves room for a few
  // roundings only: doubles of this size lie about 4.4e-16 apart.
  EXPECT_NEAR(3.21 - 0.68 * std::log(5.0), value(2, "median_psa_g"), 1e-14);
  EXPECT_EQ(1, value(2, "ground_psa_g"));
  // 0.41 ln 5 = 0.6599, which leaves 1.6501, times 48 about 79.21 in/sec. Doubles of this size lie
  // about 1.4e-14 apart, hence a wider tolerance than for the acceleration.
  EXPECT_NEAR((2.31 - 0.41 * std::log(5.0)) * 48, value(3, "median_psv_in_sec"), 1e-12);
  // 1 s lies between T1 = 0.78 s and T2 = 4.71 s, where the ground's pseudo-velocity is the peak
  // itself, so the value is exact.
  EXPECT_EQ(48, value(3, "ground_psv_in_sec"));
}

// The JSON and the OpenSees and CSI files hold the same periods, nothing
// added: OpenSees takes a list of periods that strictly increases.
TEST(PeriodsAskedFor, EveryFormatButQuorWritesExactlyTheList) {
  TempDir dir;
  const Arguments asked = with(kEnglishSite, {"--periods", "0,0.2,1"});
  const ProcessResult json = spectrum(dir, with(asked, {"-f", "json"}));
  EXPECT_EQ(0, json.exit_status) << json.errors;
  EXPECT_NE(std::string::npos, json.output.find("\"periods\": [0, 0.2, 1],")) << json.output;
  const ProcessResult opensees = spectrum(dir, with(asked, {"-f", "opensees"}));
  EXPECT_EQ(0, opensees.exit_status) << opensees.errors;
  // At period 0 the acceleration is the ground's 1 g, written as 386 in/sec^2. The blank after it
  // keeps a longer number such as 386.4 from passing; the two values that follow are not checked
  // here.
  EXPECT_NE(std::string::npos, opensees.output.find("set Tn {0 0.2 1}\nset Sa {386 ")) << opensees.output;
  const ProcessResult csi = spectrum(dir, with(asked, {"-f", "csi", "--curve", "ground"}));
  EXPECT_EQ(0, csi.exit_status) << csi.errors;
  // Here the values are in g: the ground curve is 1 at 0 and at 0.2 s. Of the line for 1 s only
  // the start is compared.
  EXPECT_NE(std::string::npos, csi.output.find("\n0 1\n0.2 1\n1 ")) << csi.output;
  // No second line at period 0 may follow the first. The blank after the last 0 matters: the line
  // "0.2 1" also begins with a 0 and must not be taken for one.
  EXPECT_EQ(std::string::npos, csi.output.find("\n0 1\n0 ")) << csi.output;
}

// As many periods as a list may hold, and no more (in the bad-input table).
std::string period_list(int count) {
  // period_list(3) is "0,1e-3,2e-3": `count` periods a thousandth of a second apart, as the list
  // must strictly increase. The longest used here, of 10001, ends at 10000e-3 = 10 s. A count
  // below 1 still gives the single period 0.
  std::string list = "0";
  for (int i = 1; i < count; ++i) list += "," + std::to_string(i) + "e-3";
  return list;
}

TEST(PeriodsAskedFor, TheLongestList) {
  TempDir dir;
  // 10000 periods are the bound itself; the row TooManyPeriods in the table below asks for one
  // more and is refused.
  const ProcessResult run = spectrum(dir, with(kEnglishSite, {"-f", "csv", "--periods", period_list(10000)}));
  EXPECT_EQ(0, run.exit_status) << run.errors;
  // One line feed for the header and one for each of the 10000 periods.
  EXPECT_EQ(10001, std::count(run.output.begin(), run.output.end(), '\n'));
}

// ------------------------------------------------------------ bad input

struct BadInput {
  const char* name;
  // What follows the program's name. Relative names in it are taken in the test's folder, where
  // "old.txt", "plain" and, for some rows, "sites.csv" are laid out first.
  Arguments arguments;
  // 2 where the command line itself is refused, 1 where its values, the sites file or the output
  // are at fault. The test ties the hint about --help to this number, so a row with the wrong
  // status fails that check too.
  int exit_status;
  // Pieces of the message, matched anywhere; one that ends in a line feed also fixes the end of
  // its line. Two pieces leave open what stands between them, as in WidthWithUnit.
  std::vector<std::string> messages;  // each must appear in standard error
  std::string sites = "";             // sites.csv, when not empty
  std::string input = "";             // standard input
};

// Prints the case's name in place of the whole structure, so that a failure stays readable even
// for the row with 10001 periods.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputTable : public testing::TestWithParam<BadInput> {};

// Holds the line feed too, so the hint has to end its line. Runs that end with status 2 print it;
// the others must not.
const std::string kTry = "Try 'quor-spectrum --help' for more information.\n";
const std::string kHeader = "site,acceleration,velocity,displacement\n";

// The message, the status, and nothing written: the folder holds what it
// held (an old output file and a plain file among it) and standard output
// is empty.
TEST_P(BadInputTable, ReportedAndNothingWritten) {
  const BadInput& c = GetParam();
  TempDir dir;
  // Several rows name old.txt as their output, so that a file emptied before the checks were
  // through would lose this text and show in the snapshot. The plain file serves the row
  // FileWhereAFolderIsNeeded.
  write_file(dir.file("old.txt"), "an earlier output\n");
  write_file(dir.file("plain"), "a file, not a folder\n");
  if (!c.sites.empty()) write_file(dir.file("sites.csv"), c.sites);
  // Taken after the row's own files are laid out and before the run, so that only the command can
  // make a difference between the two snapshots.
  const Snapshot before = snapshot(dir.path);
  const ProcessResult run = spectrum(dir, c.arguments, c.input);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(c.exit_status, run.exit_status);
  EXPECT_EQ("", run.output);
  for (const std::string& message : c.messages) {
    EXPECT_NE(std::string::npos, run.errors.find(message)) << message << "\nin:\n" << run.errors;
  }
  // Two truths compared: the hint is there when the row's status is 2 and absent when it is not.
  // Either one without the other fails.
  EXPECT_EQ(c.exit_status == 2, run.errors.find(kTry) != std::string::npos) << run.errors;
  // Found at index 0: the errors begin with the program's name, and nothing, such as a library's
  // warning, comes before it.
  EXPECT_EQ(0u, run.errors.find("quor-spectrum: ")) << run.errors;
  // Equal maps mean that no file or folder was added or removed and no contents changed, so a
  // temporary file left behind fails here as well.
  EXPECT_EQ(before, snapshot(dir.path));
}

// Names s0, s1 and on, no two alike, with values the check accepts. 101 sites with two ratios make
// 202 spectra, past the 200 that one plot shows, where 100 sites would still fit; the row
// TooManySpectraToDraw rests on this.
std::string many_sites(int count) {
  std::string text = kHeader;
  for (int i = 0; i < count; ++i) text += "s" + std::to_string(i) + ",1,48,36\n";
  return text;
}

std::string many_bad_lines(int count) {
  std::string text = kHeader;
  for (int i = 0; i < count; ++i) text += "s" + std::to_string(i) + ",1,48\n";
  return text;
}

// A row gives the arguments, the status and the pieces of the message; a text after them becomes
// sites.csv. Several rows go just past a bound: 1025 threads, damping 0.0049, 10001 periods,
// height 32768. ThreadsHuge is 2^64 + 1, which 64-bit arithmetic would wrap to 1, a number that is
// allowed. In DecimalCommaAmongOthers, "0.02, 0,025" splits at its commas into 0.02, 0 and 025,
// and the last two are taken together as 0.025. A new row needs a name of its own, in letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTable,
    testing::Values(
        BadInput{"UnknownOption", {"--frobnicate"}, 2, {"quor-spectrum: unknown option \"--frobnicate\"\n"}},
        BadInput{"UnknownShortOption", {"-q"}, 2, {"unknown option \"-q\""}},
        BadInput{"MissingValue", {"-a", "1", "-v", "48", "-d"}, 2, {"option -d needs a value"}},
        BadInput{"NotAWholeNumber", {"-a", "48abc", "-v", "48", "-d", "36", "-o", "old.txt"}, 2,
                 {"-a: \"48abc\" is not a finite decimal number"}},
        BadInput{"Infinity", {"-a", "1", "--velocity=inf", "-d", "36"}, 2,
                 {"--velocity: \"inf\" is not a finite decimal number"}},
        // The option is named as typed, without its attached value.
        BadInput{"AttachedValueNamedInMessage", {"-a", "1", "-v", "48", "--displacement=36.0.0"}, 2,
                 {"quor-spectrum: --displacement: \"36.0.0\" is not a finite decimal number\n"}},
        // A number of threads is a whole number from 1 to 1024, nothing else.
        BadInput{"ZeroThreads", with(kEnglishSite, {"-j", "0", "-o", "old.txt"}), 2,
                 {"quor-spectrum: -j: \"0\" is not a number of threads from 1 to 1024\n"}},
        BadInput{"TooManyThreads", with(kEnglishSite, {"--jobs=1025"}), 2,
                 {"--jobs: \"1025\" is not a number of threads from 1 to 1024"}},
        BadInput{"ThreadsNotWhole", with(kEnglishSite, {"-j2.5"}), 2, {"-j: \"2.5\" is not a number of threads"}},
        BadInput{"ThreadsSigned", with(kEnglishSite, {"-j", "+4"}), 2, {"-j: \"+4\" is not a number of threads"}},
        BadInput{"ThreadsNegative", with(kEnglishSite, {"-j", "-1"}), 2, {"-j: \"-1\" is not a number of threads"}},
        BadInput{"ThreadsHuge", with(kEnglishSite, {"-j", "18446744073709551617"}), 2,
                 {"-j: \"18446744073709551617\" is not a number of threads"}},
        BadInput{"ThreadsEmpty", with(kEnglishSite, {"-j="}), 2, {"-j: \"\" is not a number of threads"}},
        BadInput{"ThreadsMissing", {"--sites", "sites.csv", "-j"}, 2, {"option -j needs a value"}, many_sites(3)},
        BadInput{"NotANumberDamping", with(kEnglishSite, {"-z", "0.05,nan"}), 2,
                 {"-z: damping ratio \"nan\" is not a finite decimal number"}},
        BadInput{"EmptyDampingInList", with(kEnglishSite, {"-z", "0.05,"}), 2, {"-z: damping ratio \"\" is not"}},
        // The lists the page refuses too, with the same words.
        BadInput{"RepeatedDamping", with(kEnglishSite, {"-z", "0.05,0.05"}), 2,
                 {"-z: damping ratio \"0.05\" given twice"}},
        BadInput{"InfiniteDamping", with(kEnglishSite, {"-z", "1e999"}), 2,
                 {"-z: damping ratio \"1e999\" is not a finite decimal number"}},
        // Damping ratios the construction's factors do not cover, with a
        // hint for a percentage or a decimal comma; the quor format holds
        // velocity-factor, whose range ends higher.
        BadInput{"ZeroDamping", with(kEnglishSite, {"-z", "0", "-f", "csv"}), 1,
                 {"quor-spectrum: the newmark-hall construction takes damping ratios from 0.005 to 0.2084 (0.5 % to "
                  "20.84 %), but the damping ratio is 0\n"}},
        BadInput{"DampingJustBelowTheRange", with(kEnglishSite, {"-z", "0.0049", "-f", "json"}), 1,
                 {"but the damping ratio is 0.0049\n"}},
        BadInput{"NegativeDampingInTheQuorFormat", with(kEnglishSite, {"-z", "-0.05"}), 1,
                 {"the velocity-factor construction takes damping ratios from 0.005 to 0.2441 (0.5 % to 24.41 %), "
                  "but the damping ratio is -0.05\n"}},
        BadInput{"DampingAboveNewmarkHall", with(kEnglishSite, {"-z", "0.05,0.21", "-f", "csv"}), 1,
                 {"to 0.2084 (0.5 % to 20.84 %), but the damping ratio is 0.21\n"}},
        BadInput{"DampingAboveVelocityFactor", with(kEnglishSite, {"-z", "0.25", "--construction", "velocity-factor",
                                                                   "-f", "csv"}), 1,
                 {"to 0.2441 (0.5 % to 24.41 %), but the damping ratio is 0.25\n"}},
        BadInput{"DampingAsAPercentage", with(kEnglishSite, {"-z", "5", "-f", "csv"}), 1,
                 {"but the damping ratio is 5: did you mean 0.05 (5 %)?\n"}},
        BadInput{"DampingAsAPercentageInTheQuorFormat", with(kEnglishSite, {"-z", "3"}), 1,
                 {"but the damping ratio is 3: did you mean 0.03 (3 %)?\n"}},
        BadInput{"DecimalComma", with(kEnglishSite, {"-z", "0,05", "-f", "csv"}), 2,
                 {"-z: damping ratios \"0,05\" look like one ratio written with a decimal comma: did you mean 0.05 "
                  "(5 %)?\n"}},
        BadInput{"DecimalCommaAmongOthers", with(kEnglishSite, {"-z", "0.02, 0,025"}), 2, {"did you mean 0.025 (2.5 %)?"}},
        BadInput{"SiteDampingOutOfRange", {"--sites", "sites.csv", "-f", "csv"}, 1,
                 {"sites.csv line 3: site B: the newmark-hall construction takes damping ratios", "ratio is 20: did "
                  "you mean 0.2 (20 %)?"},
                 "site,acceleration,velocity,displacement,damping\nA,1,48,36,0.05\nB,1,48,36,20\n"},
        BadInput{"NewmarkHallInTheQuorFormat", with(kEnglishSite, {"--construction", "newmark-hall", "-o", "old.txt"}), 2,
                 {"the quor format is the dialogue's file and holds its velocity-factor construction only: for "
                  "newmark-hall choose csv, json, opensees or csi\n"}},
        BadInput{"PeriodsInTheQuorFormat", with(kEnglishSite, {"--periods", "0.2", "-o", "old.txt"}), 2,
                 {"quor-spectrum: --periods applies to the csv, json, opensees and csi formats only: the quor format "
                  "is the dialogue's file and holds its 149-period grid only\n"}},
        BadInput{"PeriodsOnAPlot", with(kEnglishSite, {"-f", "svg", "--periods", "0.2,1", "-o", "p.svg"}), 2,
                 {"--periods applies to the csv, json, opensees and csi formats only: the plot draws the 149-period "
                  "grid and derives the pseudo-acceleration from the pseudo-velocity, which gives none at period 0\n"}},
        BadInput{"PeriodsThatDecrease", with(kEnglishSite, {"-f", "csv", "--periods", "0,0.2,0.1"}), 2,
                 {"quor-spectrum: --periods: period \"0.1\" does not follow 0.2: the periods must increase\n"}},
        BadInput{"PeriodGivenTwice", with(kEnglishSite, {"-f", "json", "--periods=0.2, 0.2"}), 2,
                 {"--periods: period \"0.2\" does not follow 0.2: the periods must increase\n"}},
        BadInput{"NegativePeriod", with(kEnglishSite, {"-f", "opensees", "--periods", "-0.1,1"}), 2,
                 {"--periods: period \"-0.1\" is negative\n"}},
        BadInput{"InfinitePeriod", with(kEnglishSite, {"-f", "csi", "--periods", "0,inf"}), 2,
                 {"--periods: period \"inf\" is not a finite decimal number\n"}},
        BadInput{"NotANumberPeriod", with(kEnglishSite, {"-f", "csv", "--periods", "0.2,1s"}), 2,
                 {"--periods: period \"1s\" is not a finite decimal number\n"}},
        BadInput{"EmptyPeriodInList", with(kEnglishSite, {"-f", "csv", "--periods", "0.2,"}), 2,
                 {"--periods: period \"\" is not a finite decimal number\n"}},
        BadInput{"TooManyPeriods", with(kEnglishSite, {"-f", "csv", "--periods", period_list(10001)}), 2,
                 {"--periods: more than 10000 periods\n"}},
        BadInput{"UnknownConstruction", with(kEnglishSite, {"--construction", "newmark", "-f", "csv"}), 2,
                 {"--construction must be newmark-hall or velocity-factor, not \"newmark\""}},
        BadInput{"RepeatedDuctility", with(kEnglishSite, {"-m", "2,2", "-f", "csv"}), 2,
                 {"-m: ductility \"2\" given twice"}},
        BadInput{"TwoSigns", {"-a", "+-1", "-v", "48", "-d", "36"}, 2,
                 {"-a: \"+-1\" is not a finite decimal number"}},
        BadInput{"PlusAlone", with(kEnglishSite, {"-z=+"}), 2, {"-z: damping ratio \"+\" is not a finite decimal number"}},
        BadInput{"EqualsAndNoFileName", with(kEnglishSite, {"-o="}), 2, {"-o needs a file name"}},
        BadInput{"ControlBytesEscaped", {"-a", "\x1b[31m1", "-v", "48", "-d", "36"}, 2, {"\"\\x1b[31m1\""}},
        BadInput{"MissingPeakValue", {"-a", "1", "-v", "48"}, 2, {"missing --displacement"}},
        BadInput{"UnexpectedArgument", with(kEnglishSite, {"out.txt"}), 2, {"unexpected argument \"out.txt\""}},
        BadInput{"UnknownFormat", with(kEnglishSite, {"-f", "xlsx"}), 2, {"-f must be quor, csv, json"}},
        // The plot's options: with a plot format only, each checked as
        // quor-plot checks it.
        BadInput{"PlotOptionWithoutPlotFormat", with(kEnglishSite, {"-f", "csv", "--form", "adrs"}), 2,
                 {"quor-spectrum: --form applies to the svg, png and pdf formats only\n"}},
        BadInput{"LogWithTheDefaultFormat", with(kEnglishSite, {"--log", "-o", "old.txt"}), 2,
                 {"--log applies to the svg, png and pdf formats only"}},
        BadInput{"LastFormatCounts", with(kEnglishSite, {"-f", "png", "--title", "T", "-f", "json"}), 2,
                 {"--title applies to the svg, png and pdf formats only"}},
        BadInput{"CurveWithAPlot", with(kEnglishSite, {"-f", "svg", "--curve", "median"}), 2,
                 {"--curve applies to the opensees and csi formats only"}},
        BadInput{"SizeOfAnSvg", with(kEnglishSite, {"-f", "svg", "--width", "300", "-o", "p.svg"}), 2,
                 {"--width, --height and --dpi apply to PNG output only"}},
        BadInput{"SizeOfAPdf", with(kEnglishSite, {"-f", "pdf", "--dpi", "300"}), 2,
                 {"--width, --height and --dpi apply to PNG output only"}},
        BadInput{"DpiAndWidth", with(kEnglishSite, {"-f", "png", "--dpi", "100", "--width", "10"}), 2,
                 {"--dpi cannot be given with --width or --height"}},
        BadInput{"LogOfAdrs", with(kEnglishSite, {"-f", "svg", "--form", "adrs", "--log"}), 2,
                 {"--log does not apply to the adrs form"}},
        BadInput{"UnknownForm", with(kEnglishSite, {"-f", "svg", "--form=polar"}), 2,
                 {"--form must be tripartite, acceleration, displacement or adrs, not \"polar\""}},
        BadInput{"UnknownCurveToDraw", with(kEnglishSite, {"-f", "svg", "--curves", "ground,peak"}), 2,
                 {"--curves takes a comma-separated list of ground, elastic, median and sigma, not \"ground,peak\""}},
        BadInput{"EmptyCurveList", with(kEnglishSite, {"-f", "svg", "--curves="}), 2, {"--curves takes a"}},
        BadInput{"WidthZero", with(kEnglishSite, {"-f", "png", "--width", "0"}), 2,
                 {"--width must be a whole number of pixels from 1 to 32767, not \"0\""}},
        BadInput{"HeightTooLarge", with(kEnglishSite, {"-f", "png", "--height", "32768"}), 2,
                 {"--height must be a whole number of pixels from 1 to 32767"}},
        BadInput{"WidthWithUnit", with(kEnglishSite, {"-f", "png", "--width", "300px"}), 2,
                 {"--width must be a whole number", "\"300px\""}},
        BadInput{"DpiNotPositive", with(kEnglishSite, {"-f", "png", "--dpi", "-96"}), 2,
                 {"--dpi must be a positive number, not \"-96\""}},
        BadInput{"LogTakesNoValue", with(kEnglishSite, {"-f", "svg", "--log=yes"}), 2, {"--log takes no value"}},
        BadInput{"PlotOptionNeedsAValue", with(kEnglishSite, {"-f", "svg", "--title"}), 2,
                 {"option --title needs a value"}},
        // A size cairo refuses (about 1.6e30 pixels a side): the
        // renderer's reason, or a build's without librsvg; the old file
        // kept.
        BadInput{"RendererFailure", with(kEnglishSite, {"-f", "png", "--dpi", "1e30", "-o", "p.png"}), 1,
                 {"quor-spectrum: cannot draw the plot: "}},
        // A plot is never written under a name that says it is a table
        // (over the sites file through a link: OutputIsStandardInput).
        BadInput{"PlotOverTheSitesFile", {"--sites", "sites.csv", "-f", "svg", "-o", "sites.csv"}, 2,
                 {"-o \"sites.csv\" names a .csv file, but -f asks for svg"}, kHeader + "A,1,48,36\n"},
        BadInput{"PlotOfASiteRejectedByTheCheck", {"--sites", "sites.csv", "-f", "svg", "-o", "p.svg"}, 1,
                 {"sites.csv line 3: site B: input error: cross-over periods T1 = 0 s and T2 = inf s"},
                 kHeader + "A,1,48,36\nB,1,0,36\n"},
        BadInput{"PlotToAFullDevice", with(kEnglishSite, {"-z", "0.02,0.05", "-f", "svg", "-o", "/dev/full"}), 1,
                 {"cannot write /dev/full: No space left on device"}},
        BadInput{"PlotInAMissingFolder", with(kEnglishSite, {"-f", "svg", "-o", "missing/p.svg"}), 1,
                 {"cannot create missing/p.svg: No such file or directory"}},
        BadInput{"SeveralSpectraWithoutFolder", with(kEnglishSite, {"-z", "0.02,0.05"}), 2,
                 {"several spectra in quor format need -o FOLDER"}},
        BadInput{"ReplaceWithoutAFolder", with(kEnglishSite, {"-f", "csv", "-z", "0.02,0.05", "-o", "old.txt", "--replace"}),
                 2, {"--replace applies to a folder of several spectra in quor, opensees or csi format only"}},
        BadInput{"ReplaceOfOneSpectrum", with(kEnglishSite, {"-o", "old.txt", "--replace"}), 2,
                 {"--replace applies to a folder"}},
        BadInput{"ReplaceTakesNoValue", with(kEnglishSite, {"-z", "0.02,0.05", "-o", "new", "--replace=yes"}), 2,
                 {"--replace takes no value"}},

        BadInput{"SiteColumnsOfTheOtherUnits", {"--sites", "sites.csv", "--units", "metric", "-f", "csv"}, 1,
                 {"quor-spectrum: sites.csv: the columns are named in english units: give --units english, or name "
                  "them acceleration, velocity and displacement"},
                 "site,pga_g,pgv_in_sec,pgd_in\nA,1,48,36\n"},
        BadInput{"SitesAndPeakValues", {"--sites", "sites.csv", "-a", "1"}, 2, {"leave out -a, -v and -d"}},
        // V = 48 in/sec over A = -386 in/sec^2: T1 = 2π·48/-386 = -0.781328...;
        // T2 = 2π·36/48 = 1.5π.
        BadInput{"NegativeAccelerationRejectedByTheCheck", {"-a", "-1", "-v", "48", "-d", "36", "-o", "old.txt"}, 1,
                 {"quor-spectrum: input error: cross-over periods T1 = -0.7813 s and T2 = 4.712 s: T1 = 2*pi*V/A is "
                  "below 1/33 s: the peak ground velocity is too small for the acceleration, or one of them is zero "
                  "or negative\n"}},
        // T1 = 2π·15/38.6 = 2.4417 s, T2 = 2π·0.5/15 = 0.20944 s: T2 below
        // T1 (15² = 225 > 38.6 × 0.5), said in words, to four digits.
        BadInput{"CrossOverPeriodsReversed", {"-a", "0.1", "-v", "15", "-d", "0.5"}, 1,
                 {"quor-spectrum: input error: cross-over periods T1 = 2.442 s and T2 = 0.2094 s: T2 is below T1: "
                  "the velocity squared is more than acceleration times displacement (V^2 > A*D)\n"}},
        // T2 = 2π·100/10 = 62.83 s, past 33 s.
        BadInput{"SecondCrossOverPastTheCorner", {"-a", "0.1", "-v", "10", "-d", "100"}, 1,
                 {"cross-over periods T1 = 1.628 s and T2 = 62.83 s: T2 = 2*pi*D/V is above 33 s: the peak ground "
                  "displacement is too large for the velocity\n"}},
        // T1 = 2π·0/A = 0, T2 = 2π·D/0 = inf.
        BadInput{"ZeroVelocity", {"-a", "1", "-v", "0", "-d", "36"}, 1,
                 {"input error: cross-over periods T1 = 0 s and T2 = inf s: T1 = 2*pi*V/A is below 1/33 s"}},
        BadInput{"NotFiniteCurve", with(kEnglishSite, {"-z", "0", "-f", "opensees", "-o", "old.txt"}), 1,
                 {"but the damping ratio is 0\n"}},
        BadInput{"BadHeader", {"--sites", "sites.csv", "-f", "csv"}, 1,
                 {"sites.csv line 1: header: unknown column \"accel\""}, "site,accel,velocity,displacement\n"},
        BadInput{"DuplicateSite", {"--sites", "sites.csv", "-o", "new"}, 1,
                 {"sites.csv line 3: site name \"a\" has the file name of the site \"A\" of line 2"},
                 kHeader + "A,1,48,36\na,1,48,36\n"},
        BadInput{"UnsafeSiteName", {"--sites", "sites.csv", "-o", "new"}, 1,
                 {"sites.csv line 3: site name \"../x\" is not"}, kHeader + "ok,1,48,36\n../x,1,48,36\n"},
        BadInput{"DeviceNameOfWindows", {"--sites", "sites.csv", "-o", "new"}, 1,
                 {"sites.csv line 2: site name \"Con.1\" is a device name on Windows"}, kHeader + "Con.1,1,48,36\n"},
        BadInput{"NameLikeAnOption", {"--sites", "sites.csv", "-f", "csv"}, 1,
                 {"sites.csv line 2: site name \"-f\" is not 1 to 64 letters"}, kHeader + "-f,1,48,36\n"},
        BadInput{"NamesOfOneFileName", {"--sites", "sites.csv", "-o", "new"}, 1,
                 {"sites.csv line 3: site name \"a b\" (file name \"a_b\") has the file name of the site \"A_B\" of "
                  "line 2"},
                 kHeader + "A_B,1,48,36\na b,1,48,36\n"},
        // One line without end: the reading stops at its bound.
        BadInput{"EndlessSitesLine", {"--sites", "/dev/zero", "-f", "csv"}, 1,
                 {"quor-spectrum: /dev/zero line 1: longer than 4096 bytes; reading stops there\n"}},
        // Counted before any spectrum is computed.
        BadInput{"TooManySpectraToDraw", {"--sites", "sites.csv", "-z", "0.02,0.05", "-f", "svg", "-o", "p.svg"}, 1,
                 {"quor-spectrum: 202 spectra to draw, and one plot shows at most 200: draw fewer sites, damping "
                  "ratios or ductilities on each plot\n"},
                 many_sites(101)},
        BadInput{"TooFewFields", {"--sites", "sites.csv", "-f", "json", "-o", "old.txt"}, 1,
                 {"sites.csv line 2: 3 fields where the header has 4"}, kHeader + "A,1,48\n"},
        BadInput{"SiteRejectedByTheCheck", {"--sites", "sites.csv", "-o", "new"}, 1,
                 {"sites.csv line 3: site B: input error: cross-over periods T1 = 0 s and T2 = inf s"},
                 kHeader + "A,1,48,36\nB,1,0,36\n"},
        BadInput{"DampingColumnAndOption", {"--sites", "sites.csv", "-z", "0.02", "-o", "new"}, 1,
                 {"sites.csv: the file has a damping column: leave out --damping"},
                 "site,acceleration,velocity,displacement,damping\nA,1,48,36,0.05\n"},
        BadInput{"TwentyErrorsThenACount", {"--sites", "sites.csv", "-f", "csv"}, 1,
                 {"sites.csv line 21: 3 fields", "quor-spectrum: ... and 5 more errors\n"}, many_bad_lines(25)},
        BadInput{"MissingSitesFile", {"--sites", "absent.csv", "-f", "csv"}, 1,
                 {"cannot open absent.csv: No such file or directory"}},
        BadInput{"SitesFromEmptyStandardInput", {"--sites", "-", "-f", "csv"}, 1,
                 {"standard input: no header line"}},
        BadInput{"OutputFolderMissing", with(kEnglishSite, {"-o", "missing/x.txt"}), 1,
                 {"cannot create missing/x.txt: No such file or directory"}},
        BadInput{"DeviceFull", with(kEnglishSite, {"-f", "json", "-o", "/dev/full"}), 1,
                 {"cannot write /dev/full: No space left on device"}},
        BadInput{"FileWhereAFolderIsNeeded", with(kEnglishSite, {"-z", "0.02,0.05", "-o", "plain"}), 1,
                 {"plain is not a folder: several spectra in quor format go to a folder"}},
        BadInput{"OutputIsTheSitesFile", {"--sites", "sites.csv", "-f", "csv", "-o", "./sites.csv"}, 1,
                 {"the output ./sites.csv is the sites file sites.csv"}, kHeader + "A,1,48,36\n"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// More than a pipe holds, so that the writer is still writing when the
// reader leaves: the write fails and is reported, rather than the program
// dying of SIGPIPE without a word.
TEST(SpectrumOutput, AReaderThatLeavesIsReported) {
  TempDir dir;
  // The shell takes the program's path as $0, so the path needs no quoting inside the script.
  // `head` leaves after one byte, while five ratios over 149 periods make 745 rows. The status is
  // echoed to standard error because standard output is the pipe, and because a pipeline's own
  // status is that of its last command, here `head`.
  const ProcessResult run = run_program(
      dir.path, {"/bin/sh", "-c",
                 "{ \"$0\" -a 1 -v 48 -d 36 -z 0.02,0.05,0.1,0.15,0.2 -f csv; echo \"status $?\" >&2; } | head -c 1 >/dev/null",
                 QUOR_SPECTRUM_BINARY});
  // Compared whole: one message, then status 1. A program ended by SIGPIPE would leave no message,
  // and the shell would give 128 + 13 = 141 in place of 1.
  EXPECT_EQ("quor-spectrum: cannot write standard output: Broken pipe\nstatus 1\n", run.errors);
}

}  // namespace

}  // namespace quor
