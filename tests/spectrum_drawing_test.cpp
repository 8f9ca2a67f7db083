// quor-spectrum's plots: the SVG it draws directly against quor-plot's
// drawing of the csv quor-spectrum writes for the same inputs (the same
// library reached through its csv reader), and its PNG and PDF read back.
#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_svg.h"
#include "png_image.h"
#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;

ProcessResult run(const TempDir& dir, const std::string& binary, Arguments arguments, bool recorded = true) {
  arguments.insert(arguments.begin(), binary);
  return run_program(dir.path, arguments, "", recorded);
}

Arguments with(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Each line of `errors` from ": skipping" on: what a warning says, without
// the way the program names the spectrum.
std::vector<std::string> skipped(const std::string& errors) {
  std::vector<std::string> found;
  for (std::size_t at = errors.find(": skipping "); at != std::string::npos; at = errors.find(": skipping ", at + 1)) {
    found.push_back(errors.substr(at, errors.find('\n', at) - at));
  }
  return found;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const char kSites[] =
    "site,acceleration,velocity,displacement,damping\n"
    "North,1,48,36,0.005\n"  // the lowest damping ratio taken
    "South-2,0.5,24,18,0.05\n";

struct SameDrawing {
  const char* name;
  Arguments inputs;      // quor-spectrum's, the format left out
  Arguments plot;        // the plot's options, the same to both programs
  const char* units;     // quor-plot's --units
  std::vector<std::string> labels;  // the legend's, by hand
  std::size_t grounds;   // ground curves drawn: one when the spectra share it
  std::size_t warnings;  // skipped-value warnings
};

void PrintTo(const SameDrawing& c, std::ostream* os) { *os << c.name; }

class SpectrumDrawing : public testing::TestWithParam<SameDrawing> {};

// The same bytes whether drawn from the spectra or from their csv, to
// standard output or to -o; every spectrum on the one plot with its label,
// and the same values skipped with the same warnings.
TEST_P(SpectrumDrawing, SameSvgAsQuorPlotDrawsFromTheCsv) {
  const SameDrawing& c = GetParam();
  TempDir dir;
  std::ofstream(dir.file("sites.csv"), std::ios::binary) << kSites;
  const ProcessResult csv = run(dir, QUOR_SPECTRUM_BINARY, with(c.inputs, {"-f", "csv", "-o", "s.csv"}));
  ASSERT_EQ(0, csv.exit_status) << csv.errors;
  // quor-spectrum's default title names the construction it draws.
  Arguments plot = c.plot;
  if (std::find(plot.begin(), plot.end(), "--title") == plot.end()) {
    const bool inelastic = std::find(c.inputs.begin(), c.inputs.end(), "-m") != c.inputs.end();
    plot = with(plot, {"--title", std::string(inelastic ? "Inelastic" : "Elastic") +
                                      " design spectrum, Newmark\u2013Hall construction"});
  }
  const ProcessResult reference =
      run(dir, QUOR_PLOT_BINARY, with(plot, {"--units", c.units, "--output", "reference.svg", "s.csv"}));
  ASSERT_EQ(0, reference.exit_status) << reference.errors;
  const std::string expected = read_file(dir.file("reference.svg"));

  const ProcessResult direct = run(dir, QUOR_SPECTRUM_BINARY, with(with(c.inputs, {"-f", "svg"}), c.plot));
  ASSERT_EQ(0, direct.exit_status) << direct.errors;
  EXPECT_EQ(expected, direct.output);
  const ProcessResult to_file =
      run(dir, QUOR_SPECTRUM_BINARY, with(with(c.inputs, {"--format=svg", "-o", "direct.svg"}), c.plot));
  ASSERT_EQ(0, to_file.exit_status) << to_file.errors;
  EXPECT_EQ("", to_file.output);
  EXPECT_EQ(expected, read_file(dir.file("direct.svg")));

  EXPECT_EQ(c.labels.size(), count_of(direct.output, "data-curve=\"median\""));
  for (const std::string& label : c.labels) {
    EXPECT_NE(std::string::npos, direct.output.find("data-file=\"" + label + "\"")) << label;
  }
  EXPECT_EQ(c.grounds, count_of(direct.output, "data-curve=\"ground\""));
  EXPECT_EQ(c.warnings, skipped(direct.errors).size()) << direct.errors;
  EXPECT_EQ(skipped(reference.errors), skipped(direct.errors));
  EXPECT_EQ(direct.errors, to_file.errors);
}

const Arguments kSite = {"-a", "1", "-v", "48", "-d", "36"};
const Arguments kThreeDampings = with(kSite, {"-z", "0.02,0.05,0.1"});

INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumDrawing,
    testing::Values(
        SameDrawing{"OneSpectrumTripartite", kSite, {}, "english", {"ζ = 5 %"}, 1, 0},
        SameDrawing{"ThreeDampingsAcceleration",
                    kThreeDampings,
                    {"--form", "acceleration", "--title", "1 g <&> 48 in/sec"},
                    "english",
                    {"ζ = 2 %", "ζ = 5 %", "ζ = 10 %"},
                    1,
                    0},
        // 2 m/sec^2, 0.5 m/sec, 900 mm.
        SameDrawing{"MetricDisplacementLog",
                    {"--units", "metric", "-a", "2", "-v", "0.5", "-d", "900", "-z", "0.05,0.2"},
                    {"--form", "displacement", "--log", "--curves", "median,sigma"},
                    "metric",
                    {"ζ = 5 %", "ζ = 20 %"},
                    0,
                    0},
        // Inelastic spectra draw their yield values; the ground motion is
        // not reduced, so all three share it.
        SameDrawing{"DuctilitiesAcceleration",
                    with(kSite, {"-m", "1,2,4"}),
                    {"--form", "acceleration"},
                    "english",
                    {"ζ = 5 %, μ = 1", "ζ = 5 %, μ = 2", "ζ = 5 %, μ = 4"},
                    1,
                    0},
        SameDrawing{"ThreeDampingsAdrsGroundOnly", kThreeDampings, {"--form", "adrs", "--curves", "ground"}, "english",
                    {}, 1, 0},
        // Two sites: two ground curves. North's median and sigma are inf
        // or nan past Ta = 1/33 s (row 21, 0.01·2^(20/12) s) up to Tf = 33 s
        // (row 141), where the ground motion takes over: 121 rows of each.
        SameDrawing{"SitesWithTheirOwnDamping",
                    {"--sites", "sites.csv"},
                    {"--form", "tripartite"},
                    "english",
                    {"North, ζ = 0.5 %", "South-2, ζ = 5 %"},
                    2,
                    0}),
    [](const testing::TestParamInfo<SameDrawing>& info) { return std::string(info.param.name); });

// A damping ratio whose curves could not be drawn (zero: infinite and not
// a number) is refused before anything is drawn, for a site of a file or
// one spectrum alike.
TEST(SpectrumDrawingRefusals, DampingOutsideTheRangeDrawsNothing) {
  TempDir dir;
  std::ofstream(dir.file("sites.csv"), std::ios::binary) << "site,acceleration,velocity,displacement,damping\nNorth,1,48,36,0\n";
  const ProcessResult drawn = run(dir, QUOR_SPECTRUM_BINARY, {"--sites", "sites.csv", "-f", "svg", "-o", "p.svg"});
  EXPECT_EQ(1, drawn.exit_status);
  EXPECT_EQ(0u, drawn.errors.find("quor-spectrum: sites.csv line 2: site North: the newmark-hall construction takes "
                                  "damping ratios from 0.005"))
      << drawn.errors;
  const ProcessResult single = run(dir, QUOR_SPECTRUM_BINARY, with(kSite, {"-z", "0", "-f", "svg", "-o", "p.svg"}));
  EXPECT_EQ(1, single.exit_status);
  EXPECT_FALSE(std::filesystem::exists(dir.file("p.svg")));
}

// ------------------------------------------------------------ PNG and PDF

struct SvgSize {
  double width = 0, height = 0;
};

SvgSize svg_size(const std::string& svg) {
  const std::size_t root = svg.find("<svg ");
  return {std::atof(attribute(svg, root, "width").c_str()), std::atof(attribute(svg, root, "height").c_str())};
}

// The palette's first three colours: indigo, rose and green.
const int kSpectrumColours[][3] = {{0x33, 0x22, 0x88}, {0xcc, 0x66, 0x77}, {0x11, 0x77, 0x33}};

TEST(SpectrumDrawingImages, PngSizesAndColours) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  TempDir dir;
  const Arguments acceleration = with(kThreeDampings, {"--form", "acceleration"});
  const ProcessResult svg = run(dir, QUOR_SPECTRUM_BINARY, with(acceleration, {"-f", "svg"}));
  ASSERT_EQ(0, svg.exit_status) << svg.errors;
  const SvgSize size = svg_size(svg.output);
  ASSERT_GT(size.width, 0);
  const auto w = static_cast<unsigned>(size.width), h = static_cast<unsigned>(size.height);
  struct Case {
    Arguments options;
    unsigned width, height;
  };
  const Case cases[] = {
      {{}, w, h},
      {{"--dpi", "192"}, 2 * w, 2 * h},
      {{"--width", "543"}, 543, static_cast<unsigned>(std::lround(543.0 * h / w))},
      {{"--height=300"}, static_cast<unsigned>(std::lround(300.0 * w / h)), 300},
      {{"--width", "400", "--height", "400"}, 400, 400},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& option : c.options) shown += option + " ";
    SCOPED_TRACE(shown);
    const ProcessResult png =
        run(dir, QUOR_SPECTRUM_BINARY, with(with(acceleration, {"-f", "png", "-o", "p.png"}), c.options));
    ASSERT_EQ(0, png.exit_status) << png.errors;
    Image image;
    ASSERT_TRUE(read_png(dir.file("p.png"), image));
    EXPECT_EQ(c.width, image.width);
    EXPECT_EQ(c.height, image.height);
    // Made smaller, a curve is thinner than a pixel and drawn in lighter
    // shades of its colour, so the colours are looked for at full size and
    // above.
    const double s = std::min(image.width / size.width, image.height / size.height);
    if (s < 1) continue;
    for (const auto& colour : kSpectrumColours) {
      EXPECT_GT(count_near(image, colour[0], colour[1], colour[2], 30), static_cast<long>(300 * s * s)) << colour[0];
    }
  }
  // Standard output gets the same bytes as the file.
  const ProcessResult to_stdout = run(dir, QUOR_SPECTRUM_BINARY, with(acceleration, {"-f", "png"}));
  EXPECT_EQ(0, to_stdout.exit_status);
  EXPECT_EQ(0u, to_stdout.output.find("\x89PNG\r\n\x1a\n"));
  ASSERT_EQ(0, run(dir, QUOR_SPECTRUM_BINARY, with(acceleration, {"-f", "png", "-o", "p.png"})).exit_status);
  EXPECT_EQ(read_file(dir.file("p.png")), to_stdout.output);
}

