// The words on the plots: the tripartite diagonals' labels clear of the
// curves, numbers as a report prints them, the subtitle and quor-plot's
// --label. Label boxes are estimated here on their own terms, from the
// text's length and the rotation the SVG gives it, and curves sampled
// along each segment, so that the check does not share the plot's
// geometry.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_run.h"
#include "plot_svg.h"
#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;

ProcessResult run(const TempDir& dir, const std::string& binary, Arguments arguments) {
  arguments.insert(arguments.begin(), binary);
  return run_program(dir.path, arguments, "");
}

std::string text_of(const std::string& svg, std::size_t at) {
  const std::size_t start = svg.find('>', at) + 1;
  return svg.substr(start, svg.find("</text>", start) - start);
}

std::size_t code_points_of(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A label's glyphs: from its x along the rotation, 0.6 em a code point
// (the average advance of a sans-serif face), from 0.75 em over the
// baseline to 0.25 em under it.
struct DrawnLabel {
  std::string text;
  double x = 0, y = 0, angle = 0, cx = 0, cy = 0, length = 0, size = 0;
  // Whether the canvas point lies on the label's glyphs.
  bool covers(double px, double py) const {
    const double a = angle * 3.14159265358979 / 180;
    // Into the unrotated frame, around the rotation's centre.
    const double dx = px - cx, dy = py - cy;
    const double ux = cx + dx * std::cos(a) + dy * std::sin(a), uy = cy - dx * std::sin(a) + dy * std::cos(a);
    return ux >= x && ux <= x + length && uy >= y - 0.75 * size && uy <= y + 0.25 * size;
  }
};

std::vector<DrawnLabel> diagonal_labels(const std::string& svg) {
  std::vector<DrawnLabel> labels;
  const std::regex rotation(R"(rotate\(([-\d.]+) ([-\d.]+) ([-\d.]+)\))");
  for (std::size_t at : elements(svg, "text", "diagonal-label")) {
    DrawnLabel label;
    label.text = text_of(svg, at);
    label.x = std::atof(attribute(svg, at, "x").c_str());
    label.y = std::atof(attribute(svg, at, "y").c_str());
    label.size = std::atof(attribute(svg, at, "font-size").c_str());
    label.length = 0.6 * label.size * static_cast<double>(code_points_of(label.text));
    std::smatch m;
    const std::string transform = attribute(svg, at, "transform");
    EXPECT_TRUE(std::regex_search(transform, m, rotation)) << transform;
    label.angle = std::atof(m[1].str().c_str());
    label.cx = std::atof(m[2].str().c_str());
    label.cy = std::atof(m[3].str().c_str());
    // A white halo under the glyphs, so that grid lines do not cut them.
    EXPECT_EQ("white", attribute(svg, at, "stroke")) << label.text;
    EXPECT_EQ("stroke", attribute(svg, at, "paint-order")) << label.text;
    labels.push_back(label);
  }
  return labels;
}

// The first point of `path`'s curve, sampled every half unit, that lies
// on the label; empty when none does.
std::string crossing(const DrawnLabel& label, const std::string& d) {
  for (const auto& stroke : path_points(d)) {
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      const auto [x1, y1] = stroke[i - 1];
      const auto [x2, y2] = stroke[i];
      const int samples = 1 + static_cast<int>(2 * std::hypot(x2 - x1, y2 - y1));
      for (int k = 0; k <= samples; ++k) {
        const double t = static_cast<double>(k) / samples, x = x1 + t * (x2 - x1), y = y1 + t * (y2 - y1);
        if (label.covers(x, y)) return std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

struct Example {
  const char* what;
  Arguments spectrum;  // quor-spectrum's, or empty for quor-plot of quor's files
};

void PrintTo(const Example& c, std::ostream* os) { *os << c.what; }

class DiagonalLabels : public testing::TestWithParam<Example> {};

// The README's and the plotting guide's tripartite examples: every label
// off every curve, and most lines labelled.
TEST_P(DiagonalLabels, NoCurveCrossesALabel) {
  const Example& c = GetParam();
  TempDir dir;
  ProcessResult drawn;
  if (c.spectrum.empty()) {
    for (const char* z : {"0.02", "0.05", "0.10"}) quor_spectrum(dir, std::string("damping-") + z + ".txt", z);
    drawn = run_plot(dir, {"damping-0.02.txt", "damping-0.05.txt", "damping-0.10.txt"});
  } else {
    Arguments arguments = c.spectrum;
    arguments.insert(arguments.end(), {"-f", "svg"});
    drawn = run(dir, QUOR_SPECTRUM_BINARY, arguments);
  }
  ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
  const std::string& svg = drawn.output;
  const std::vector<DrawnLabel> labels = diagonal_labels(svg);
  EXPECT_GE(labels.size(), 10u);
  const std::vector<std::size_t> curves = elements(svg, "path", "curve");
  ASSERT_FALSE(curves.empty());
  for (const DrawnLabel& label : labels) {
    for (std::size_t at : curves) {
      EXPECT_EQ("", crossing(label, attribute(svg, at, "d")))
          << label.text << " crossed by " << attribute(svg, at, "data-file") << " " << attribute(svg, at, "data-curve");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiagonalLabels,
    testing::Values(Example{"ThreeDampings", {"-a", "1", "-v", "48", "-d", "36", "-z", "0.02,0.05,0.1"}},
                    Example{"Ductilities", {"-a", "1", "-v", "48", "-d", "36", "-m", "2,4"}},
                    Example{"Metric", {"--units", "metric", "-a", "9.81", "-v", "1.2", "-d", "900", "-z", "0.02,0.05"}},
                    Example{"QuorFiles", {}}));

// No text on any form shows a number in exponent form: a weak motion puts
// the acceleration diagonals down to 10⁻⁵ g and below.
TEST(PlotNumbers, NoExponentFormOnAnyForm) {
  TempDir dir;
  const std::regex exponent(R"(\d[eE][-+]?\d)");
  for (const Arguments& form : {Arguments{}, Arguments{"--form", "acceleration", "--log"},
                                Arguments{"--form", "displacement", "--log"}, Arguments{"--form", "adrs"}}) {
    Arguments arguments = {"-a", "0.0001", "-v", "0.005", "-d", "0.004", "-f", "svg"};
    arguments.insert(arguments.end(), form.begin(), form.end());
    const ProcessResult drawn = run(dir, QUOR_SPECTRUM_BINARY, arguments);
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    for (std::size_t at = drawn.output.find("<text"); at != std::string::npos; at = drawn.output.find("<text", at + 1)) {
      EXPECT_FALSE(std::regex_search(text_of(drawn.output, at), exponent)) << text_of(drawn.output, at);
    }
    if (form.empty()) {
      EXPECT_NE(std::string::npos, drawn.output.find(">0.00001 g</text>"));
    }
  }
}

// A subtitle goes under the title, the plot moved down to keep it clear.
TEST(PlotSubtitle, UnderTheTitleAboveThePlot) {
  TempDir dir;
  const Arguments site = {"-a", "1", "-v", "48", "-d", "36", "-f", "svg", "--form", "acceleration"};
  Arguments with_subtitle = site;
  with_subtitle.insert(with_subtitle.end(), {"--subtitle", "Bridge north, class B soil"});
  const ProcessResult plain = run(dir, QUOR_SPECTRUM_BINARY, site), sub = run(dir, QUOR_SPECTRUM_BINARY, with_subtitle);
  ASSERT_EQ(0, plain.exit_status) << plain.errors;
  ASSERT_EQ(0, sub.exit_status) << sub.errors;
  const std::vector<std::size_t> lines = elements(sub.output, "text", "subtitle");
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Bridge north, class B soil", text_of(sub.output, lines.front()));
  const Box before = box_at(plain.output, elements(plain.output, "rect", "plot-area").front());
  const Box after = box_at(sub.output, elements(sub.output, "rect", "plot-area").front());
  const double baseline = std::atof(attribute(sub.output, lines.front(), "y").c_str());
  // The title's baseline is 36; the subtitle's 15-unit text under it, and
  // the plot below the subtitle's descent with room for the top label.
  EXPECT_GT(baseline, 36 + 15);
  EXPECT_GT(after.y, baseline + 10);
  EXPECT_DOUBLE_EQ(before.height, after.height);
  EXPECT_EQ(std::string::npos, plain.output.find("subtitle"));
}

// --label names each file's spectrum in the legend, in the files' order;
// the files past the labels keep their names, and a csv's spectra keep
// theirs after the label.
TEST(PlotFileLabels, NameTheFilesInOrder) {
  TempDir dir;
  for (const char* z : {"0.02", "0.05", "0.10"}) quor_spectrum(dir, std::string("damping-") + z + ".txt", z);
  ASSERT_EQ(0, run(dir, QUOR_SPECTRUM_BINARY, {"-a", "1", "-v", "48", "-d", "36", "-z", "0.02,0.05", "-f", "csv", "-o", "s.csv"})
                   .exit_status);
  const ProcessResult drawn = run_plot(dir, {"--label", "2 % damping", "--label=5 % damping", "--label", "Run B",
                                             "damping-0.02.txt", "damping-0.05.txt", "s.csv", "damping-0.10.txt"});
  ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
  for (const char* name : {"2 % damping", "5 % damping", "Run B, \u03b6 = 2 %", "Run B, \u03b6 = 5 %", "damping-0.10.txt"}) {
    EXPECT_NE(std::string::npos, drawn.output.find("data-file=\"" + std::string(name) + "\"")) << name;
    EXPECT_NE(std::string::npos, drawn.output.find(">" + std::string(name) + "</text>")) << name;
  }
  EXPECT_EQ(std::string::npos, drawn.output.find("damping-0.02.txt"));

  const ProcessResult refused = run_plot(dir, {"--label", "a", "--label", "b", "--output", "p.svg", "damping-0.02.txt"});
  EXPECT_EQ(2, refused.exit_status);
  EXPECT_NE(std::string::npos, refused.errors.find("2 --label options for 1 file: one label for each file"))
      << refused.errors;
  EXPECT_FALSE(file_exists(dir.file("p.svg")));
}

}  // namespace

}  // namespace quor
