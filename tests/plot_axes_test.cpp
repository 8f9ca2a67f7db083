// Axis limits: round numbers around the values, worked out by hand.
#include "plot/plot_axes.h"

#include <gtest/gtest.h>

namespace quor {

namespace {

TEST(PlotAxes, LinearLimitsAreRoundStepsFromZero) {
  struct Case {
    double least, most;
    AxisRange expected;
  };
  // The step is the first of 1, 2, 5 × 10^k at or above an eighth of the
  // span from zero, and the limits whole steps.
  const Case cases[] = {
      {0.0101, 1.37, {0, 1.4, 0.2}},      // 1.37 / 8 = 0.171 → 0.2
      {0.5, 3, {0, 3, 0.5}},              // 0.375 → 0.5; 3 is itself a limit
      {0, 105, {0, 120, 20}},             // 13.1 → 20
      {-0.3, 0.7, {-0.4, 0.8, 0.2}},      // 1 / 8 → 0.2
      {2, 8, {0, 8, 1}},                  // 1 → 1
      {0, 0, {0, 1, 0.2}},                // nothing to show
      {HUGE_VAL, -HUGE_VAL, {0, 1, 0.2}}, // no values at all
      {0, 1e308, {0, 1e300, 2e299}},      // held at 1e300, so every limit is finite
      // A value that is itself a round limit, though its quotient by the
      // step is a little off in binary (0.07 / 0.01 = 7.000000000000001),
      // keeps its limit; one just past it takes the next step.
      {0, 0.07, {0, 0.07, 0.01}},
      {-0.07, 0, {-0.07, 0, 0.01}},
      {0, 0.0701, {0, 0.08, 0.01}},
      {0, 0.3, {0, 0.3, 0.05}},           // 0.3 / 0.05 = 5.999999999999999
      {0, 1.4, {0, 1.4, 0.2}},            // 1.4 / 0.2 = 6.999999999999999
      {0, 0.7, {0, 0.7, 0.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.least) + " to " + std::to_string(c.most));
    const AxisRange r = linear_range(c.least, c.most);
    EXPECT_NEAR(c.expected.low, r.low, 1e-12 * c.expected.step);
    EXPECT_NEAR(c.expected.high, r.high, 1e-12 * c.expected.step);
    EXPECT_NEAR(c.expected.step, r.step, 1e-12 * c.expected.step);
  }
}

TEST(PlotAxes, LogarithmicLimitsAreWholeDecades) {
  struct Case {
    double least, most, low, high;
  };
  const Case cases[] = {
      {0.01, 52, -2, 2}, {0.0123, 9.9, -2, 1}, {1, 1, 0, 1}, {3, 7, 0, 1}, {HUGE_VAL, -HUGE_VAL, -1, 1},
  };
  for (const Case& c : cases) {
    const AxisRange r = decade_range(c.least, c.most);
    EXPECT_EQ(c.low, r.low) << c.least;
    EXPECT_EQ(c.high, r.high) << c.most;
  }
}

// Limits a user gives are kept exactly, the step chosen for their span.
TEST(PlotAxes, GivenLimitsAreKept) {
  struct Case {
    bool log;
    double low, high;
    AxisRange expected;
  };
  const Case cases[] = {
      {false, 0.5, 3.5, {0.5, 3.5, 0.5}},  // 3 / 8 = 0.375 → 0.5
      {false, -1, 9, {-1, 9, 2}},          // 10 / 8 = 1.25 → 2
      {true, 0.05, 5, {std::log10(0.05), std::log10(5.0), 1}},
  };
  for (const Case& c : cases) {
    const AxisRange r = limited_range(c.log, c.low, c.high);
    EXPECT_DOUBLE_EQ(c.expected.low, r.low) << c.low;
    EXPECT_DOUBLE_EQ(c.expected.high, r.high) << c.high;
    EXPECT_DOUBLE_EQ(c.expected.step, r.step) << c.low;
  }
}

}  // namespace

}  // namespace quor