TEST(SpectrumDrawingImages, PdfOfOnePage) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  const std::string pdfinfo = find_program("pdfinfo");
  if (pdfinfo.empty()) GTEST_SKIP() << "pdfinfo (poppler-utils) not installed";
  TempDir dir;
  const Arguments adrs = with(kThreeDampings, {"--form", "adrs"});
  const ProcessResult svg = run(dir, QUOR_SPECTRUM_BINARY, with(adrs, {"-f", "svg"}));
  ASSERT_EQ(0, svg.exit_status) << svg.errors;
  const SvgSize size = svg_size(svg.output);
  const ProcessResult pdf = run(dir, QUOR_SPECTRUM_BINARY, with(adrs, {"-f", "pdf", "-o", "p.pdf"}));
  ASSERT_EQ(0, pdf.exit_status) << pdf.errors;
  const ProcessResult info = run_program(dir.path, {pdfinfo, "p.pdf"}, "", false);
  ASSERT_EQ(0, info.exit_status) << info.errors;
  EXPECT_NE(std::string::npos, info.output.find("Pages:           1\n")) << info.output;
  // 72 points for 96 user units.
  char page[80];
  (void)std::snprintf(page, sizeof page, "Page size:       %g x %g pts", size.width * 0.75, size.height * 0.75);
  EXPECT_NE(std::string::npos, info.output.find(page)) << info.output;
  const ProcessResult to_stdout = run(dir, QUOR_SPECTRUM_BINARY, with(adrs, {"-f", "pdf"}), false);
  EXPECT_EQ(0, to_stdout.exit_status);
  EXPECT_EQ(0u, to_stdout.output.find("%PDF-"));
}

