// The elastic-perfectly-plastic oscillator against closed forms: the
// elastic limit, a constant load that yields it for good, a free
// vibration that yields between two sub-steps' ends, the mirror image of
// a record; and the constant-ductility search. The comparison with
// scipy's solve_ivp on random records is tests/record_check.py.
#include "record/elastoplastic.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record/response_spectrum.h"

namespace quor {

namespace {

using quor::RecordedMotion;

const double kPi = std::acos(-1.0);
const double kInfinity = std::numeric_limits<double>::infinity();

RecordedMotion motion_of(std::vector<double> acceleration, double step) {
  RecordedMotion motion;
  motion.step = step;
  motion.acceleration = std::move(acceleration);
  return motion;
}

RecordedMotion noise_record(unsigned seed, std::size_t count, double step) {
  std::vector<double> a;
  unsigned state = seed;
  double smooth = 0;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    smooth = 0.85 * smooth + (static_cast<double>(state >> 8) / (1 << 24) - 0.5);
    a.push_back(smooth);
  }
  return motion_of(a, step);
}

// A yield displacement the oscillator never reaches leaves it elastic:
// the same arithmetic as the elastic spectrum's, bit for bit. The
// spectrum's peak is taken at the sub-steps' ends, a tenth of a period
// apart at most, which can miss a few per cent of the true peak that the
// yielding sees: 1.1 Sd is beyond both.
TEST(Elastoplastic, ElasticWhenItNeverYields) {
  const RecordedMotion motion = noise_record(11, 2000, 0.01);
  const std::vector<double> periods = {0.02, 0.15, 1, 4};
  const std::vector<double> dampings = {0, 0.05};
  quor::ResponseSpectrum elastic;
  std::string error;
  ASSERT_TRUE(quor::response_spectrum(motion, periods, dampings, elastic, error)) << error;
  for (std::size_t d = 0; d < dampings.size(); ++d) {
    for (std::size_t p = 0; p < periods.size(); ++p) {
      const double sd = elastic.displacement[d * periods.size() + p];
      EXPECT_EQ(sd, quor::elastoplastic_peak(motion, periods[p], dampings[d], kInfinity));
      EXPECT_EQ(sd, quor::elastoplastic_peak(motion, periods[p], dampings[d], 1.1 * sd));
    }
  }
}

// A constant ground acceleration a pushes the spring to -uy at t1, where
// a (1 - cos w t1) / w^2 = uy without damping, and the constant force of
// the yielded spring, w^2 uy < a, never stops it: from t1 on,
// u = -uy + v1 (t - t1) + (w^2 uy - a) (t - t1)^2 / 2.
TEST(Elastoplastic, ConstantLoadYieldsForGood) {
  const double a = 2;
  const double period = 0.5;
  const double w = 2 * kPi / period;
  const double uy = 0.4 * a / (w * w);
  const double step = 0.01;
  for (const std::size_t samples : {30, 31, 57, 200}) {
    const RecordedMotion motion = motion_of(std::vector<double>(samples, a), step);
    const double end = static_cast<double>(samples - 1) * step;
    const double t1 = std::acos(1 - w * w * uy / a) / w;
    const double v1 = -a / w * std::sin(w * t1);
    const double tau = end - t1;
    const double u = -uy + v1 * tau + (w * w * uy - a) * tau * tau / 2;
    EXPECT_NEAR(std::fabs(u), quor::elastoplastic_peak(motion, period, 0, uy), 1e-12 * std::fabs(u)) << samples;
  }
}

// The undamped elastic response, displacement and velocity, to a load
// linear between samples, exactly: the step response to the first sample
// and a ramp response for each change of slope,
//   S(t) = -(1 - cos w t) / w^2,   R(t) = -(t - sin(w t) / w) / w^2.
struct Exact {
  double x, v;
};

Exact undamped(const std::vector<double>& ag, double step, double w, double t) {
  const auto ramp = [w](double s) {
    return s <= 0 ? Exact{0, 0} : Exact{-(s - std::sin(w * s) / w) / (w * w), -(1 - std::cos(w * s)) / (w * w)};
  };
  Exact u{-ag[0] * (1 - std::cos(w * t)) / (w * w), -ag[0] * std::sin(w * t) / w};
  double slope = 0;
  for (std::size_t k = 0; k < ag.size(); ++k) {
    const double next = k + 1 < ag.size() ? (ag[k + 1] - ag[k]) / step : 0;
    const Exact r = ramp(t - static_cast<double>(k) * step);
    u.x += (next - slope) * r.x;
    u.v += (next - slope) * r.v;
    slope = next;
  }
  return u;
}

// A pulse over the first two steps sets the undamped oscillator into free
// vibration of amplitude A; its shape is chosen so that the peaks fall
// well between the sub-steps' ends (a step of a tenth of the period) and
// that the motion stays below them while the pulse lasts. uy lies above
// the displacement at every end but below A, so the spring yields inside
// a sub-step of the free vibration: at |x| = uy with v^2 = w^2 (A^2 -
// uy^2), it slides against the force w^2 uy until it stops, at
// (A^2 + uy^2) / (2 uy).
TEST(Elastoplastic, YieldsBetweenTheEndsOfASubstep) {
  const double period = 1;
  const double w = 2 * kPi / period;
  const double step = period / 10;
  std::vector<double> best;
  double best_ratio = 1;
  double best_amplitude = 0;
  for (int k = -20; k <= 20; ++k) {
    std::vector<double> ag(60, 0.0);
    ag[0] = 3;
    ag[1] = 3 * k / 20.0;
    const Exact end = undamped({ag[0], ag[1], 0}, step, w, 2 * step);
    const double amplitude = std::hypot(end.x, end.v / w);
    double sampled = 0;
    for (std::size_t i = 0; i < ag.size(); ++i) {
      sampled = std::max(sampled, std::fabs(undamped({ag[0], ag[1], 0}, step, w, static_cast<double>(i) * step).x));
    }
    double during = 0;  // the largest displacement while the pulse lasts
    for (int i = 0; i <= 1000; ++i) {
      during = std::max(during, std::fabs(undamped({ag[0], ag[1], 0}, step, w, 2 * step * i / 1000).x));
    }
    if (sampled / amplitude < best_ratio && during < sampled) {
      best_ratio = sampled / amplitude;
      best = ag;
      best_amplitude = amplitude;
    }
  }
  ASSERT_LT(best_ratio, 0.97);
  const double uy = 0.5 * (1 + best_ratio) * best_amplitude;
  const double expected = (best_amplitude * best_amplitude + uy * uy) / (2 * uy);
  EXPECT_NEAR(expected, quor::elastoplastic_peak(motion_of(best, step), period, 0, uy), 1e-9 * expected);
}

// The arithmetic is the same for a record and its negative.
TEST(Elastoplastic, TheMirrorImageHasTheSamePeak) {
  RecordedMotion motion = noise_record(12, 1500, 0.01);
  RecordedMotion mirror = motion;
  for (double& a : mirror.acceleration) a = -a;
  for (const double period : {0.03, 0.4, 2.0}) {
    const double sd = quor::elastoplastic_peak(motion, period, 0.05, kInfinity);
    for (const double ratio : {0.7, 0.2}) {
      EXPECT_EQ(quor::elastoplastic_peak(motion, period, 0.05, ratio * sd),
                quor::elastoplastic_peak(mirror, period, 0.05, ratio * sd))
          << period;
    }
  }
}

TEST(ConstantDuctility, ReachesTheTargetWithinOnePercent) {
  const RecordedMotion motion = noise_record(13, 2000, 0.01);
  for (const double period : {0.05, 0.3, 1.5}) {
    const double sd = quor::elastoplastic_peak(motion, period, 0.05, kInfinity);
    for (const double mu : {1.0, 1.5, 3.0, 6.0}) {
      const quor::DuctilityPoint p = quor::constant_ductility(motion, period, 0.05, mu);
      ASSERT_TRUE(p.reached) << "T " << period << ", mu " << mu;
      EXPECT_NEAR(mu, p.ductility, 0.01 * mu);
      const double peak = quor::elastoplastic_peak(motion, period, 0.05, p.yield_displacement);
      EXPECT_EQ(peak, p.peak_displacement);
      EXPECT_NEAR(peak / p.yield_displacement, p.ductility, 1e-15 * p.ductility);
      const double w = 2 * kPi / period;
      EXPECT_NEAR(w * w * p.yield_displacement, p.yield_acceleration, 1e-15 * p.yield_acceleration);
      EXPECT_NEAR(sd / p.yield_displacement, p.reduction, 1e-15 * p.reduction);
      if (mu == 1) {
        // The elastic strength, to the few per cent that the sub-steps'
        // ends can miss of the peak.
        EXPECT_NEAR(1, p.reduction, 0.06);
      } else {
        EXPECT_GT(p.reduction, 1);
      }
    }
  }
}

TEST(ConstantDuctility, RigidStillAndRefused) {
  const RecordedMotion motion = motion_of({0.1, -0.3, 0.2}, 0.01);
  const quor::DuctilityPoint rigid = quor::constant_ductility(motion, 0, 0.05, 4);
  EXPECT_TRUE(rigid.reached);
  EXPECT_EQ(0.3, rigid.yield_acceleration);
  EXPECT_EQ(1, rigid.reduction);
  EXPECT_FALSE(quor::constant_ductility(motion_of({0, 0, 0}, 0.01), 1, 0.05, 2).reached);
  quor::ConstantDuctilitySpectrum s;
  std::string error;
  EXPECT_FALSE(quor::constant_ductility_spectrum(motion, {1}, {0.05}, {2, 0.5}, s, error));
  EXPECT_EQ("ductility 0.5 is not a finite number of 1 or more", error);
  EXPECT_FALSE(quor::constant_ductility_spectrum(motion, {1}, {0.05}, {NAN}, s, error));
  EXPECT_EQ("ductility nan is not a finite number of 1 or more", error);
  EXPECT_FALSE(quor::constant_ductility_spectrum(motion, {-1}, {0.05}, {2}, s, error));
  EXPECT_EQ("period -1 s is not zero or a positive number", error);
  ASSERT_TRUE(quor::constant_ductility_spectrum(motion, {0, 0.5}, {0.02, 0.05}, {1, 2}, s, error)) << error;
  EXPECT_EQ(8u, s.points.size());
}

}  // namespace

}  // namespace quor
