// Scaling a record to a target: the factor against hand-worked logarithms,
// the range's text, a target's values between its periods against power
// laws, and every refusal.
#include "record/record_scaling.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quor {

namespace {

// An infinite or NaN value is hard to notice once it is inside a mean of logarithms, so the
// refusal tests feed both in and expect a message that names the period.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Record and target values are matched to these periods by index, so a new period needs a new
// entry in both vectors of the test below.
const std::vector<double> kPeriods = {0, 0.1, 0.2, 0.5, 1, 2, 4};

// Ratios target / record of 2, 8 and 4 at 0.2, 0.5 and 1 s: the mean of
// their logarithms is (1 + 3 + 2) ln 2 / 3, the factor 4. The values out
// of that range are nothing to it, 0 and negative among them.
TEST(ScaleFactor, IsTheGeometricMeanOfTheRatiosInRange) {
  // At 0.1, 2 and 4 s the values are such that counting any of them would spoil the mean: -1 and 0
  // have no usable logarithm, and 0.001 / 0.02 would pull the factor down.
  const std::vector<double> record = {0, -1, 0.3, 0.1, 0.05, 0.02, 0};
  const std::vector<double> target = {0, 0, 0.6, 0.8, 0.2, 0.001, -3};
  struct Case {
    double tmin, tmax, factor;
  };
  // Both bounds belong to the range: 0.2 to 1 takes in the periods 0.2 and 1 themselves, so it
  // gives the same three ratios as 0.15 to 1.5, whose bounds fall between periods. The last case
  // leaves 8 and 4, with the mean sqrt(8 * 4) = 5.66.
  const Case cases[] = {
      {0.2, 1, 4},
      {0.15, 1.5, 4},
      {0.5, 0.5, 8},       // one period
      {0.2, 0.5, 4},       // sqrt(2 * 8)
      {0.5, 1, std::sqrt(32.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tmin) + " to " + std::to_string(c.tmax));
    double factor = 0;
    std::string error;
    ASSERT_TRUE(scale_factor(kPeriods, record, target, c.tmin, c.tmax, factor, error)) << error;
    EXPECT_NEAR(factor, c.factor, 1e-14 * c.factor);
  }
  // Scaled down as well as up: the target a tenth of the record at 2 and 4 s.
  double factor = 0;
  std::string error;
  // The range may reach past the spectrum at both ends, as long as some period lies inside it.
  // Both ratios are 0.1, so their mean is 0.1 too.
  ASSERT_TRUE(scale_factor({2, 4}, {0.5, 0.2}, {0.05, 0.02}, 0, 10, factor, error)) << error;
  EXPECT_NEAR(factor, 0.1, 1e-15);
}

TEST(ScaleFactor, RefusesWhatHasNoFactor) {
  struct Case {
    const char* name;
    std::vector<double> periods, record, target;
    double tmin, tmax;
    // Part of the message is enough here; the search below accepts it at any position.
    const char* reason;
  };
  const std::vector<double> periods = {0.1, 0.5, 1};
  const std::vector<double> ones = {1, 1, 1};
  // The bad values at 0.1, 0.5 and 1 s all lie within the range 0.1 to 1, the end periods
  // included. The same kinds of value pass in the test above because they lie outside its ranges.
  const Case cases[] = {
      {"backwards", periods, ones, ones, 1, 0.5, "scaling range 1 s to 0.5 s is empty"},
      {"NaN bound", periods, ones, ones, kNaN, 0.5, "is empty"},
      {"between periods", periods, ones, ones, 0.2, 0.4, "no period of the spectrum lies in the scaling range"},
      {"beyond", periods, ones, ones, 2, 3, "no period"},
      {"no periods", {}, {}, {}, 0, 1, "no period"},
      {"record zero", periods, {1, 0, 1}, ones, 0.1, 1, "the record's Sa at 0.5 s is 0, not a positive"},
      {"record negative", periods, {1, 1, -2}, ones, 0.1, 1, "the record's Sa at 1 s is -2"},
      {"record infinite", periods, {kInf, 1, 1}, ones, 0.1, 1, "the record's Sa at 0.1 s is inf"},
      {"target NaN", periods, ones, {1, kNaN, 1}, 0.1, 1, "the target's Sa at 0.5 s is nan"},
      {"lengths", periods, {1, 1}, ones, 0.1, 1, "2 and 3 values at 3 periods"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is the factor of no case, so finding it afterwards shows that a refusal leaves the
    // caller's factor untouched.
    double factor = 7;
    std::string error;
    EXPECT_FALSE(scale_factor(c.periods, c.record, c.target, c.tmin, c.tmax, factor, error));
    EXPECT_EQ(factor, 7);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ScaleRange, ReadsTwoPeriods) {
  struct Case {
    const char* text;
    double tmin, tmax;
  };
  // A lower bound of 0, a plus sign, an exponent and a missing leading digit are all accepted:
  // "+0.5,1e1" reads as 0.5 and 10.
  const Case cases[] = {{"0,2", 0, 2}, {"0.1,3", 0.1, 3}, {"+0.5,1e1", 0.5, 10}, {".2,1.5", 0.2, 1.5}};
  for (const Case& c : cases) {
    // No accepted text can give -1, as negative periods are refused, so a bound that was never
    // written shows up.
    double tmin = -1;
    double tmax = -1;
    std::string error;
    EXPECT_TRUE(parse_scale_range(c.text, tmin, tmax, error)) << c.text << ": " << error;
    EXPECT_EQ(tmin, c.tmin) << c.text;
    EXPECT_EQ(tmax, c.tmax) << c.text;
  }
}

TEST(ScaleRange, RefusesAnythingElseNamingIt) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The text is split at its first comma, which is why "1,2,3" complains of "2,3" and "1,2" with a
  // space complains of the space as well. Equal bounds are refused here, although scale_factor
  // itself takes 0.5 to 0.5 as a range of one period.
  const Case cases[] = {
      {"", "is not TMIN,TMAX"},
      {"1", "is not TMIN,TMAX"},
      {"1 2", "is not TMIN,TMAX"},
      {"1,", "\"\" is not a finite decimal number"},
      {",1", "\"\" is not a finite decimal number"},
      {"a,1", "\"a\" is not a finite decimal number"},
      {"1,2,3", "\"2,3\" is not a finite decimal number"},
      {"1, 2", "\" 2\" is not a finite decimal number"},
      {"0,inf", "\"inf\" is not a finite decimal number"},
      {"nan,1", "\"nan\" is not a finite decimal number"},
      {"-0.1,1", "must not be negative"},
      {"2,1", "must be less than the longest"},
      {"1,1", "must be less than the longest"},
  };
  for (const Case& c : cases) {
    double tmin = 5;
    double tmax = 6;
    std::string error;
    EXPECT_FALSE(parse_scale_range(c.text, tmin, tmax, error)) << c.text;
    EXPECT_EQ(tmin, 5) << c.text;
    EXPECT_EQ(tmax, 6) << c.text;
    // Searching backwards from position 0 can match only at the start, so the message must open
    // with the quoted text, not merely contain it.
    EXPECT_EQ(error.rfind("\"" + std::string(c.text) + "\"", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Between two periods the target is a power law through its two values;
// at a period of its own, that value as it is.
TEST(TargetAtPeriods, InterpolatesInLogarithms) {
  const std::vector<double> periods = {0, 0.1, 1, 10};
  const std::vector<double> values = {0.4, 1.0, 0.5, 0.02};
  // Here i is the period at the left end of the interval and must be 1 or 2, since periods[0] is 0
  // and has no logarithm. For i = 2 the exponent is log(0.04) / log(10) = -1.398, so at 2 s the
  // value is 0.5 * 2^-1.398 = 0.19.
  const auto power_law = [&](std::size_t i, double t) {
    const double exponent = std::log(values[i + 1] / values[i]) / std::log(periods[i + 1] / periods[i]);
    return values[i] * std::pow(t / periods[i], exponent);
  };
  // sqrt(0.1) is the logarithmic midpoint of 0.1 and 1, so its value is the geometric mean of 1.0
  // and 0.5, sqrt(0.5).
  const std::vector<double> asked = {0, 0.1, std::sqrt(0.1), 0.7, 1, 2, 9.99, 10};
  const std::vector<double> expected = {0.4, 1.0, std::sqrt(0.5), power_law(1, 0.7), 0.5, power_law(2, 2),
                                        power_law(2, 9.99), 0.02};
  std::vector<double> found;
  std::string error;
  ASSERT_TRUE(target_at_periods(periods, values, asked, found, error)) << error;
  ASSERT_EQ(found.size(), asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_NEAR(found[i], expected[i], 1e-15 * expected[i]) << asked[i];
  }
  // A value at one of the target's own periods must come back to the last bit, which a trip
  // through logarithms could round. The period 0 can be had only this way.
  EXPECT_EQ(found[0], 0.4);
  EXPECT_EQ(found[4], 0.5);
  EXPECT_EQ(found[7], 0.02);
}

TEST(TargetAtPeriods, RefusesPeriodsItCannotReachAndBadTargets) {
  struct Case {
    const char* name;
    std::vector<double> periods, values, asked;
    const char* reason;
  };
  const std::vector<double> periods = {0, 0.1, 1};
  const std::vector<double> values = {0.4, 1, 0.5};
  // A target value at 0 s doesn't help at 0.05 s: a power law needs a positive period on each
  // side, so the message gives the reach as 0.1 s to 1 s. The period 0 itself is refused only
  // where the target lacks it.
  const Case cases[] = {
      {"above", periods, values, {0.5, 2}, "the period 2 s lies outside the target spectrum's periods 0.1 s to 1 s"},
      {"below the first positive", periods, values, {0.05}, "the period 0.05 s lies outside"},
      {"negative", periods, values, {-1}, "the period -1 s lies outside"},
      {"NaN", periods, values, {kNaN}, "the period nan s lies outside"},
      {"below, no zero", {0.1, 1}, {1, 0.5}, {0}, "the period 0 s lies outside the target spectrum's periods 0.1 s"},
      {"unsorted", {0, 1, 0.5}, values, {0.7}, "period 0.5 s does not follow 1 s"},
      {"repeated", {0, 1, 1}, values, {0.7}, "period 1 s does not follow 1 s"},
      {"negative period", {-0.1, 1}, {1, 1}, {0.7}, "period -0.1 s does not follow"},
      {"zero value", periods, {0.4, 0, 0.5}, {0.7}, "Sa at 0.1 s is 0, not a positive"},
      {"lengths", periods, {1, 1}, {0.7}, "3 periods and 2 values"},
      {"empty", {}, {}, {0.7}, "0 periods and 0 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output starts with an entry of its own, so a refusal that cleared or partly filled it
    // would fail the comparison below.
    std::vector<double> found = {3};
    std::string error;
    EXPECT_FALSE(target_at_periods(c.periods, c.values, c.asked, found, error));
    EXPECT_EQ(found, std::vector<double>{3});
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace

}  // namespace quor
