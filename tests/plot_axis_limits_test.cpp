// The axes' default ranges and the limits --xlim and --ylim set, through
// quor-spectrum and quor-plot: the corners worked out by hand from the
// published factors, the frame read back from the SVG's own grid.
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

ProcessResult run(const TempDir& dir, const std::string& binary, Arguments arguments) {
  arguments.insert(arguments.begin(), binary);
  return run_program(dir.path, arguments, "");
}

double last_value(const std::string& svg, const std::string& css_class) {
  const std::vector<std::size_t> lines = elements(svg, "line", css_class);
  return lines.empty() ? NAN : std::atof(attribute(svg, lines.back(), "data-value").c_str());
}

constexpr double kTwoPiByHand = 6.283185307179586;

// Newmark and Hall's median and 84.1 % factors at damping ζ in per cent,
// αX = a − b·ln ζ: the displacement corner Td = 2π·αD·D/(αV·V).
double newmark_hall_td(double v, double d, double zeta_percent, bool sigma) {
  const double ln = std::log(zeta_percent);
  const double av = sigma ? 3.38 - 0.67 * ln : 2.31 - 0.41 * ln;
  const double ad = sigma ? 2.73 - 0.45 * ln : 1.82 - 0.27 * ln;
  return kTwoPiByHand * ad * d / (av * v);
}

struct DefaultEnd {
  const char* what;
  Arguments arguments;
  double corner;  // the last corner before the displacement region, by hand
  double end;     // the round number past 1.25 × it, at least 2, by hand
};

void PrintTo(const DefaultEnd& c, std::ostream* os) { *os << c.what; }

class DefaultPeriodAxis : public testing::TestWithParam<DefaultEnd> {};