// Where librsvg cannot be loaded, PNG and PDF are refused with the reason
// and nothing is written; SVG is still drawn. A build with librsvg shows it
// by a quor-spectrum whose renderer loads librsvg by a name no library has;
// a build without it, by its own quor-spectrum.
TEST(SpectrumDrawingImages, WithoutLibrsvgOnlySvg) {
  const std::string reason =
      QUOR_HAVE_RSVG ? std::string("PNG and PDF need librsvg (Debian: librsvg2-2): ") + QUOR_ABSENT_LIBRSVG +
                           ": cannot open shared object file: No such file or directory"
                     : "this program was built without librsvg, so it writes SVG only";
  TempDir dir;
  for (const char* format : {"png", "pdf"}) {
    for (const Arguments& output : {Arguments{"-o", "p.out"}, Arguments{}}) {
      const ProcessResult drawn = run(dir, QUOR_SPECTRUM_WITHOUT_LIBRSVG, with(with(kSite, {"-f", format}), output));
      EXPECT_EQ(1, drawn.exit_status);
      EXPECT_EQ("quor-spectrum: cannot draw the plot: " + reason + "\n", drawn.errors);
      EXPECT_EQ("", drawn.output);
      EXPECT_FALSE(file_exists(dir.file("p.out")));
    }
  }
  const ProcessResult svg = run(dir, QUOR_SPECTRUM_WITHOUT_LIBRSVG, with(kSite, {"-f", "svg"}));
  EXPECT_EQ(0, svg.exit_status) << svg.errors;
  EXPECT_EQ(run(dir, QUOR_SPECTRUM_BINARY, with(kSite, {"-f", "svg"})).output, svg.output);
}

