// Where the plots put things, against what the axes say: every grid line
// inside the plot area and the outermost on its edges, in every form and
// both unit systems; the tripartite diagonals where their value puts them,
// worked out here from PSV = 2π·D/T and PSV = A·T/2π; each diagonal's
// label on its own line.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_svg.h"
#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;

constexpr double kTwoPiByHand = 6.283185307179586;
constexpr double kEdge = 0.011;  // coordinates are written to a hundredth

ProcessResult spectrum(const TempDir& dir, Arguments arguments) {
  arguments.insert(arguments.begin(), QUOR_SPECTRUM_BINARY);
  return run_program(dir.path, arguments, "");
}

double number(const std::string& svg, std::size_t at, const char* name) {
  return std::atof(attribute(svg, at, name).c_str());
}

const Arguments kEnglish = {"-a", "1", "-v", "48", "-d", "36", "-z", "0.02,0.05", "-f", "svg"};
const Arguments kMetric = {"--units", "metric", "-a", "9.81", "-v", "1.2", "-d", "900", "-z", "0.02,0.05", "-f", "svg"};

struct Form {
  const char* what;
  Arguments arguments;
  const char* x_class;
  const char* y_class;
};

const Form kForms[] = {
    {"tripartite", {}, "period-grid", "velocity-grid"},
    {"acceleration", {"--form", "acceleration"}, "period-grid", "pseudo-acceleration-grid"},
    {"acceleration, log", {"--form", "acceleration", "--log"}, "period-grid", "pseudo-acceleration-grid"},
    {"displacement", {"--form", "displacement"}, "period-grid", "deformation-grid"},
    {"displacement, log", {"--form", "displacement", "--log"}, "period-grid", "deformation-grid"},
    {"adrs", {"--form", "adrs"}, "deformation-grid", "pseudo-acceleration-grid"},
};

// The grid's lines span the area exactly and stay inside it, the first and
// last of each axis on its edges; the clip of the curves is the area.
TEST(PlotGeometry, GridLiesOnThePlotArea) {
  for (const Arguments& units : {kEnglish, kMetric}) {
    for (const Form& form : kForms) {
      SCOPED_TRACE(std::string(form.what) + (units == kMetric ? ", metric" : ", english"));
      TempDir dir;
      Arguments arguments = units;
      arguments.insert(arguments.end(), form.arguments.begin(), form.arguments.end());
      const ProcessResult drawn = spectrum(dir, arguments);
      ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
      const std::string& svg = drawn.output;
      const std::vector<std::size_t> areas = elements(svg, "rect", "plot-area");
      ASSERT_EQ(1u, areas.size());
      const Box a = box_at(svg, areas.front());
      const std::size_t clip = svg.find("<rect ", svg.find("<clipPath id=\"plot-area\">"));
      const Box c = box_at(svg, clip);
      EXPECT_NEAR(a.x, c.x, kEdge);
      EXPECT_NEAR(a.y, c.y, kEdge);
      EXPECT_NEAR(a.width, c.width, kEdge);
      EXPECT_NEAR(a.height, c.height, kEdge);
      const double left = a.x, right = a.x + a.width, top = a.y, bottom = a.y + a.height;
      // Vertical lines, of the horizontal axis, from left to right.
      const std::vector<std::size_t> xs = elements(svg, "line", form.x_class);
      ASSERT_GE(xs.size(), 2u);
      for (std::size_t at : xs) {
        EXPECT_NEAR(number(svg, at, "x1"), number(svg, at, "x2"), kEdge);
        EXPECT_NEAR(top, number(svg, at, "y1"), kEdge);
        EXPECT_NEAR(bottom, number(svg, at, "y2"), kEdge);
        EXPECT_GE(number(svg, at, "x1"), left - kEdge);
        EXPECT_LE(number(svg, at, "x1"), right + kEdge);
      }
      EXPECT_NEAR(left, number(svg, xs.front(), "x1"), kEdge);
      EXPECT_NEAR(right, number(svg, xs.back(), "x1"), kEdge);
      // Horizontal lines, of the vertical axis, from the bottom up.
      const std::vector<std::size_t> ys = elements(svg, "line", form.y_class);
      ASSERT_GE(ys.size(), 2u);
      for (std::size_t at : ys) {
        EXPECT_NEAR(number(svg, at, "y1"), number(svg, at, "y2"), kEdge);
        EXPECT_NEAR(left, number(svg, at, "x1"), kEdge);
        EXPECT_NEAR(right, number(svg, at, "x2"), kEdge);
        EXPECT_GE(number(svg, at, "y1"), top - kEdge);
        EXPECT_LE(number(svg, at, "y1"), bottom + kEdge);
      }
      EXPECT_NEAR(bottom, number(svg, ys.front(), "y1"), kEdge);
      EXPECT_NEAR(top, number(svg, ys.back(), "y1"), kEdge);
    }
  }
}

