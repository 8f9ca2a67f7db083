#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/portable_math.h"
#include "core/spectrum_model.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

double above(double value) { return std::nextafter(value, kInf); }

PeriodBounds bounds_for(double t1, double t2) {
  PeriodBounds b;
  b.t1 = t1;
  b.t2 = t2;
  set_corner_periods(b);
  return b;
}

TEST(CrossoverPeriods, EnglishExample) {
  DesignInput in;
  in.peak_accel = 386;
  in.peak_velocity = 48;
  in.peak_displacement = 36;
  compute_crossover_periods(in);
  EXPECT_EQ(2 * std::atan2(0.0, -1.0), kTwoPi);
  // Product before division, as the formulas are written: the other
  // order would give a different last bit for some inputs.
  EXPECT_EQ((kTwoPi * 48) / 386, in.bounds.t1);
  EXPECT_EQ((kTwoPi * 36) / 48, in.bounds.t2);
  EXPECT_NEAR(0.781329, in.bounds.t1, 1e-6);  // 301.5929/386
  EXPECT_NEAR(4.712389, in.bounds.t2, 1e-6);  // 1.5π
}

TEST(CornerPeriods, FixedValuesAndAdjustments) {
  const PeriodBounds plain = bounds_for(0.78, 4.71);
  EXPECT_EQ(1.0 / 33.0, plain.ta);
  // The shortest decimal that reads back as the double nearest 1/33.
  EXPECT_EQ(0.030303030303030304, plain.ta);
  EXPECT_EQ(0.125, plain.tb);
  EXPECT_EQ(10, plain.te);
  EXPECT_EQ(33, plain.tf);
  EXPECT_EQ(0.05, bounds_for(0.05, 4.71).tb);
  EXPECT_EQ(0.125, bounds_for(0.125, 4.71).tb);
  EXPECT_EQ(20, bounds_for(0.78, 20).te);
  EXPECT_EQ(10, bounds_for(0.78, 10).te);
}

TEST(PeriodBoundsAccepted, TheThreeConditions) {
  const double ta = 1.0 / 33.0;
  struct Case {
    double t1, t2;
    bool accepted;
  } cases[] = {
      {0.78, 4.71, true},
      {ta, 4.71, true},
      {std::nextafter(ta, 0.0), 4.71, false},
      {0.03, 4.71, false},
      {0.78, 33, true},
      {0.78, above(33), false},
      {2, 2, true},
      {2, std::nextafter(2.0, 0.0), false},
      {kNan, 4.71, false},
      {0.78, kNan, false},
      {kInf, kInf, false},
      {0.78, kInf, false},
      {-1, 4.71, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.accepted, period_bounds_accepted(bounds_for(c.t1, c.t2))) << c.t1 << " " << c.t2;
  }
}

TEST(Amplification, FactorsFromTheDampingRatio) {
  DesignInput in;
  in.damping_ratio = 0.01;
  compute_amplification(in);
  EXPECT_EQ(2.31, in.factors.velocity_median);
  EXPECT_EQ(3.38, in.factors.velocity_sigma);
  in.damping_ratio = 0.05;
  compute_amplification(in);
  EXPECT_EQ(2.31 - 0.41 * std::log(5.0), in.factors.velocity_median);
  EXPECT_NEAR(1.650, in.factors.velocity_median, 0.001);
  EXPECT_NEAR(2.302, in.factors.velocity_sigma, 0.001);
  in.damping_ratio = 0;
  compute_amplification(in);
  EXPECT_EQ(kInf, in.factors.velocity_median);
  EXPECT_EQ(kInf, in.factors.velocity_sigma);
  in.damping_ratio = -0.05;
  compute_amplification(in);
  EXPECT_TRUE(std::isnan(in.factors.velocity_median));
  EXPECT_TRUE(std::isnan(in.factors.velocity_sigma));
}

