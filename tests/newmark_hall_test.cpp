#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/newmark_hall.h"
#include "core/spectrum.h"
#include "core/spectrum_model.h"

namespace quor {

namespace {

using quor::DesignCurve;
using quor::Construction;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kPi = 3.14159265358979323846;

double below(double value) { return std::nextafter(value, 0.0); }
double above(double value) { return std::nextafter(value, kInf); }

// The factors as the textbook writes them, x = ln(100ζ).
struct HandFactors {
  double a, v, d;
};
HandFactors hand_factors(double zeta, DesignCurve curve) {
  const double x = std::log(100 * zeta);
  if (curve == DesignCurve::Median) return {3.21 - 0.68 * x, 2.31 - 0.41 * x, 1.82 - 0.27 * x};
  return {4.38 - 1.04 * x, 3.38 - 0.67 * x, 2.73 - 0.45 * x};
}

// Peak values in the computing units (in/sec², in/sec, in; or m/sec²,
// m/sec, m).
GroundMotion peak(double a, double v, double d) {
  return ground_motion_in_computing_units(UnitSystem::English, a, v, d, 0.05);
}
GroundMotion metric_peak(double a, double v, double d) {
  return ground_motion_in_computing_units(UnitSystem::Metric, a, v, d, 0.05);
}
// The curve at a damping ratio of its own.
quor::NewmarkHallCurve nh_curve(GroundMotion g, double zeta, DesignCurve curve) {
  g.damping = zeta;
  return quor::newmark_hall_curve(g, curve);
}

// 1 g (386 in/sec²), 48 in/sec, 36 in at 5 % damping.
GroundMotion textbook_ground() { return peak(386, 48, 36); }

TEST(NewmarkHallTextbook, PlateausAndCorners) {
  const GroundMotion g = textbook_ground();
  const quor::NewmarkHallCurve median = nh_curve(g, 0.05, DesignCurve::Median);
  const quor::NewmarkHallCurve sigma = nh_curve(g, 0.05, DesignCurve::Sigma);
  // Sa = 3.21 − 0.68·ln 5 = 2.116 g and 4.38 − 1.04·ln 5 = 2.706 g.
  EXPECT_NEAR(2.116, median.acceleration / 386, 5e-4);
  EXPECT_NEAR(2.706, sigma.acceleration / 386, 5e-4);
  EXPECT_NEAR(0.6645, sigma.tc, 5e-5);
  EXPECT_NEAR(4.1065, sigma.td, 5e-5);
  // The same plateau as the per-period values give it, in g, on the
  // acceleration branch (Tb = 1/8 s < 0.3 s < Tc).
  const DuctilityBounds elastic = quor::newmark_hall_ductility(median, 1);
  EXPECT_NEAR(2.116, quor::newmark_hall_values(median, elastic, 0.3).psa, 5e-4);
  // μ = 4: Tc′ = Tc·√7/4 at each curve's own Tc.
  const DuctilityBounds m4 = quor::newmark_hall_ductility(median, 4);
  const DuctilityBounds s4 = quor::newmark_hall_ductility(sigma, 4);
  EXPECT_NEAR(0.4031, m4.tc_prime, 5e-5);
  EXPECT_NEAR(0.4396, s4.tc_prime, 5e-5);
  EXPECT_TRUE(quor::ductility_applies_at_corner(m4));
  EXPECT_TRUE(quor::ductility_applies_at_corner(s4));
}

TEST(NewmarkHallFactors, AsPublishedAndTheVelocityFactorShared) {
  for (double zeta : {0.005, 0.02, 0.05, 0.2}) {
    DesignInput in;
    in.damping_ratio = zeta;
    compute_amplification(in);
    for (DesignCurve curve : {DesignCurve::Median, DesignCurve::Sigma}) {
      const quor::NewmarkHallFactors f = quor::newmark_hall_factors(zeta, curve);
      const HandFactors h = hand_factors(zeta, curve);
      EXPECT_NEAR(h.a, f.acceleration, 1e-14) << zeta;
      EXPECT_NEAR(h.v, f.velocity, 1e-14) << zeta;
      EXPECT_NEAR(h.d, f.displacement, 1e-14) << zeta;
      EXPECT_EQ(curve == DesignCurve::Median ? in.factors.velocity_median : in.factors.velocity_sigma, f.velocity);
    }
  }
}

// A ground motion of acceleration a whose T1 and T2 are put on periods
// exactly, with the corners set again from them.
GroundMotion with_crossovers(double a, double t1, double t2) {
  const double v = a * t1 / (2 * kPi);
  GroundMotion g = peak(a, v, v * t2 / (2 * kPi));
  g.bounds.t1 = t1;
  g.bounds.t2 = t2;
  set_corner_periods(g.bounds);
  return g;
}

struct CornerCase {
  const char* name;
  GroundMotion ground;
  double zeta;
  DesignCurve curve;
  // Two periods of the curve that this case puts on each other, or the
  // first below the second.
  double (*first)(const quor::NewmarkHallCurve&);
  double (*second)(const quor::NewmarkHallCurve&);
  bool equal = true;
};

double ta(const quor::NewmarkHallCurve& c) { return c.ground.bounds.ta; }
double tb(const quor::NewmarkHallCurve& c) { return c.ground.bounds.tb; }
double tc(const quor::NewmarkHallCurve& c) { return c.tc; }
double td(const quor::NewmarkHallCurve& c) { return c.td; }
double te(const quor::NewmarkHallCurve& c) { return c.ground.bounds.te; }
double tf(const quor::NewmarkHallCurve& c) { return c.ground.bounds.tf; }

std::vector<CornerCase> corner_cases() {
  const double a = 386;
  const HandFactors m = hand_factors(0.05, DesignCurve::Median);
  const HandFactors s = hand_factors(0.2, DesignCurve::Sigma);
  // Tc = T1·αV/αA on 1/8 s. Td = T2·αD/αV on Te = 10 s, which needs
  // αD > αV (the 84.1 % curve above 19.2 %) to keep T2 at or below 10 s.
  // Tc = Td where αV²·V² = αA·αD·A·D, which needs αV² > αA·αD for T2 ≥ T1.
  const double v_tc_on_tb = 0.125 * m.a * a / (m.v * 2 * kPi);
  const double d_td_on_te = 10 * s.v * 48 / (s.d * 2 * kPi);
  const double d_tc_on_td = s.v * s.v * 48 * 48 / (s.a * s.d * a);
  // T1 = 0.326 s and T2 just above it: no ground plateau, and from 10 %
  // none for the 84.1 % curve either.
  const GroundMotion no_plateau = peak(a, 20, 1.001 * 400 / a);
  return {
      {"Tb on Ta (T1 = 1/33 s)", with_crossovers(a, 1.0 / 33.0, 4), 0.05, DesignCurve::Median, ta, tb},
      {"Te on Tf (T2 = 33 s)", with_crossovers(a, 0.5, 33), 0.05, DesignCurve::Sigma, te, tf},
      {"Tc on Tb", peak(a, v_tc_on_tb, 36), 0.05, DesignCurve::Median, tb, tc},
      {"Td on Te", peak(a, 48, d_td_on_te), 0.2, DesignCurve::Sigma, td, te},
      {"Tc on Td: the plateau just gone", peak(a, 48, d_tc_on_td), 0.2, DesignCurve::Sigma, tc, td},
      {"Tc > Td: the crossing of the two branches", no_plateau, 0.2, DesignCurve::Sigma, tc, td},
      {"Tc > Td at 10 %", no_plateau, 0.1, DesignCurve::Sigma, tc, td},
      // Tb moved down to T1 = 0.077 s; Tc = T1·αV/αA lies below it.
      {"Tc below Tb", metric_peak(9.81, 0.12, 0.1), 0.05, DesignCurve::Median, tc, tb, false},
      // T2 = 0.105 s: the envelope is on its displacement branch at Tb.
      {"Td below Tb", metric_peak(9.81, 0.15, 0.0025), 0.05, DesignCurve::Sigma, td, tb, false},
  };
}

TEST(NewmarkHallCurve, CornerCoincidencesAreContinuousAndAboveTheGround) {
  for (const CornerCase& k : corner_cases()) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(period_bounds_accepted(k.ground.bounds));
    const quor::NewmarkHallCurve c = nh_curve(k.ground, k.zeta, k.curve);
    if (k.equal) {
      EXPECT_NEAR(k.first(c), k.second(c), 1e-12 * k.first(c));
    } else {
      EXPECT_LT(k.first(c), k.second(c));
    }
    DesignInput in;
    in.peak_accel = k.ground.acceleration;
    in.peak_velocity = k.ground.velocity;
    in.peak_displacement = k.ground.displacement;
    in.bounds = k.ground.bounds;
    const auto grid = spectrum_periods();
    std::vector<double> periods(grid.begin(), grid.end());
    for (double bound : {ta(c), tb(c), tc(c), td(c), te(c), tf(c)}) {
      periods.push_back(bound);
      // An empty transition leaves a step (EmptyTransitions below).
      if ((bound == ta(c) && ta(c) == tb(c)) || (bound == tf(c) && te(c) == tf(c))) continue;
      const double at = quor::newmark_hall_psv(c, bound);
      // A step of a double either side of every bound changes the value
      // by rounding only.
      EXPECT_NEAR(at, quor::newmark_hall_psv(c, below(bound)), 1e-12 * at) << bound;
      EXPECT_NEAR(at, quor::newmark_hall_psv(c, above(bound)), 1e-12 * at) << bound;
    }
    for (double t : periods) {
      const double psv = quor::newmark_hall_psv(c, t);
      ASSERT_TRUE(std::isfinite(psv)) << t;
      EXPECT_GE(psv, spectrum_row(in, t).ground * (1 - 1e-14)) << t;
      // The envelope is never above any of its three branches.
      if (t > tb(c) && t <= te(c)) {
        EXPECT_LE(psv, c.velocity) << t;
        EXPECT_LE(psv, c.acceleration * t / (2 * kPi) * (1 + 1e-15)) << t;
        EXPECT_LE(psv, c.displacement * 2 * kPi / t * (1 + 1e-15)) << t;
      }
    }
  }
}

TEST(NewmarkHallCurve, WithoutPlateauBothCornersAreTheCrossing) {
  const double d = 1.001 * 400 / 386;
  const GroundMotion g = peak(386, 20, d);
  const HandFactors h = hand_factors(0.2, DesignCurve::Sigma);
  ASSERT_GT(h.v * h.v, h.a * h.d);  // 1.885 > 1.747
  const quor::NewmarkHallCurve c = nh_curve(g, 0.2, DesignCurve::Sigma);
  const double crossing = 2 * kPi * std::sqrt(h.d * d / (h.a * 386));
  EXPECT_EQ(c.tc, c.td);
  EXPECT_NEAR(crossing, c.tc, 1e-13 * crossing);
  // The peak there is √(αA·A·αD·D), below the velocity ordinate.
  const double peak = std::sqrt(h.a * 386 * h.d * d);
  EXPECT_NEAR(peak, quor::newmark_hall_psv(c, c.tc), 1e-13 * peak);
  EXPECT_LT(peak, h.v * 20);
  // The median keeps a plateau at the same damping.
  const quor::NewmarkHallCurve median = nh_curve(g, 0.2, DesignCurve::Median);
  EXPECT_LT(median.tc, median.td);
}

TEST(NewmarkHallCurve, TransitionsRunFromTheGroundToTheEnvelope) {
  const GroundMotion g = textbook_ground();
  const quor::NewmarkHallCurve c = nh_curve(g, 0.05, DesignCurve::Sigma);
  const HandFactors h = hand_factors(0.05, DesignCurve::Sigma);
  const double ta = 1.0 / 33.0, tb = 0.125, te = 10, tf = 33;
  EXPECT_EQ(386 * ta / (2 * kPi), quor::newmark_hall_psv(c, ta));
  // Tb lies on the acceleration branch, Te on the displacement branch.
  const double at_tb = h.a * 386 * tb / (2 * kPi), at_te = h.d * 36 * 2 * kPi / te;
  EXPECT_NEAR(at_tb, quor::newmark_hall_psv(c, tb), 1e-13 * at_tb);
  EXPECT_NEAR(at_te, quor::newmark_hall_psv(c, te), 1e-13 * at_te);
  EXPECT_NEAR(2 * kPi * 36 / tf, quor::newmark_hall_psv(c, tf), 1e-13 * 2 * kPi * 36 / tf);
  // Halfway on log axes, the geometric mean of the two ends.
  const double lower_mid = std::sqrt(386 * ta / (2 * kPi) * at_tb);
  EXPECT_NEAR(lower_mid, quor::newmark_hall_psv(c, std::sqrt(ta * tb)), 1e-13 * lower_mid);
  const double upper_mid = std::sqrt(at_te * 2 * kPi * 36 / tf);
  EXPECT_NEAR(upper_mid, quor::newmark_hall_psv(c, std::sqrt(te * tf)), 1e-13 * upper_mid);
  // The slope of each transition: d ln PSV / d ln T.
  EXPECT_NEAR(std::log(at_tb / (386 * ta / (2 * kPi))) / std::log(tb / ta), c.lower.slope, 1e-13);
  EXPECT_NEAR(std::log((2 * kPi * 36 / tf) / at_te) / std::log(tf / te), c.upper.slope, 1e-13);
}

// T1 on Ta or T2 on Tf leaves a transition no room: the curve steps
// from the ground motion to the envelope there, as the velocity-factor
// construction does.
TEST(NewmarkHallCurve, EmptyTransitions) {
  const double a = 386;
  const GroundMotion g = with_crossovers(a, 1.0 / 33.0, 33);
  const quor::NewmarkHallCurve c = nh_curve(g, 0.05, DesignCurve::Median);
  EXPECT_EQ(0, c.lower.slope);
  EXPECT_EQ(0, c.upper.slope);
  const HandFactors h = hand_factors(0.05, DesignCurve::Median);
  const double ta = 1.0 / 33.0, tf = 33;
  EXPECT_EQ(a * ta / (2 * kPi), quor::newmark_hall_psv(c, ta));
  EXPECT_NEAR(h.v * g.velocity, quor::newmark_hall_psv(c, above(ta)), 1e-13 * h.v * g.velocity);
  EXPECT_EQ(g.displacement * 2 * kPi / above(tf), quor::newmark_hall_psv(c, above(tf)));
  EXPECT_NEAR(h.d * g.displacement * 2 * kPi / tf, quor::newmark_hall_psv(c, tf), 1e-13 * g.displacement);
}

TEST(NewmarkHallValues, PeriodZeroIsThePeakGroundAcceleration) {
  struct Case {
    GroundMotion ground;
    double psa;
  } cases[] = {{textbook_ground(), 1}, {metric_peak(9.81, 1.2, 0.9), 9.81}};
  for (const Case& k : cases) {
    for (DesignCurve curve : {DesignCurve::Median, DesignCurve::Sigma}) {
      const quor::NewmarkHallCurve c = nh_curve(k.ground, 0.05, curve);
      for (double mu : {1.0, 4.0}) {
        const YieldValues v = quor::newmark_hall_values(c, quor::newmark_hall_ductility(c, mu), 0);
        EXPECT_EQ(k.psa, v.psa);
        EXPECT_EQ(1, v.reduction);
        EXPECT_EQ(0, v.psv);
        EXPECT_EQ(0, v.deformation);
        EXPECT_EQ(0, v.peak_deformation);
      }
    }
  }
}

TEST(NewmarkHallDuctility, EachCurveItsOwnCornerAndRefusal) {
  // T1 = 0.177 s: at μ = 2, Tc′ = Tc·√3/2 is below Tb = 1/8 s for the
  // median (Tc = 0.78·T1) and above it for the 84.1 % curve (Tc = 0.85·T1).
  const double v = 0.177 * 386 / (2 * kPi);
  const GroundMotion g = peak(386, v, 2 * v / (2 * kPi));
  struct Case {
    DesignCurve curve;
    double mu;
    bool applies;
  } cases[] = {{DesignCurve::Median, 2, false}, {DesignCurve::Sigma, 2, true},
               {DesignCurve::Median, 1.5, true}, {DesignCurve::Sigma, 8, false}};
  for (const Case& k : cases) {
    const quor::NewmarkHallCurve c = nh_curve(g, 0.05, k.curve);
    const HandFactors h = hand_factors(0.05, k.curve);
    const DuctilityBounds b = quor::newmark_hall_ductility(c, k.mu);
    const double tc = 0.177 * h.v / h.a;
    EXPECT_NEAR(tc, b.tc, 1e-12) << k.mu;
    EXPECT_NEAR(tc * std::sqrt(2 * k.mu - 1) / k.mu, b.tc_prime, 1e-12) << k.mu;
    EXPECT_EQ(k.applies, quor::ductility_applies_at_corner(b)) << k.mu;
  }
  const quor::NewmarkHallCurve median = nh_curve(g, 0.05, DesignCurve::Median);
  EXPECT_EQ("the inelastic spectrum of the median curve needs Tc' = Tc*sqrt(2*mu - 1)/mu at or above Tb, "
            "but its Tc = 0.138058 s, Tb = 0.125 s and Tc' = 0.119562 s",
            quor::newmark_hall_ductility_refusal(median, quor::newmark_hall_ductility(median, 2)));
}

TEST(NewmarkHallDuctility, OneAppliesWhereTcIsBelowTb) {
  // Tb moved down to T1 = 0.077 s; this construction's Tc = 0.059 s.
  const GroundMotion g = metric_peak(9.81, 0.12, 0.1);
  for (DesignCurve curve : {DesignCurve::Median, DesignCurve::Sigma}) {
    const quor::NewmarkHallCurve c = nh_curve(g, 0.05, curve);
    ASSERT_LT(c.tc, g.bounds.tb);
    const DuctilityBounds one = quor::newmark_hall_ductility(c, 1);
    EXPECT_TRUE(quor::ductility_applies_at_corner(one));
    EXPECT_FALSE(quor::ductility_applies_at_corner(quor::newmark_hall_ductility(c, 1.01)));
    for (double t : spectrum_periods()) {
      const YieldValues y = quor::newmark_hall_values(c, one, t);
      EXPECT_EQ(1, y.reduction) << t;
      EXPECT_EQ(quor::newmark_hall_psv(c, t), y.psv) << t;
    }
  }
}

TEST(DampingRange, ExactLimits) {
  struct Case {
    Construction construction;
    double limit;  // where the limiting median factor reaches 1
  } cases[] = {{Construction::NewmarkHall, std::exp(0.82 / 0.27) / 100},
               {Construction::VelocityFactor, std::exp(1.31 / 0.41) / 100}};
  for (const Case& k : cases) {
    const double limit = quor::damping_upper_limit(k.construction);
    EXPECT_NEAR(k.limit, limit, 1e-13 * k.limit) << quor::construction_name(k.construction);
    EXPECT_TRUE(quor::damping_accepted(k.construction, limit));
    EXPECT_FALSE(quor::damping_accepted(k.construction, above(limit)));
  }
  EXPECT_NEAR(0.208434, quor::damping_upper_limit(Construction::NewmarkHall), 1e-6);
  EXPECT_NEAR(0.244132, quor::damping_upper_limit(Construction::VelocityFactor), 1e-6);
}

TEST(DampingRange, AcceptedRatiosAndRefusalTexts) {
  const std::string nh_range = "the newmark-hall construction takes damping ratios from 0.005 to 0.2084 (0.5 % to "
                               "20.84 %), but the damping ratio is ";
  const std::string vf_range = "the velocity-factor construction takes damping ratios from 0.005 to 0.2441 (0.5 % "
                               "to 24.41 %), but the damping ratio is ";
  const Construction nh = Construction::NewmarkHall, vf = Construction::VelocityFactor;
  struct Case {
    Construction construction;
    double ratio;
    bool accepted;
    const char* refusal_end;  // after the range
  } cases[] = {
      {nh, 0.005, true, ""},
      {nh, below(0.005), false, "0.004999999999999999"},
      {nh, 0.05, true, ""},
      {nh, 0.2, true, ""},
      {nh, 0.2084, true, ""},  // the range as the text states it
      {nh, 0.21, false, "0.21"},
      {vf, 0.21, true, ""},
      {vf, 0.2441, true, ""},
      {vf, 0.245, false, "0.245"},
      {nh, 0, false, "0"},
      {nh, -0.05, false, "-0.05"},
      {nh, kNan, false, "nan"},
      {nh, kInf, false, "inf"},
      {nh, 0.5, false, "0.5"},
      {nh, 1, false, "1: did you mean 0.01 (1 %)?"},
      {nh, 5, false, "5: did you mean 0.05 (5 %)?"},
      {vf, 5, false, "5: did you mean 0.05 (5 %)?"},
      {nh, 20, false, "20: did you mean 0.2 (20 %)?"},
      {nh, 21, false, "21"},  // 0.21 is refused too: no hint
      {vf, 21, false, "21: did you mean 0.21 (21 %)?"},
      {nh, 50, false, "50"},
  };
  for (const Case& k : cases) {
    const char* name = quor::construction_name(k.construction);
    EXPECT_EQ(k.accepted, quor::damping_accepted(k.construction, k.ratio)) << name << " " << k.ratio;
    if (k.accepted) continue;
    const std::string& range = k.construction == nh ? nh_range : vf_range;
    EXPECT_EQ(range + k.refusal_end, quor::damping_refusal(k.construction, k.ratio)) << name << " " << k.ratio;
  }
}


// compute_spectrum gives the chosen construction: the dialogue's rows for
// velocity-factor, this model's curves for newmark-hall, each yield curve
// bounded at its own curve's Tc.
TEST(NewmarkHallSpectrum, ComputedAsChosen) {
  SpectrumRequest request;
  request.acceleration = 1;
  request.velocity = 48;
  request.displacement = 36;
  request.damping = 0.05;
  request.inelastic = true;
  request.ductility = 4;
  DesignInput in;
  in.units = 1;
  in.peak_accel = 386;
  in.peak_velocity = 48;
  in.peak_displacement = 36;
  in.damping_ratio = 0.05;
  compute_crossover_periods(in);
  set_corner_periods(in.bounds);
  compute_amplification(in);
  for (Construction construction : {Construction::VelocityFactor, Construction::NewmarkHall}) {
    SCOPED_TRACE(quor::construction_name(construction));
    request.construction = construction;
    Spectrum s;
    ASSERT_EQ(SpectrumStatus::Computed, compute_spectrum(UnitSystem::English, request, s));
    ASSERT_EQ(5u, s.curves.size());
    const quor::NewmarkHallCurve curves[] = {quor::newmark_hall_curve(s.motion, DesignCurve::Median),
                                             quor::newmark_hall_curve(s.motion, DesignCurve::Sigma)};
    for (std::size_t c = 0; c < 2; ++c) {
      const Curve& elastic = s.curves[1 + c];
      const Curve& yield = s.curves[3 + c];
      const bool nh = construction == Construction::NewmarkHall;
      EXPECT_EQ(nh ? curves[c].tc : in.bounds.t1, elastic.tc);
      EXPECT_EQ(nh ? curves[c].td : in.bounds.t2, elastic.td);
      EXPECT_EQ(elastic.tc, yield.ductility.tc);
      for (std::size_t i = 0; i < s.periods.size(); ++i) {
        const double t = s.periods[i];
        const SpectrumRow row = spectrum_row(in, t);
        EXPECT_EQ(nh ? quor::newmark_hall_psv(curves[c], t) : (c == 0 ? row.median : row.sigma), elastic.psv[i]) << t;
        EXPECT_EQ(row.ground, s.curves[0].psv[i]) << t;
        EXPECT_EQ(elastic.psv[i] / yield_reduction(yield.ductility, t), yield.psv[i]) << t;
      }
    }
  }
}

TEST(NewmarkHallSpectrum, RefusalNamesTheRefusedCurveOnly) {
  // T1 = 0.177 s, μ = 2: refused for the median curve, not for the 84.1 %.
  const double v = 0.177 * 386 / (2 * kPi);
  const GroundMotion g = ground_motion(UnitSystem::English, 1, v, 2 * v / (2 * kPi), 0.05);
  const std::string why = inelastic_refusal(g, Construction::NewmarkHall, 2);
  EXPECT_EQ(0u, why.find("the inelastic spectrum of the median curve needs")) << why;
  EXPECT_EQ(std::string::npos, why.find("84.1")) << why;
  EXPECT_EQ("", inelastic_refusal(g, Construction::NewmarkHall, 1.5));
  // The dialogue's construction takes Tc = T1 = 0.177 s: Tc' = 0.153 s.
  EXPECT_EQ("", inelastic_refusal(g, Construction::VelocityFactor, 2));
}

}  // namespace

}  // namespace quor