// One family of diagonals: the quantity each point of a line of value V
// has, from its period and pseudo-velocity, should be V.
struct Family {
  const char* what;
  Arguments units;
  const char* css_class;
  double (*value)(double period, double psv);
  std::vector<const char*> values;  // the lines checked, by data-value
  const char* unit;                 // in their labels
};

const Family kFamilies[] = {
    // D = PSV·T/2π in m, labelled in mm.
    {"metric displacement", kMetric, "displacement-grid",
     [](double t, double psv) { return psv * t / kTwoPiByHand * 1000; }, {"100", "1000", "10"}, "mm"},
    {"english displacement", kEnglish, "displacement-grid", [](double t, double psv) { return psv * t / kTwoPiByHand; },
     {"1", "10", "100"}, "in"},
    // A = 2π·PSV/T in m/sec², or in g of 386 in/sec².
    {"metric acceleration", kMetric, "acceleration-grid", [](double t, double psv) { return kTwoPiByHand * psv / t; },
     {"1", "10", "100"}, "m/sec\u00b2"},
    {"english acceleration", kEnglish, "acceleration-grid",
     [](double t, double psv) { return kTwoPiByHand * psv / t / 386; }, {"0.1", "1", "10"}, "g"},
};

TEST(PlotGeometry, DiagonalsLieWhereTheirValuePutsThem) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.what);
    TempDir dir;
    const ProcessResult drawn = spectrum(dir, family.units);
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    const std::string& svg = drawn.output;
    const GridAxis period = grid_axis(svg, "period-grid", "x1", true);
    const GridAxis velocity = grid_axis(svg, "velocity-grid", "y1", true);
    ASSERT_GT(period.per_unit, 0);
    for (const char* value : family.values) {
      SCOPED_TRACE(value);
      std::size_t line = std::string::npos;
      for (std::size_t at : elements(svg, "line", family.css_class)) {
        if (attribute(svg, at, "data-value") == value) line = at;
      }
      ASSERT_NE(std::string::npos, line);
      const double expected = std::atof(value);
      for (const char* end : {"1", "2"}) {
        const double t = period.value_at(number(svg, line, (std::string("x") + end).c_str()));
        const double psv = velocity.value_at(number(svg, line, (std::string("y") + end).c_str()));
        EXPECT_NEAR(expected, family.value(t, psv), 2e-3 * expected) << "end " << end;
      }
      // Its label, when it has one, turns about a point of the line.
      const std::string text = std::string(value) + " " + family.unit;
      for (std::size_t at : elements(svg, "text", "diagonal-label")) {
        if (svg.compare(svg.find('>', at) + 1, text.size() + 7, text + "</text>") != 0) continue;
        const std::string transform = attribute(svg, at, "transform");
        double cx = 0, cy = 0, angle = 0;
        ASSERT_EQ(3, std::sscanf(transform.c_str(), "rotate(%lf %lf %lf)", &angle, &cx, &cy)) << transform;
        EXPECT_NEAR(expected, family.value(period.value_at(cx), velocity.value_at(cy)), 2e-3 * expected) << text;
      }
    }
  }
}

}  // namespace

}  // namespace quor