TEST(SpectrumBand, PeriodOnABoundBelongsToTheBandBelow) {
  const PeriodBounds b = bounds_for(0.78, 4.71);
  const struct {
    double period;
    int band;
  } cases[] = {
      {0.01, 1},      {b.ta, 1},     {above(b.ta), 2}, {b.tb, 2}, {above(b.tb), 3},
      {b.t1, 3},      {above(b.t1), 4}, {b.t2, 4},    {above(b.t2), 5}, {b.te, 5},
      {above(b.te), 6}, {b.tf, 6},   {above(b.tf), 7}, {51.6, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(c.band, static_cast<int>(spectrum_band(b, c.period))) << c.period;
}

// A record as the dialogue leaves it before the sweep, with factors from
// ζ = 0.05.
DesignInput record(double a, double v, double d) {
  DesignInput in;
  in.peak_accel = a;
  in.peak_velocity = v;
  in.peak_displacement = d;
  in.damping_ratio = 0.05;
  compute_crossover_periods(in);
  set_corner_periods(in.bounds);
  compute_amplification(in);
  return in;
}

int band_of(const DesignInput& in, double period) { return static_cast<int>(spectrum_band(in.bounds, period)); }

TEST(SpectrumRow, EmptyTransitionBandsAreNeverEvaluated) {
  // T1 on Ta empties band 2, T2 on Tf empties band 6: their exponents
  // would divide by ln 1 = 0.
  // 2π·0.7/145.14158059584844 is the double nearest 1/33, and
  // 2π·3.6764791854227821/0.7 is exactly 33.
  const DesignInput in = record(145.14158059584844, 0.7, 3.6764791854227821);
  ASSERT_EQ(1.0 / 33.0, in.bounds.t1);
  ASSERT_EQ(33, in.bounds.t2);
  ASSERT_EQ(in.bounds.ta, in.bounds.tb);
  ASSERT_EQ(in.bounds.te, in.bounds.tf);
  for (double t : {in.bounds.ta, above(in.bounds.ta), 1.0, in.bounds.tf, above(in.bounds.tf)}) {
    const SpectrumRow row = spectrum_row(in, t);
    EXPECT_NE(2, band_of(in, t));
    EXPECT_NE(6, band_of(in, t));
    EXPECT_TRUE(std::isfinite(row.median) && std::isfinite(row.sigma)) << t;
  }
  EXPECT_EQ(spectrum_row(in, above(in.bounds.ta)).ground * in.factors.velocity_median,
            spectrum_row(in, above(in.bounds.ta)).median);
}

TEST(SpectrumRow, TransitionsMeetTheAmplifiedPlateau) {
  // Tb lowered to T1 and Te raised to T2: the transitions end and start
  // at α·V.
  const double a = 386, v = 2, d = 6;
  const DesignInput in = record(a, v, d);
  ASSERT_EQ(in.bounds.t1, in.bounds.tb);
  ASSERT_EQ(in.bounds.t2, in.bounds.te);
  const double am = in.factors.velocity_median, as = in.factors.velocity_sigma;
  const SpectrumRow lower = spectrum_row(in, in.bounds.tb);
  EXPECT_EQ(2, band_of(in, in.bounds.tb));
  EXPECT_NEAR(am * v, lower.median, 1e-12 * am * v);
  EXPECT_NEAR(as * v, lower.sigma, 1e-12 * as * v);
  const SpectrumRow upper = spectrum_row(in, above(in.bounds.te));
  EXPECT_EQ(6, band_of(in, above(in.bounds.te)));
  EXPECT_NEAR(am * v, upper.median, 1e-12 * am * v);
  EXPECT_NEAR(as * v, upper.sigma, 1e-12 * as * v);
  // Both transitions start or end on the ground motion at the fixed corners.
  EXPECT_EQ((a * in.bounds.ta) / kTwoPi, spectrum_row(in, in.bounds.ta).median);
  const SpectrumRow at_tf = spectrum_row(in, in.bounds.tf);
  EXPECT_NEAR(at_tf.ground, at_tf.median, 1e-12 * at_tf.ground);
}

TEST(SpectrumRow, MedianAndSigmaAreContinuousAtEveryBandEdge) {
  const struct {
    double a, v, d;
  } inputs[] = {{386, 48, 36}, {386, 5, 5}, {386, 48, 150}, {5, 0.4, 0.3}, {386, 2, 6}};
  for (const auto& i : inputs) {
    const DesignInput in = record(i.a, i.v, i.d);
    ASSERT_TRUE(period_bounds_accepted(in.bounds));
    const PeriodBounds& b = in.bounds;
    for (double edge : {b.ta, b.tb, b.t1, b.t2, b.te, b.tf}) {
      const SpectrumRow on = spectrum_row(in, edge), past = spectrum_row(in, above(edge));
      EXPECT_NEAR(on.median, past.median, 1e-9 * on.median) << i.a << " " << i.v << " " << i.d << " at " << edge;
      EXPECT_NEAR(on.sigma, past.sigma, 1e-9 * on.sigma) << i.a << " " << i.v << " " << i.d << " at " << edge;
    }
  }
}

// These restate the formulas term by term with the model's own 2π, log
// and pow (the last two checked bit for bit in portable_math_test.cpp;
// std::log and std::pow would be whichever variant this CPU gets): they
// pin the order of evaluation (products before the divisions after them,
// left to right), which the file's last digits depend on. The literals
// check the magnitudes against values worked by hand.
TEST(SpectrumRow, ValuesAsTheFormulasWriteThem) {
  const DesignInput in = record(386, 48, 36);
  const double am = in.factors.velocity_median;
  const SpectrumRow band3 = spectrum_row(in, 0.5);
  EXPECT_EQ((386 * 0.5) / kTwoPi, band3.ground);
  EXPECT_EQ(band3.ground * am, band3.median);
  EXPECT_NEAR(30.716, band3.ground, 1e-3);  // 386·0.5/2π
  const SpectrumRow band4 = spectrum_row(in, 2);
  EXPECT_EQ(48, band4.ground);
  EXPECT_EQ(48 * am, band4.median);
  const SpectrumRow band5 = spectrum_row(in, 8);
  EXPECT_EQ((36 * kTwoPi) / 8, band5.ground);
  EXPECT_EQ(band5.ground * in.factors.velocity_sigma, band5.sigma);
  EXPECT_NEAR(28.274, band5.ground, 1e-3);  // 36·2π/8
  const double s = portable_log(((36 * kTwoPi) / 33) / (((am * 36) * kTwoPi) / 10)) / portable_log(33.0 / 10);
  EXPECT_EQ(portable_pow(20.0 / 10, s) * (((am * 36) * kTwoPi) / 10), spectrum_row(in, 20).median);
}

}  // namespace

namespace {

TEST(SpectrumValues, AccelerationAndDeformationInTheRunsUnits) {
  // 1 g in English is 386 in/sec²: on the acceleration line PSV = A·T/2π
  // the pseudo-acceleration is A again, in g.
  const double psv = (386 * 0.02) / kTwoPi;
  EXPECT_NEAR(1, pseudo_acceleration(UnitSystem::English, psv, 0.02), 1e-15);
  EXPECT_NEAR(386, pseudo_acceleration(UnitSystem::Metric, psv, 0.02), 1e-12);
  // 48 in/sec at 1 s: 48·1/2π = 7.6394 in; in metric 0.48 m/sec at 2 s is
  // 0.48·2/2π m = 152.79 mm.
  EXPECT_NEAR(7.63944, deformation(UnitSystem::English, 48, 1), 1e-5);
  EXPECT_NEAR(152.789, deformation(UnitSystem::Metric, 0.48, 2), 1e-3);
  // Displacement line PSV = 2π·D/T: the deformation is D at every period.
  for (double t : {10.0, 20.0, 40.0}) EXPECT_NEAR(36, deformation(UnitSystem::English, (36 * kTwoPi) / t, t), 1e-12);
}

}  // namespace

}  // namespace quor
