// The oscillator's step and the response spectrum against closed forms:
// Nigam and Jennings's coefficients, the responses to a step, a ramp, a
// short pulse and a sine from rest, and the spectrum's bookkeeping. The
// comparison with scipy on random records is tests/record_check.py.
#include "record/response_spectrum.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record/oscillator_step.h"
#include "record/record_periods.h"

namespace quor {

namespace {

using quor::RecordedMotion;

const double kPi = std::acos(-1.0);

RecordedMotion motion_of(std::vector<double> acceleration, double step) {
  RecordedMotion motion;
  motion.step = step;
  motion.acceleration = std::move(acceleration);
  return motion;
}

// The published closed form of the coefficients (Nigam and Jennings
// 1969), in long double. Its load terms cancel as w h shrinks, by some
// 2 zeta / (w h)^3: at the w h of 2 pi / 300 used here, 64 bits still leave
// some 1e-13. (At 52 s and 0.005 s even 64 bits would not do; the comparison
// with scipy covers that case.)
struct ClosedForm {
  long double a11, a12, a21, a22, b11, b12, b21, b22;
};

ClosedForm nigam_jennings(long double period, long double z, long double h) {
  const long double w = 2 * std::acos(-1.0L) / period;
  const long double root = std::sqrt(1 - z * z);
  const long double wd = w * root;
  const long double e = std::exp(-z * w * h);
  const long double s = std::sin(wd * h);
  const long double c = std::cos(wd * h);
  ClosedForm f{};
  f.a11 = e * (z / root * s + c);
  f.a12 = e / wd * s;
  f.a21 = -w / root * e * s;
  f.a22 = e * (c - z / root * s);
  const long double t1 = (2 * z * z - 1) / (w * w * h);
  const long double t2 = 2 * z / (w * w * w * h);
  f.b11 = e * ((t1 + z / w) * s / wd + (t2 + 1 / (w * w)) * c) - t2;
  f.b12 = -e * (t1 * s / wd + t2 * c) - 1 / (w * w) + t2;
  f.b21 = e * ((t1 + z / w) * (c - z / root * s) - (t2 + 1 / (w * w)) * (wd * s + z * w * c)) + 1 / (w * w * h);
  f.b22 = -e * (t1 * (c - z / root * s) - t2 * (wd * s + z * w * c)) - 1 / (w * w * h);
  return f;
}

// Each coefficient within 1e-12 of its size for a step h: 1 for the
// free motion's a11 and a22, h and w^2 h for a12 and a21, h^2 and h for
// the load's b11, b12 and b21, b22.
TEST(OscillatorStep, MatchesNigamAndJennings) {
  const double periods[] = {0.02, 0.1, 1, 5, 52};
  const double dampings[] = {0, 0.02, 0.05, 0.2, 0.7, 0.99};
  for (const double period : periods) {
    for (const double z : dampings) {
      for (const double h : {period / 10, period / 37, period / 300}) {
        const quor::OscillatorStep s = quor::oscillator_step(period, z, h);
        const ClosedForm f = nigam_jennings(period, z, h);
        const double w = 2 * kPi / period;
        const double got[] = {s.a11, s.a12, s.a21, s.a22, s.b11, s.b12, s.b21, s.b22};
        const long double want[] = {f.a11, f.a12, f.a21, f.a22, f.b11, f.b12, f.b21, f.b22};
        const double size[] = {1, h, w * w * h, 1, h * h, h * h, h, h};
        for (int k = 0; k < 8; ++k) {
          EXPECT_NEAR(static_cast<double>(want[k]), got[k], 1e-12 * size[k])
              << "coefficient " << k << " of T " << period << ", zeta " << z << ", h " << h;
        }
      }
    }
  }
}

// The fewest sub-steps no longer than a tenth of the period, and none
// for a period below a hundredth of the step.
TEST(OscillatorStep, Substeps) {
  const struct {
    double period, step;
    int expected;
  } cases[] = {
      {0.1, 0.01, 1},     {52, 0.005, 1},    {0.05, 0.01, 2},   {0.03, 0.01, 4},    {0.01, 0.005, 5},
      {0.0099, 0.01, 11}, {0.01, 0.01, 10},  {1e-4, 0.01, 1000}, {0.99e-4, 0.01, 0}, {1e-9, 0.01, 0},
  };
  for (const auto& c : cases) {
    const int n = quor::substeps(c.period, c.step);
    EXPECT_EQ(c.expected, n) << "T " << c.period << ", dt " << c.step;
    if (n > 0) {
      EXPECT_LE(c.step / n, c.period / 10);
      if (n > 1) {
        EXPECT_GT(c.step / (n - 1), c.period / 10);
      }
    }
  }
}

// u'' + 2 z w u' + w^2 u = -ag from rest: the response to a constant ag
// and to ag = t.
template <class Real>
Real step_response(Real t, Real w, Real z) {
  const Real wd = w * std::sqrt(1 - z * z);
  return -(1 - std::exp(-z * w * t) * (std::cos(wd * t) + z / std::sqrt(1 - z * z) * std::sin(wd * t))) / (w * w);
}

template <class Real>
Real ramp_response(Real t, Real w, Real z) {
  if (t <= 0) return 0;
  const Real wd = w * std::sqrt(1 - z * z);
  return -(t - 2 * z / w +
           std::exp(-z * w * t) * (2 * z / w * std::cos(wd * t) + (2 * z * z - 1) / wd * std::sin(wd * t))) /
         (w * w);
}

// The history against a closed form at every sub-step, to `tolerance`
// of the closed form's largest value.
void expect_history(const RecordedMotion& motion, double period, double z, double (*exact)(double, double, double, double),
                    double scale, double tolerance) {
  const std::vector<double> u = quor::displacement_history(motion, period, z);
  const int n = quor::substeps(period, motion.step);
  ASSERT_EQ((motion.acceleration.size() - 1) * n + 1, u.size());
  const double w = 2 * kPi / period;
  const double h = motion.step / n;
  std::vector<double> want(u.size());
  double peak = 0;
  for (std::size_t k = 0; k < u.size(); ++k) {
    want[k] = exact(static_cast<double>(k) * h, w, z, scale);
    peak = std::max(peak, std::fabs(want[k]));
  }
  for (std::size_t k = 0; k < u.size(); ++k) {
    ASSERT_NEAR(want[k], u[k], tolerance * peak) << "T " << period << ", zeta " << z << ", sub-step " << k;
  }
}

TEST(ResponseHistory, StepAndRampAreExact) {
  const double dt = 0.01;
  std::vector<double> constant(2001, 0.3);
  std::vector<double> ramp(2001);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.3 * (static_cast<double>(i) * dt);
  for (const double period : {0.02, 0.3, 2.0, 30.0}) {
    for (const double z : {0.0, 0.05, 0.5}) {
      expect_history(motion_of(constant, dt), period, z,
                     [](double t, double w, double zeta, double a) { return a * step_response<double>(t, w, zeta); }, 0.3,
                     1e-11);
      expect_history(motion_of(ramp, dt), period, z,
                     [](double t, double w, double zeta, double r) { return r * ramp_response<double>(t, w, zeta); }, 0.3,
                     1e-11);
    }
  }
}

// A pulse falling from a0 to 0 over the first step, then nothing: the
// step response less a ramp, plus the ramp from the end of the pulse, in
// long double, as the difference of the ramps over the short pulse
// cancels.
TEST(ResponseHistory, PulseIsExactAndTendsToTheImpulseResponse) {
  const double dt = 1e-4;
  const double a0 = 2;
  std::vector<double> pulse(30001, 0.0);
  pulse[0] = a0;
  const RecordedMotion motion = motion_of(pulse, dt);
  for (const double z : {0.0, 0.05, 0.3}) {
    const double period = 1;
    const std::vector<double> u = quor::displacement_history(motion, period, z);
    const double w = 2 * kPi / period;
    const double wd = w * std::sqrt(1 - z * z);
    const double impulse = a0 * dt / 2;  // the area under the pulse
    double peak = 0;
    for (std::size_t k = 0; k < u.size(); ++k) {
      const double t = static_cast<double>(k) * dt;
      peak = std::max(peak, std::fabs(u[k]));
      const long double tl = t;
      const long double wl = w;
      const long double zl = z;
      const long double ramps = ramp_response(tl, wl, zl) - ramp_response(tl - dt, wl, zl);
      const double exact = static_cast<double>(a0 * (step_response(tl, wl, zl) - ramps / dt));
      ASSERT_NEAR(exact, u[k], 1e-9 * impulse / wd) << "zeta " << z << ", step " << k;
      // An impulse I gives u = -(I / wd) e^(-z w t) sin(wd t); the pulse's
      // width of w dt = 6e-4 rad makes it differ by about that fraction.
      if (t > 10 * dt) {
        const double ideal = -impulse / wd * std::exp(-z * w * t) * std::sin(wd * t);
        ASSERT_NEAR(ideal, u[k], 1e-3 * impulse / wd) << "zeta " << z << ", step " << k;
      }
    }
    EXPECT_GT(peak, 0.5 * impulse / wd);
  }
}

// ag = A sin(W t) from rest: the steady motion and the free motion that
// starts it at rest. The record is that sine sampled 200 times a cycle;
// linear interpolation errs by about (W dt)^2 / 8 = 1.2e-4 of A.
TEST(ResponseHistory, SineFromRest) {
  const struct {
    double period, z, forcing_period;
  } cases[] = {
      {1, 0.05, 0.6},   // above resonance
      {1, 0.02, 1},     // at resonance, growing for many cycles
      {0.2, 0.1, 1.7},  // below
      {3, 0, 0.9},      // no damping
  };
  for (const auto& c : cases) {
    const double W = 2 * kPi / c.forcing_period;
    const double dt = c.forcing_period / 200;
    const double amplitude = 1.5;
    std::vector<double> ag(4001);
    for (std::size_t i = 0; i < ag.size(); ++i) ag[i] = amplitude * std::sin(W * (static_cast<double>(i) * dt));
    const double w = 2 * kPi / c.period;
    const double z = c.z;
    const double delta = (w * w - W * W) * (w * w - W * W) + (2 * z * w * W) * (2 * z * w * W);
    const double C = -amplitude * (w * w - W * W) / delta;  // u_p = C sin Wt + D cos Wt
    const double D = amplitude * 2 * z * w * W / delta;
    const double wd = w * std::sqrt(1 - z * z);
    const double E = -D;  // u(0) = 0
    const double F = (z * w * E - W * C) / wd;  // u'(0) = 0
    const std::vector<double> u = quor::displacement_history(motion_of(ag, dt), c.period, z);
    const double h = dt / quor::substeps(c.period, dt);
    double peak = 0;
    std::vector<double> want(u.size());
    for (std::size_t k = 0; k < u.size(); ++k) {
      const double t = static_cast<double>(k) * h;
      want[k] = C * std::sin(W * t) + D * std::cos(W * t) +
                std::exp(-z * w * t) * (E * std::cos(wd * t) + F * std::sin(wd * t));
      peak = std::max(peak, std::fabs(want[k]));
    }
    for (std::size_t k = 0; k < u.size(); ++k) {
      ASSERT_NEAR(want[k], u[k], 1e-3 * peak) << "T " << c.period << ", sub-step " << k;
    }
  }
}

// The spectrum's peaks are the histories' largest magnitudes, bit for bit,
// whatever lanes the oscillators share; the pseudo values follow, and a
// period of 0 is the peak ground acceleration.
TEST(ResponseSpectrum, PeaksOfTheHistoriesAndTheirPseudoValues) {
  std::vector<double> ag(1500);
  unsigned state = 12345;
  for (double& a : ag) {
    state = state * 1103515245u + 12345u;
    a = static_cast<double>(state >> 8) / (1 << 24) - 0.5;
  }
  ag[700] = -0.9;  // the peak ground acceleration
  const RecordedMotion motion = motion_of(ag, 0.02);
  const std::vector<double> periods = {0, 0.015, 0.05, 0.1, 0.13, 0.5, 1, 2, 0, 4, 10, 0.03};
  const std::vector<double> dampings = {0, 0.05, 0.3};
  quor::ResponseSpectrum s;
  std::string error;
  ASSERT_TRUE(quor::response_spectrum(motion, periods, dampings, s, error)) << error;
  ASSERT_EQ(periods.size() * dampings.size(), s.displacement.size());
  for (std::size_t d = 0; d < dampings.size(); ++d) {
    for (std::size_t p = 0; p < periods.size(); ++p) {
      const std::size_t k = d * periods.size() + p;
      const double T = periods[p];
      if (T == 0) {
        EXPECT_EQ(0, s.displacement[k]);
        EXPECT_EQ(0, s.pseudo_velocity[k]);
        EXPECT_EQ(0.9, s.pseudo_acceleration[k]);
        continue;
      }
      const std::vector<double> u = quor::displacement_history(motion, T, dampings[d]);
      double peak = 0;
      for (const double x : u) peak = std::max(peak, std::fabs(x));
      EXPECT_EQ(peak, s.displacement[k]) << "T " << T << ", zeta " << dampings[d];
      const double w = 2 * kPi / T;
      EXPECT_NEAR(w * peak, s.pseudo_velocity[k], 1e-15 * w * peak);
      EXPECT_NEAR(w * w * peak, s.pseudo_acceleration[k], 1e-15 * w * w * peak);
    }
  }
}

TEST(ResponseSpectrum, Refusals) {
  const RecordedMotion motion = motion_of({0.1, 0.2, -0.1}, 0.01);
  const struct {
    RecordedMotion motion;
    std::vector<double> periods, dampings;
    std::string expected;
  } cases[] = {
      {motion, {1, -0.5}, {0.05}, "period -0.5 s is not zero or a positive number"},
      {motion, {NAN}, {0.05}, "period nan s is not zero or a positive number"},
      {motion, {INFINITY}, {0.05}, "period inf s is not zero or a positive number"},
      {motion, {1e-5}, {0.05}, "period 1e-05 s is shorter than a hundredth of the record's step of 0.01 s"},
      {motion, {1}, {1}, "damping ratio 1 is not from 0 to below 1: did you mean 0.01 (1 %)?"},
      {motion, {1}, {5}, "damping ratio 5 is not from 0 to below 1: did you mean 0.05 (5 %)?"},
      {motion, {1}, {100}, "damping ratio 100 is not from 0 to below 1"},
      {motion, {1}, {-0.01}, "damping ratio -0.01 is not from 0 to below 1"},
      {motion, {1}, {NAN}, "damping ratio nan is not from 0 to below 1"},
      {motion_of({}, 0.01), {1}, {0.05}, "the record has no samples"},
      {motion_of({1, 2}, 0), {1}, {0.05}, "the record's time step is not a positive number"},
  };
  for (const auto& c : cases) {
    quor::ResponseSpectrum s;
    std::string error;
    EXPECT_FALSE(quor::response_spectrum(c.motion, c.periods, c.dampings, s, error)) << c.expected;
    EXPECT_EQ(c.expected, error);
    EXPECT_TRUE(s.displacement.empty());
  }
}

// One sample: no step, so the oscillators stay at rest.
TEST(ResponseSpectrum, OneSample) {
  quor::ResponseSpectrum s;
  std::string error;
  ASSERT_TRUE(quor::response_spectrum(motion_of({-0.4}, 0.01), {0, 1}, {0.05}, s, error)) << error;
  EXPECT_EQ((std::vector<double>{0, 0}), s.displacement);
  EXPECT_EQ((std::vector<double>{0.4, 0}), s.pseudo_acceleration);
}

// The grid 0.01 s x 2^(k/12) cut at the duration: a 10 s record keeps
// k = 0 to 119 (12 log2(1000) = 119.6), one of 60 s all 149 periods, and
// one shorter than 0.01 s none.
TEST(DefaultRecordPeriods, TheGridUpToTheDuration) {
  const struct {
    std::size_t samples;
    double step;
    std::size_t periods;
  } cases[] = {{1001, 0.01, 120}, {6001, 0.01, 149}, {3, 0.005, 1}};
  for (const auto& c : cases) {
    std::vector<double> periods;
    std::string error;
    ASSERT_TRUE(quor::default_record_periods(motion_of(std::vector<double>(c.samples, 0.1), c.step), periods, error))
        << error;
    EXPECT_EQ(c.periods, periods.size()) << c.samples;
    EXPECT_EQ(0.01, periods.front());
    EXPECT_LE(periods.back(), (c.samples - 1) * c.step);
  }
  std::vector<double> periods{1};
  std::string error;
  EXPECT_FALSE(quor::default_record_periods(motion_of({0.1, 0.2}, 0.005), periods, error));
  EXPECT_EQ("the record lasts 0.005 s, less than the first period of quor's grid, 0.01 s: give the periods", error);
  EXPECT_TRUE(periods.empty());
}

}  // namespace

}  // namespace quor
