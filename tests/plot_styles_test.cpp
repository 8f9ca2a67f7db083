// The curves' colours and styles: every colour legible on the white page
// (WCAG's contrast ratio, computed here from its published definition), and
// colour, dash and width each following one dimension of the spectra.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_svg.h"
#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;

ProcessResult spectrum(const TempDir& dir, Arguments arguments) {
  arguments.insert(arguments.begin(), QUOR_SPECTRUM_BINARY);
  return run_program(dir.path, arguments, "");
}

// WCAG 2's relative luminance of an sRGB colour "#rrggbb", and its
// contrast ratio against white (luminance 1): (1 + 0.05) / (L + 0.05).
double contrast_with_white(const std::string& colour) {
  double linear[3];
  for (int i = 0; i < 3; ++i) {
    const double c = std::strtol(colour.substr(1 + 2 * i, 2).c_str(), nullptr, 16) / 255.0;
    linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  const double luminance = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  return 1.05 / (luminance + 0.05);
}

TEST(PlotStyles, ContrastFormulaAsPublished) {
  EXPECT_NEAR(21, contrast_with_white("#000000"), 1e-9);
  EXPECT_NEAR(1, contrast_with_white("#ffffff"), 1e-9);
  // The colours the plot used to have: too pale for a figure.
  EXPECT_NEAR(1.62, contrast_with_white("#ddcc77"), 0.005);
  EXPECT_NEAR(1.76, contrast_with_white("#88ccee"), 0.005);
  EXPECT_NEAR(2.82, contrast_with_white("#44aa99"), 0.005);
}

std::string sites_file(int count) {
  std::string text = "site,acceleration,velocity,displacement\n";
  for (int i = 0; i < count; ++i) text += "S" + std::to_string(i) + ",0.5," + std::to_string(20 + i) + ",15\n";
  return text;
}

// Every stroke of a curve or a legend swatch, past the twelve colours too.
TEST(PlotStyles, EveryColourHasThreeToOneContrastOnWhite) {
  TempDir dir;
  std::ofstream(dir.file("sites.csv")) << sites_file(14);
  std::set<std::string> colours;
  for (const Arguments& more : {Arguments{}, Arguments{"--curves", "median"}, Arguments{"-m", "1,4", "--form", "adrs"}}) {
    Arguments arguments = {"--sites", "sites.csv", "-f", "svg"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const ProcessResult drawn = spectrum(dir, arguments);
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    const std::string& svg = drawn.output;
    for (std::size_t at : elements(svg, "path", "curve")) colours.insert(attribute(svg, at, "stroke"));
    const std::size_t legend = svg.find("<g class=\"legend\"");
    ASSERT_NE(std::string::npos, legend);
    for (std::size_t at = svg.find("<line ", legend); at != std::string::npos; at = svg.find("<line ", at + 1)) {
      colours.insert(attribute(svg, at, "stroke"));
    }
  }
  EXPECT_GE(colours.size(), 13u);  // the twelve and the shared ground's or the key's
  for (const std::string& colour : colours) {
    ASSERT_EQ(7u, colour.size()) << colour;
    EXPECT_GE(contrast_with_white(colour), 3.0) << colour;
  }
}

// The style of each spectrum's median, by its legend label.
struct Look {
  std::string colour, dash, width;
};

std::map<std::string, Look> median_looks(const std::string& svg) {
  std::map<std::string, Look> looks;
  for (std::size_t at : elements(svg, "path", "curve")) {
    if (attribute(svg, at, "data-curve") != "median") continue;
    looks[attribute(svg, at, "data-file")] = {attribute(svg, at, "stroke"), attribute(svg, at, "stroke-dasharray"),
                                              attribute(svg, at, "stroke-width")};
  }
  return looks;
}

// Sites × ductilities: a colour for each site; the ductility by the line's
// width while the dash tells the curves apart, by the dash when one curve
// is drawn. One site at two damping ratios and two ductilities: a colour
// for each damping ratio.
TEST(PlotStyles, ColourFollowsTheOutermostDimensionThatVaries) {
  TempDir dir;
  std::ofstream(dir.file("sites.csv")) << sites_file(2);
  const auto label = [](const char* site, const char* z, const char* mu) {
    return std::string(site) + (*site ? ", " : "") + "\u03b6 = " + z + " %, \u03bc = " + mu;
  };
  {
    const ProcessResult drawn = spectrum(dir, {"--sites", "sites.csv", "-m", "2,4", "-f", "svg"});
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    auto looks = median_looks(drawn.output);
    ASSERT_EQ(4u, looks.size());
    const Look &a2 = looks[label("S0", "5", "2")], &a4 = looks[label("S0", "5", "4")];
    const Look &b2 = looks[label("S1", "5", "2")], &b4 = looks[label("S1", "5", "4")];
    EXPECT_EQ(a2.colour, a4.colour);
    EXPECT_EQ(b2.colour, b4.colour);
    EXPECT_NE(a2.colour, b2.colour);
    EXPECT_EQ(a2.width, b2.width);
    EXPECT_EQ(a4.width, b4.width);
    EXPECT_NE(a2.width, a4.width);
    EXPECT_EQ(a2.dash, a4.dash);  // the median's own, solid
  }
  {
    const ProcessResult drawn = spectrum(dir, {"--sites", "sites.csv", "-m", "2,4", "--curves", "median", "-f", "svg"});
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    auto looks = median_looks(drawn.output);
    const Look &a2 = looks[label("S0", "5", "2")], &a4 = looks[label("S0", "5", "4")];
    const Look &b2 = looks[label("S1", "5", "2")], &b4 = looks[label("S1", "5", "4")];
    EXPECT_EQ(a2.colour, a4.colour);
    EXPECT_NE(a2.colour, b2.colour);
    EXPECT_EQ(a2.dash, b2.dash);
    EXPECT_EQ(a4.dash, b4.dash);
    EXPECT_NE(a2.dash, a4.dash);
  }
  {
    const ProcessResult drawn =
        spectrum(dir, {"-a", "1", "-v", "48", "-d", "36", "-z", "0.02,0.05", "-m", "2,4", "-f", "svg"});
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    auto looks = median_looks(drawn.output);
    EXPECT_EQ(looks[label("", "2", "2")].colour, looks[label("", "2", "4")].colour);
    EXPECT_NE(looks[label("", "2", "2")].colour, looks[label("", "5", "2")].colour);
    EXPECT_NE(looks[label("", "2", "2")].width, looks[label("", "2", "4")].width);
  }
}

}  // namespace

}  // namespace quor
