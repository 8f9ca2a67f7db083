#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/inelastic_spectrum.h"
#include "core/spectrum_model.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

double below(double value) { return std::nextafter(value, 0.0); }
double above(double value) { return std::nextafter(value, kInf); }

std::uint64_t bits(double value) {
  std::uint64_t b = 0;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

// A run as the dialogue would set it up; acceleration typed in g (English)
// or m/sec², displacement in inches or mm.
DesignInput prepared(int units, double a, double v, double d, double damping) {
  DesignInput in;
  in.units = units;
  in.peak_accel = units == 1 ? a * 386 : a;
  in.peak_velocity = v;
  in.peak_displacement = units == 1 ? d : d / 1000;
  in.damping_ratio = damping;
  compute_crossover_periods(in);
  set_corner_periods(in.bounds);
  compute_amplification(in);
  return in;
}

DesignInput worked_example() { return prepared(1, 1, 48, 36, 0.05); }

// Ry written out from the construction, independently of the code under
// test: its own Tc′, the exponent form (2μ − 1)^(β/2), no clamping.
double hand_reduction(double mu, double ta, double tb, double tc, double t) {
  const double tc_prime = tc * std::sqrt(2 * mu - 1) / mu;
  if (t <= ta) return 1;
  if (t <= tb) {
    const double beta = std::log(t / ta) / std::log(tb / ta);
    return std::pow(2 * mu - 1, beta / 2);
  }
  if (t <= tc_prime) return std::sqrt(2 * mu - 1);
  if (t <= tc) return mu * t / tc;
  return mu;
}

// The four bounds, each with its neighbours one step of a double away and
// a little further off.
std::vector<double> periods_around(const DuctilityBounds& b) {
  std::vector<double> periods;
  for (double bound : {b.ta, b.tb, b.tc_prime, b.tc}) {
    for (double t : {bound * 0.97, below(bound), bound, above(bound), bound * 1.03}) periods.push_back(t);
  }
  return periods;
}

const double kDuctilities[] = {1.5, 2, 4, 8};

TEST(YieldReduction, MatchesTheConstructionAroundEveryBound) {
  // T1 of the worked example, and one far up the velocity plateau.
  for (double t1 : {worked_example().bounds.t1, 3.0}) {
    PeriodBounds pb;
    pb.t1 = t1;
    pb.t2 = 5;
    set_corner_periods(pb);
    for (double mu : kDuctilities) {
      const DuctilityBounds b = ductility_bounds(pb, mu);
      ASSERT_TRUE(ductility_applies(b)) << mu;
      for (double t : periods_around(b)) {
        const double expected = hand_reduction(mu, pb.ta, pb.tb, t1, t);
        EXPECT_NEAR(expected, yield_reduction(b, t), 1e-14 * expected) << "mu " << mu << " T " << t;
      }
    }
  }
}

TEST(YieldReduction, MatchesTheConstructionOnRandomSpectra) {
  std::mt19937_64 random(20021);
  // T1 from Ta to Tf, log-uniform, and μ up to 20.
  std::uniform_real_distribution<double> log_t1(std::log(1.0 / 33.0), std::log(33.0));
  std::uniform_real_distribution<double> mu_above_one(0, 19);
  std::uniform_real_distribution<double> log_period(std::log(0.005), std::log(60.0));
  int compared = 0;
  for (int spectrum = 0; spectrum < 2000; ++spectrum) {
    PeriodBounds pb;
    pb.t1 = std::exp(log_t1(random));
    pb.t2 = 33;
    set_corner_periods(pb);
    const double mu = 1 + mu_above_one(random);
    const DuctilityBounds b = ductility_bounds(pb, mu);
    EXPECT_EQ(pb.t1 * std::sqrt(2 * mu - 1) / mu >= pb.tb, ductility_applies(b)) << pb.t1 << " " << mu;
    if (!ductility_applies(b)) continue;
    for (int i = 0; i < 20; ++i) {
      const double t = std::exp(log_period(random));
      const double expected = hand_reduction(mu, pb.ta, pb.tb, pb.t1, t);
      EXPECT_NEAR(expected, yield_reduction(b, t), 1e-14 * expected) << pb.t1 << " " << mu << " " << t;
      ++compared;
    }
  }
  // Most draws apply: only a T1 near or below 1/8 s, or a large μ, is refused.
  EXPECT_GT(compared, 20000) << compared;
}

TEST(YieldReduction, ValuesAtTheBoundsAndContinuity) {
  const PeriodBounds pb = worked_example().bounds;
  for (double mu : kDuctilities) {
    const DuctilityBounds b = ductility_bounds(pb, mu);
    const double root = std::sqrt(2 * mu - 1);
    struct Bound {
      double period, value;
    } bounds[] = {{b.ta, 1}, {b.tb, root}, {b.tc_prime, root}, {b.tc, mu}};
    for (const Bound& bound : bounds) {
      // On the bound, and one step of a double either side: the next
      // range starts where the last one ended.
      for (double t : {below(bound.period), bound.period, above(bound.period)}) {
        EXPECT_NEAR(bound.value, yield_reduction(b, t), 1e-13 * bound.value) << "mu " << mu << " T " << t;
      }
    }
    EXPECT_EQ(1, yield_reduction(b, b.ta));
    EXPECT_EQ(mu, yield_reduction(b, above(b.tc)));
  }
}

TEST(YieldReduction, NeverDecreasesAndStaysBetweenOneAndMu) {
  for (double t1 : {worked_example().bounds.t1, 0.2, 3.0, 30.0}) {
    PeriodBounds pb;
    pb.t1 = t1;
    pb.t2 = 32;
    set_corner_periods(pb);
    for (double mu : {1.0, 1.0000001, 1.5, 2.0, 4.0, 8.0, 100.0}) {
      const DuctilityBounds b = ductility_bounds(pb, mu);
      if (!ductility_applies(b)) continue;
      std::vector<double> periods = periods_around(b);
      for (double t = 0.001; t < 100; t *= 1.001) periods.push_back(t);
      std::sort(periods.begin(), periods.end());
      double last = 1;
      for (double t : periods) {
        const double ry = yield_reduction(b, t);
        EXPECT_GE(ry, last) << "T1 " << t1 << " mu " << mu << " T " << t;
        EXPECT_LE(ry, mu) << "T1 " << t1 << " mu " << mu << " T " << t;
        last = ry;
      }
    }
  }
}

// The inputs of the exactness check: the worked example, metric, T1 below
// 1/8 s (Tb moved to T1), T1 exactly on Ta (empty transition), a zero
// damping ratio (infinite and not-a-number design values) and a damping
// ratio large enough to make the factors negative.
std::vector<DesignInput> varied_inputs() {
  std::vector<DesignInput> inputs = {worked_example(), prepared(2, 9.81, 1.2, 900, 0.02),
                                     prepared(1, 1, 5, 5, 0.05), prepared(1, 1, 36, 36, 0.1),
                                     prepared(1, 1, 48, 36, 0), prepared(2, 9.81, 1.2, 900, 3)};
  DesignInput on_ta = prepared(2, 10, 1, 900, 0.05);
  on_ta.peak_velocity = (10 * (1.0 / 33.0)) / kTwoPi;
  on_ta.bounds.t1 = 1.0 / 33.0;
  set_corner_periods(on_ta.bounds);
  inputs.push_back(on_ta);
  return inputs;
}

TEST(InelasticRow, DuctilityOneIsTheElasticSpectrumBitForBit) {
  for (const DesignInput& in : varied_inputs()) {
    ASSERT_TRUE(period_bounds_accepted(in.bounds));
    const DuctilityBounds b = ductility_bounds(in.bounds, 1);
    ASSERT_TRUE(ductility_applies(b));
    const UnitSystem units = unit_system(in);
    std::vector<double> periods = periods_around(b);
    for (double t : spectrum_periods()) periods.push_back(t);
    for (double t : periods) {
      ASSERT_EQ(1, yield_reduction(b, t)) << t;
      const SpectrumRow row = spectrum_row(in, t);
      const InelasticRow yield = inelastic_row(b, units, row);
      struct Curve {
        double psv;
        const YieldValues& y;
      } curves[] = {{row.median, yield.median}, {row.sigma, yield.sigma}};
      for (const Curve& c : curves) {
        EXPECT_EQ(bits(c.psv), bits(c.y.psv)) << t;
        EXPECT_EQ(bits(pseudo_acceleration(units, c.psv, t)), bits(c.y.psa)) << t;
        EXPECT_EQ(bits(deformation(units, c.psv, t)), bits(c.y.deformation)) << t;
        EXPECT_EQ(bits(deformation(units, c.psv, t)), bits(c.y.peak_deformation)) << t;
      }
    }
  }
}

TEST(InelasticRow, WorkedExampleForDuctilityFour) {
  const DesignInput in = worked_example();
  const DuctilityBounds b = ductility_bounds(in.bounds, 4);
  // T1 = 2π·48/386 and Tc′ = T1·√7/4.
  EXPECT_NEAR(0.781329, b.tc, 1e-6);
  EXPECT_NEAR(0.516800, b.tc_prime, 1e-6);
  ASSERT_TRUE(ductility_applies(b));
  const double median = 2.31 - 0.41 * std::log(5.0);  // 1.650130
  const double sigma = 3.38 - 0.67 * std::log(5.0);   // 2.301677
  int plateau = 0, velocity = 0;
  for (double t : spectrum_periods()) {
    const InelasticRow y = inelastic_row(b, UnitSystem::English, spectrum_row(in, t));
    if (t > 0.125 && t <= 0.5168) {
      // Ay = αV·A/√7, A being 1 g.
      EXPECT_NEAR(median / std::sqrt(7.0), y.median.psa, 1e-12) << t;
      EXPECT_NEAR(sigma / std::sqrt(7.0), y.sigma.psa, 1e-12) << t;
      ++plateau;
    } else if (t > 0.5169 && t <= 4.71) {
      // From Tc′ on, the yield velocity is the elastic plateau over μ.
      EXPECT_NEAR(median * 48 / 4, y.median.psv, 1e-11) << t;
      EXPECT_NEAR(sigma * 48 / 4, y.sigma.psv, 1e-11) << t;
      ++velocity;
    }
  }
  // The grid is 0.01 s · 2^(k/12): k = 44 to 68 lie on the plateau
  // (12·log2(12.5) = 43.7, 12·log2(51.68) = 68.3), k = 69 to 106 past Tc′.
  EXPECT_EQ(25, plateau);
  EXPECT_EQ(38, velocity);
}

TEST(InelasticRow, WorkedExampleTransitionPoint) {
  const DesignInput in = worked_example();
  const DuctilityBounds b = ductility_bounds(in.bounds, 4);
  // The midpoint of Ta and Tb on log axes: β = 1/2, so Ry = 7^(1/4).
  const double t = std::sqrt((1.0 / 33.0) * 0.125);
  const InelasticRow y = inelastic_row(b, UnitSystem::English, spectrum_row(in, t));
  EXPECT_NEAR(1.626577, y.median.reduction, 1e-6);
  EXPECT_NEAR(spectrum_row(in, t).median / 1.626577, y.median.psv, 1e-5);
}

TEST(InelasticRow, EqualDisplacementPastTcAndRatioOnThePlateau) {
  for (const DesignInput& in : {worked_example(), prepared(2, 9.81, 1.2, 900, 0.02)}) {
    const UnitSystem units = unit_system(in);
    for (double mu : kDuctilities) {
      const DuctilityBounds b = ductility_bounds(in.bounds, mu);
      ASSERT_TRUE(ductility_applies(b));
      for (double t : spectrum_periods()) {
        const SpectrumRow row = spectrum_row(in, t);
        const InelasticRow y = inelastic_row(b, units, row);
        const double elastic = deformation(units, row.median, t);
        if (t > b.tc) {
          EXPECT_NEAR(elastic, y.median.peak_deformation, 1e-14 * elastic) << mu << " " << t;
        } else if (t > b.tb && t <= b.tc_prime) {
          const double ratio = mu / std::sqrt(2 * mu - 1);
          EXPECT_NEAR(ratio * elastic, y.median.peak_deformation, 1e-14 * elastic) << mu << " " << t;
        }
        EXPECT_EQ(mu * y.median.deformation, y.median.peak_deformation);
      }
    }
  }
}

TEST(DuctilityApplies, RefusedWhenTcPrimeFallsBelowTb) {
  const PeriodBounds example = worked_example().bounds;
  const PeriodBounds short_t1 = prepared(1, 1, 5, 5, 0.05).bounds;  // T1 ≈ 0.0814 s
  struct Case {
    const PeriodBounds& bounds;
    double mu;
    bool applies;
  } cases[] = {
      {short_t1, 1, true},     {short_t1, 2, false},  {short_t1, 1.01, false},
      {example, 8, true},      {example, 75, true},   // Tc′ ≈ 0.1272 s
      {example, 80, false},                           // Tc′ ≈ 0.1232 s
      {example, 1e308, false}, {example, std::numeric_limits<double>::max(), false},
  };
  for (const Case& c : cases) {
    const DuctilityBounds b = ductility_bounds(c.bounds, c.mu);
    EXPECT_EQ(c.applies, ductility_applies(b)) << c.mu;
    EXPECT_TRUE(std::isfinite(b.tc_prime)) << c.mu;
  }
}

TEST(DuctilityApplies, MessageNamesTheThreePeriods) {
  const DuctilityBounds b = ductility_bounds(prepared(1, 1, 5, 5, 0.05).bounds, 2);
  // T1 = 2π·5/386 = 0.08138841 s = Tb, Tc′ = T1·√3/2 = 0.07048443 s.
  const std::string message = ductility_refusal(b);
  EXPECT_NE(std::string::npos, message.find("T1 = 0.0813884 s")) << message;
  EXPECT_NE(std::string::npos, message.find("Tb = 0.0813884 s")) << message;
  EXPECT_NE(std::string::npos, message.find("Tc' = 0.0704844 s")) << message;
  for (char c : message) EXPECT_TRUE(c >= ' ' && c <= '~') << message;
}

TEST(DuctilityAccepted, FiniteAndAtLeastOne) {
  struct Case {
    double mu;
    bool accepted;
  } cases[] = {
      {1, true},     {above(1.0), true}, {4, true},     {std::numeric_limits<double>::max(), true},
      {below(1), false}, {0.5, false},   {0, false},    {-0.0, false},
      {-4, false},   {kInf, false},      {-kInf, false}, {kNan, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.accepted, ductility_accepted(c.mu)) << c.mu;
}

}  // namespace

}  // namespace quor