// librsvg is loaded when an image is drawn and not before: a csv or an SVG
// starts without it (and without the fifty libraries it brings), which is
// why a short run is fast. The dynamic loader's own account of what it
// loads tells.
TEST(SpectrumDrawingImages, LibrsvgLoadedOnlyForImages) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  TempDir dir;
  const auto loads_librsvg = [&](const char* format) {
    const ProcessResult traced =
        run(dir, "/usr/bin/env", with({"LD_DEBUG=files", QUOR_SPECTRUM_BINARY}, with(kSite, {"-f", format})), false);
    EXPECT_EQ(0, traced.exit_status) << format << ": " << traced.errors;
    return traced.errors.find("file=librsvg-2.so.2 ") != std::string::npos;
  };
  EXPECT_FALSE(loads_librsvg("csv"));
  EXPECT_FALSE(loads_librsvg("svg"));
  EXPECT_TRUE(loads_librsvg("png"));
}

// The real programs, as they ship, where librsvg-2.so.2 is a library
// without librsvg's functions: PNG and PDF are refused with the function
// not found and the library it was looked for in, the status is 1, an
// earlier file of the same name is left as it was and standard output
// stays empty. The same run without the fake library draws, so the refusal
// is the library's doing. Not recorded: the message holds the build's path.
TEST(SpectrumDrawingImages, LibraryWithoutLibrsvgsFunctionsRefused) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  const std::string fake_library = std::string(QUOR_FAKE_LIBRSVG_DIR) + "/librsvg-2.so.2";
  const std::string reason = "cannot draw the plot: PNG and PDF need librsvg (Debian: librsvg2-2): " + fake_library +
                             ": undefined symbol: rsvg_handle_new_from_data\n";
  TempDir dir;
  ASSERT_EQ(0, run(dir, QUOR_SPECTRUM_BINARY, with(kSite, {"-f", "csv", "-o", "s.csv"})).exit_status);
  struct Drawing {
    const char* program;
    std::string binary;
    Arguments arguments;
    const char* file;   // the output, which holds an earlier file
    const char* magic;  // how the file drawn starts
  };
  const Drawing drawings[] = {
      {"quor-spectrum", QUOR_SPECTRUM_BINARY, with(kSite, {"-f", "png", "-o", "old.png"}), "old.png", "\x89PNG"},
      {"quor-spectrum", QUOR_SPECTRUM_BINARY, with(kSite, {"-f", "pdf", "-o", "old.pdf"}), "old.pdf", "%PDF-"},
      {"quor-plot", QUOR_PLOT_BINARY, {"s.csv", "--output", "old.png"}, "old.png", "\x89PNG"},
  };
  const std::string fake_environment = "LD_LIBRARY_PATH=" + std::string(QUOR_FAKE_LIBRSVG_DIR);
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(std::string(d.program) + " " + d.file);
    std::ofstream(dir.file(d.file)) << "old picture";
    const ProcessResult refused = run(dir, "/usr/bin/env", with({fake_environment, d.binary}, d.arguments), false);
    EXPECT_EQ(1, refused.exit_status);
    EXPECT_EQ(std::string(d.program) + ": " + reason, refused.errors);
    EXPECT_EQ("", refused.output);
    EXPECT_EQ("old picture", read_file(dir.file(d.file)));
    const ProcessResult drawn = run(dir, d.binary, d.arguments, false);
    EXPECT_EQ(0, drawn.exit_status) << drawn.errors;
    EXPECT_EQ(0u, read_file(dir.file(d.file)).find(d.magic));
  }
}

}  // namespace

}  // namespace quor