// Both linear period forms end at the next round number past 1.25 × the
// corner, and no sooner than 2 s.
TEST_P(DefaultPeriodAxis, EndsPastTheDisplacementCorner) {
  const DefaultEnd& c = GetParam();
  ASSERT_GE(c.end, std::max(2.0, 1.25 * c.corner));
  for (const char* form : {"acceleration", "displacement"}) {
    SCOPED_TRACE(form);
    TempDir dir;
    Arguments arguments = c.arguments;
    arguments.insert(arguments.end(), {"-f", "svg", "--form", form});
    const ProcessResult drawn = run(dir, QUOR_SPECTRUM_BINARY, arguments);
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    EXPECT_DOUBLE_EQ(c.end, last_value(drawn.output, "period-grid"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPeriodAxis,
    testing::Values(
        // 1.25 × 4.1065 = 5.13: steps of 1 s, so 6.
        DefaultEnd{"NewmarkHallSigmaCornerOfTheReadme", {"-a", "1", "-v", "48", "-d", "36"},
                   newmark_hall_td(48, 36, 5, true), 6},
        // T2 = 2π·D/V = 9.42; 1.25 × that = 11.8: steps of 2 s, so 12.
        DefaultEnd{"VelocityFactorT2", {"-a", "1", "-v", "24", "-d", "36", "--construction", "velocity-factor"},
                   kTwoPiByHand * 36 / 24, 12},
        // T2 = 1.57 s; 1.25 × that = 1.96: the axis takes 2 s at least.
        DefaultEnd{"ShortCornerTakesTwoSeconds",
                   {"-a", "0.5", "-v", "24", "-d", "6", "--construction", "velocity-factor"},
                   kTwoPiByHand * 6 / 24, 2},
        // Metric: 5 m/sec² and 0.5 m/sec with 400 mm: T2 = 2π·0.4/0.5 = 5.03, ×1.25 = 6.28 → 7.
        DefaultEnd{"MetricVelocityFactor",
                   {"--units", "metric", "-a", "5", "-v", "0.5", "-d", "400", "--construction", "velocity-factor"},
                   kTwoPiByHand * 0.4 / 0.5, 7}));

// The ADRS form draws the periods up to 4 s by default, so its deformation
// axis ends past the largest Sd reached by then and not at the fold-back's:
// 1 g, 48 in/sec, 36 in at 5 %: the 84.1 % curve reaches its plateau at
// Td = 4.1 s, so at the grid's last period below 4 s, 3.836 s, its Sd is
// αV·V·T/2π = 2.302 × 48 × 3.836 / 2π = 67.5 in: an axis to 70 in; every
// period drawn (--xlim) reaches the plateau 2.006 × 36 = 72.2 in.
TEST(DefaultAdrsAxis, EndsAtTheDeformationOfFourSeconds) {
  TempDir dir;
  const ProcessResult drawn = run(dir, QUOR_SPECTRUM_BINARY, {"-a", "1", "-v", "48", "-d", "36", "-f", "svg", "--form", "adrs"});
  ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
  EXPECT_DOUBLE_EQ(70, last_value(drawn.output, "deformation-grid"));
  const ProcessResult full = run(dir, QUOR_SPECTRUM_BINARY,
                                 {"-a", "1", "-v", "48", "-d", "36", "-f", "svg", "--form", "adrs", "--xlim", "0,100"});
  ASSERT_EQ(0, full.exit_status) << full.errors;
  EXPECT_DOUBLE_EQ(100, last_value(full.output, "deformation-grid"));
}

struct Limits {
  const char* what;
  Arguments arguments;  // the form and its limits
  const char* x_class;
  const char* y_class;
  bool log;
  double x_low, x_high, y_low, y_high;
};

void PrintTo(const Limits& c, std::ostream* os) { *os << c.what; }

class AxisLimitsAsked : public testing::TestWithParam<Limits> {};

// The plot area's edges are the limits asked for, read through the axes
// that the grid lines define, in both programs, limits that are not grid
// values included.
TEST_P(AxisLimitsAsked, ThePlotAreaSpansThem) {
  const Limits& c = GetParam();
  for (const char* binary : {QUOR_SPECTRUM_BINARY, QUOR_PLOT_BINARY}) {
    SCOPED_TRACE(binary);
    TempDir dir;
    ASSERT_EQ(0, run(dir, QUOR_SPECTRUM_BINARY, {"-a", "1", "-v", "48", "-d", "36", "-f", "csv", "-o", "s.csv"})
                     .exit_status);
    Arguments arguments = c.arguments;
    if (binary == std::string(QUOR_SPECTRUM_BINARY)) {
      arguments.insert(arguments.end(), {"-a", "1", "-v", "48", "-d", "36", "-f", "svg"});
    } else {
      arguments.push_back("s.csv");
    }
    const ProcessResult drawn = run(dir, binary, arguments);
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    const std::string& svg = drawn.output;
    const std::vector<std::size_t> areas = elements(svg, "rect", "plot-area");
    ASSERT_EQ(1u, areas.size());
    const Box area = box_at(svg, areas.front());
    const GridAxis x = grid_axis(svg, c.x_class, "x1", c.log);
    const GridAxis y = grid_axis(svg, c.y_class, "y1", c.log);
    const auto near = [](double expected, double value) { EXPECT_NEAR(expected, value, 1e-4 * std::fabs(expected) + 1e-9); };
    near(c.x_low, x.value_at(area.x));
    near(c.x_high, x.value_at(area.x + area.width));
    near(c.y_low, y.value_at(area.y + area.height));
    near(c.y_high, y.value_at(area.y));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisLimitsAsked,
    testing::Values(
        Limits{"Acceleration", {"--form", "acceleration", "--xlim", "0.5,3.5", "--ylim", "0,2.2"}, "period-grid",
               "pseudo-acceleration-grid", false, 0.5, 3.5, 0, 2.2},
        Limits{"DisplacementNegativeStart", {"--form=displacement", "--xlim=-1,9", "--ylim", "-10,90"}, "period-grid",
               "deformation-grid", false, -1, 9, -10, 90},
        Limits{"Adrs", {"--form", "adrs", "--xlim", "10,50", "--ylim", "0.5,2.5"}, "deformation-grid",
               "pseudo-acceleration-grid", false, 10, 50, 0.5, 2.5},
        Limits{"TripartiteBetweenDecades", {"--xlim", "0.05,5", "--ylim", "3,300"}, "period-grid", "velocity-grid", true,
               0.05, 5, 3, 300},
        Limits{"AccelerationLog", {"--form", "acceleration", "--log", "--xlim", "0.1,10", "--ylim", "0.01,5"},
               "period-grid", "pseudo-acceleration-grid", true, 0.1, 10, 0.01, 5}));

struct BadLimits {
  const char* what;
  Arguments arguments;
  const char* message;
};

void PrintTo(const BadLimits& c, std::ostream* os) { *os << c.what; }

class AxisLimitsRefused : public testing::TestWithParam<BadLimits> {};

// A command-line error naming the option and what it takes, in both
// programs, and nothing drawn.
TEST_P(AxisLimitsRefused, WithAMessageNamingTheOption) {
  const BadLimits& c = GetParam();
  TempDir dir;
  ASSERT_EQ(0, run(dir, QUOR_SPECTRUM_BINARY, {"-a", "1", "-v", "48", "-d", "36", "-f", "csv", "-o", "s.csv"})
                   .exit_status);
  Arguments spectrum = c.arguments, plot = c.arguments;
  spectrum.insert(spectrum.end(), {"-a", "1", "-v", "48", "-d", "36", "-f", "svg", "-o", "out.svg"});
  plot.insert(plot.end(), {"--output", "out.svg", "s.csv"});
  for (const auto& [binary, arguments] : {std::pair{QUOR_SPECTRUM_BINARY, spectrum}, std::pair{QUOR_PLOT_BINARY, plot}}) {
    SCOPED_TRACE(binary);
    const ProcessResult refused = run(dir, binary, arguments);
    EXPECT_EQ(2, refused.exit_status);
    EXPECT_NE(std::string::npos, refused.errors.find(c.message)) << refused.errors;
    EXPECT_FALSE(file_exists(dir.file("out.svg")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisLimitsRefused,
    testing::Values(
        BadLimits{"OneNumber", {"--xlim", "3"}, "--xlim takes MIN,MAX: two numbers, the first below the second, not \"3\""},
        BadLimits{"Reversed", {"--ylim", "2,1"}, "--ylim takes MIN,MAX: two numbers, the first below the second, not \"2,1\""},
        BadLimits{"Equal", {"--ylim", "1,1"}, "--ylim takes MIN,MAX"},
        BadLimits{"NotANumber", {"--xlim", "0,ten"}, "not \"0,ten\""},
        BadLimits{"Infinite", {"--xlim", "0,inf"}, "not \"0,inf\""},
        BadLimits{"ThreeNumbers", {"--xlim", "0,1,2"}, "not \"0,1,2\""},
        BadLimits{"ZeroOnTheTripartite", {"--xlim", "0,10"},
                  "--xlim on the logarithmic axes of the tripartite form takes limits from 1e-300 to below 1e+300, not 0,10"},
        BadLimits{"NegativeOnLogAxes", {"--form", "displacement", "--log", "--ylim", "-1,10"},
                  "--ylim on the logarithmic axes of the displacement form takes limits from"},
        BadLimits{"BeyondTheLinearSpan", {"--form", "adrs", "--ylim", "0,1e301"}, "--ylim takes limits within"}));

}  // namespace

}  // namespace quor
