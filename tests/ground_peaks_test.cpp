// The ground's histories and peaks against closed forms: piecewise-linear
// pulses whose velocity and displacement are sums of ramps squared and
// cubed, and a sine, to the trapezoid rule's error for its step; the
// baseline correction on a motion back at rest and on the same motion
// with a polynomial drift, which it removes exactly; and the baseline's
// text. numpy's least squares is tests/ground_peaks_check.py.
#include "record/ground_peaks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quor {

namespace {

const double kPi = std::acos(-1.0);

// A piecewise-linear acceleration as its changes of slope: slope m_k from
// time t_k on. Its velocity and displacement from rest are the sums of
// m_k (t - t_k)^2 / 2 and m_k (t - t_k)^3 / 6 over the t_k before t.
struct Ramp {
  double time;
  double slope;
};

// `rounding` bounds the rounding of those sums, which cancel to values far
// smaller than their terms.
struct Closed {
  double acceleration = 0, velocity = 0, displacement = 0, rounding = 0;
};

Closed ramps_at(const std::vector<Ramp>& ramps, double t) {
  Closed c;
  for (const Ramp& r : ramps) {
    const double x = std::max(0.0, t - r.time);
    c.acceleration += r.slope * x;
    c.velocity += r.slope * x * x / 2;
    c.displacement += r.slope * x * x * x / 6;
    c.rounding += 1e-15 * std::fabs(r.slope) * (x * x / 2 + x * x * x / 6);
  }
  return c;
}

// Peak A at tau, -A at 3 tau, back to 0 at 4 tau: the velocity rises to
// A tau at 2 tau and returns to 0 at 4 tau, the displacement to
// 2 A tau^2, where it stays. `at` shifts it, `sign` flips it.
std::vector<Ramp> doublet(double peak, double tau, double at = 0, double sign = 1) {
  const double m = sign * peak / tau;
  return {{at, m}, {at + tau, -2 * m}, {at + 3 * tau, 2 * m}, {at + 4 * tau, -m}};
}

// The doublet followed by its opposite: the displacement climbs to
// 2 A tau^2 at 4 tau and comes back to 0 at 8 tau, the ground at rest
// again.
std::vector<Ramp> back_at_rest(double peak, double tau, double at = 0, double sign = 1) {
  std::vector<Ramp> ramps = doublet(peak, tau, at, sign);
  for (const Ramp& r : doublet(peak, tau, at + 4 * tau, -sign)) ramps.push_back(r);
  return ramps;
}

// `count` of those, every other one upside down: a displacement that
// swings about 0 as a record's does, with the same peaks.
std::vector<Ramp> swinging(double peak, double tau, int count) {
  std::vector<Ramp> ramps;
  for (int k = 0; k < count; ++k) {
    for (const Ramp& r : back_at_rest(peak, tau, 8 * tau * k, k % 2 == 0 ? 1 : -1)) ramps.push_back(r);
  }
  return ramps;
}

RecordedMotion sampled(double step, std::size_t count, const std::function<double(double)>& acceleration) {
  RecordedMotion motion;
  motion.step = step;
  for (std::size_t i = 0; i < count; ++i) motion.acceleration.push_back(acceleration(static_cast<double>(i) * step));
  return motion;
}

RecordedMotion sampled(double step, std::size_t count, const std::vector<Ramp>& ramps) {
  return sampled(step, count, [&](double t) { return ramps_at(ramps, t).acceleration; });
}

constexpr double kStep = 0.01;
constexpr double kPeak = 0.3;  // g
constexpr double kTau = 0.25;  // s, 25 steps
constexpr std::size_t kSamples = 1001;

const BaselineChoice kNone;

BaselineChoice poly(int order) {
  BaselineChoice choice;
  choice.order = order;
  return choice;
}

// The swinging motion's samples carry the rounding of sums of hundreds of
// ramps, which grows to 1e-10 of its peak displacement; an integration
// that is not exact errs by 1e-4 or more.
constexpr double kExactly = 1e-9;

void expect_peaks_near(const GroundPeaks& p, const GroundPeaks& expected, double relative) {
  EXPECT_NEAR(p.acceleration, expected.acceleration, relative * expected.acceleration);
  EXPECT_NEAR(p.velocity, expected.velocity, relative * expected.velocity);
  EXPECT_NEAR(p.displacement, expected.displacement, relative * expected.displacement);
}

double largest_difference(const std::vector<double>& a, const std::vector<double>& b) {
  EXPECT_EQ(a.size(), b.size());
  double largest = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
  return largest;
}

TEST(GroundHistories, PiecewiseLinearPulsesIntegrateExactly) {
  struct Case {
    const char* name;
    std::vector<Ramp> ramps;
    GroundPeaks peaks;
  };
  const Case cases[] = {
      {"doublet", doublet(kPeak, kTau), {kPeak, kPeak * kTau, 2 * kPeak * kTau * kTau}},
      {"back at rest", back_at_rest(kPeak, kTau), {kPeak, kPeak * kTau, 2 * kPeak * kTau * kTau}},
      {"late doublet", doublet(kPeak, kTau, 3.0), {kPeak, kPeak * kTau, 2 * kPeak * kTau * kTau}},
      {"swinging", swinging(kPeak, kTau / 5, 24), {kPeak, kPeak * kTau / 5, 2 * kPeak * kTau * kTau / 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MotionHistories h = motion_histories(sampled(kStep, kSamples, c.ramps), kNone);
    ASSERT_EQ(h.velocity.size(), kSamples);
    ASSERT_EQ(h.displacement.size(), kSamples);
    EXPECT_EQ(h.step, kStep);
    for (std::size_t i = 0; i < kSamples; ++i) {
      const Closed expected = ramps_at(c.ramps, static_cast<double>(i) * kStep);
      EXPECT_NEAR(h.velocity[i], expected.velocity, expected.rounding + 1e-14 * c.peaks.velocity) << "sample " << i;
      EXPECT_NEAR(h.displacement[i], expected.displacement, expected.rounding + 1e-14 * c.peaks.displacement)
          << "sample " << i;
    }
    expect_peaks_near(ground_peaks(h), c.peaks, kExactly);
  }
}

// A sin(w t) over whole cycles: v = A (1 - cos w t) / w peaks at 2 A / w,
// d = A (t - sin(w t) / w) / w ends at A T / w. Linear between samples,
// the trapezoid rule's relative error over half a cycle is (w h)^2 / 12;
// the bound is twice that, far below a first-order rule's w h / 2.
TEST(GroundHistories, SineMatchesItsIntegralsToTheStepsError) {
  const double amplitude = 0.2;
  const double w = 2 * kPi * 1.5;
  const double cycles = 6;
  for (const double step : {0.01, 0.002}) {
    SCOPED_TRACE(step);
    const auto count = static_cast<std::size_t>(std::lround(cycles * 2 * kPi / w / step)) + 1;
    const MotionHistories h =
        motion_histories(sampled(step, count, [&](double t) { return amplitude * std::sin(w * t); }), kNone);
    const double tolerance = (w * step) * (w * step) / 6;
    for (std::size_t i = 0; i < count; i += 7) {
      const double t = static_cast<double>(i) * step;
      EXPECT_NEAR(h.velocity[i], amplitude * (1 - std::cos(w * t)) / w, tolerance * 2 * amplitude / w) << t;
      EXPECT_NEAR(h.displacement[i], amplitude * (t - std::sin(w * t) / w) / w, tolerance * amplitude * t / w) << t;
    }
    const GroundPeaks p = ground_peaks(h);
    const double duration = static_cast<double>(count - 1) * step;
    EXPECT_NEAR(p.acceleration, amplitude, amplitude * tolerance);
    EXPECT_NEAR(p.velocity, 2 * amplitude / w, tolerance * 2 * amplitude / w);
    EXPECT_NEAR(p.displacement, amplitude * duration / w, tolerance * amplitude * duration / w);
  }
}

TEST(GroundHistories, RecordWithoutSamplesHasNoPeaks) {
  RecordedMotion empty;
  empty.step = kStep;
  for (const BaselineChoice& baseline : {kNone, poly(6)}) {
    const MotionHistories h = motion_histories(empty, baseline);
    EXPECT_TRUE(h.acceleration.empty() && h.velocity.empty() && h.displacement.empty());
    const GroundPeaks p = ground_peaks(h);
    EXPECT_EQ(p.acceleration, 0);
    EXPECT_EQ(p.velocity, 0);
    EXPECT_EQ(p.displacement, 0);
  }
}

// c2 t^2 + c3 t^3 in the displacement: 2 c2 + 6 c3 t in the acceleration,
// linear, so integrated exactly.
struct Drift {
  double c2, c3;
  double displacement(double t) const { return c2 * t * t + c3 * t * t * t; }
  double acceleration(double t) const { return 2 * c2 + 6 * c3 * t; }
};

RecordedMotion with_drift(const std::vector<Ramp>& ramps, const Drift& drift) {
  return sampled(kStep, kSamples, [&](double t) { return ramps_at(ramps, t).acceleration + drift.acceleration(t); });
}

// A motion that swings about 0 and ends at rest: its peaks as they are
// without a correction, and within 10 % with one (the fit takes up the
// little that its swings hold of a slow polynomial, some 4 % of the
// displacement here); the same motion with a drift of many times its
// displacement: the drift is all there without a correction, and gone
// with one whose order holds it, leaving what the clean motion gives.
TEST(BaselineCorrection, RemovesExactlyADriftItsOrderHolds) {
  const double tau = kTau / 5;
  const std::vector<Ramp> ramps = swinging(kPeak, tau, 24);
  const RecordedMotion clean = sampled(kStep, kSamples, ramps);
  const GroundPeaks exact{kPeak, kPeak * tau, 2 * kPeak * tau * tau};
  struct Case {
    int order;
    Drift drift;
  };
  const Case cases[] = {
      {2, {0.01, 0}},
      {3, {0.01, -0.002}},
      {6, {-0.005, 0.0015}},
      {10, {0.01, -0.002}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("poly:" + std::to_string(c.order));
    const MotionHistories plain = motion_histories(clean, poly(c.order));
    expect_peaks_near(ground_peaks(plain), exact, 0.1);

    const RecordedMotion drifting = with_drift(ramps, c.drift);
    const MotionHistories raw = motion_histories(drifting, kNone);
    double drift_size = 0;
    for (std::size_t i = 0; i < kSamples; ++i) {
      drift_size = std::max(drift_size, std::fabs(c.drift.displacement(static_cast<double>(i) * kStep)));
    }
    EXPECT_GT(drift_size, 10 * exact.displacement);
    for (std::size_t i = 0; i < kSamples; ++i) {
      const double t = static_cast<double>(i) * kStep;
      const Closed motion = ramps_at(ramps, t);
      EXPECT_NEAR(raw.displacement[i], motion.displacement + c.drift.displacement(t),
                  motion.rounding + 1e-13 * drift_size)
          << t;
    }

    const MotionHistories corrected = motion_histories(drifting, poly(c.order));
    const double rounding = 1e-12 * drift_size;
    EXPECT_LE(largest_difference(corrected.displacement, plain.displacement), rounding);
    EXPECT_LE(largest_difference(corrected.velocity, plain.velocity), rounding);
    EXPECT_LE(largest_difference(corrected.acceleration, plain.acceleration), rounding);
    EXPECT_EQ(corrected.velocity[0], 0);
    EXPECT_EQ(corrected.displacement[0], 0);
  }
  expect_peaks_near(ground_peaks(motion_histories(clean, kNone)), exact, kExactly);
}

// Too low an order leaves the part of the drift it cannot hold: a cubic
// drift under poly:2 is reduced but not removed.
TEST(BaselineCorrection, LeavesWhatItsOrderCannotHold) {
  const std::vector<Ramp> ramps = back_at_rest(kPeak, kTau);
  const Drift cubic{0, 0.0004};
  const MotionHistories plain = motion_histories(sampled(kStep, kSamples, ramps), poly(2));
  const MotionHistories corrected = motion_histories(with_drift(ramps, cubic), poly(2));
  const double duration = static_cast<double>(kSamples - 1) * kStep;
  const double left = largest_difference(corrected.displacement, plain.displacement);
  EXPECT_GT(left, 1e-3 * cubic.displacement(duration));
  EXPECT_LT(left, 0.5 * cubic.displacement(duration));
}

// The fit's coefficients for a displacement that is itself such a
// polynomial: the polynomial, and no constant or linear term.
TEST(BaselineCorrection, FitsAPolynomialDisplacementAsItIs) {
  const double step = 0.005;
  const std::size_t count = 2001;
  const double duration = static_cast<double>(count - 1) * step;
  const std::vector<double> powers = {0, 0, 0.5, -1.25, 0.75, 2, -0.5};  // of t / duration
  std::vector<double> displacement;
  for (std::size_t i = 0; i < count; ++i) {
    const double s = static_cast<double>(i) / static_cast<double>(count - 1);
    double value = 0;
    for (std::size_t k = powers.size(); k-- > 0;) value = value * s + powers[k];
    displacement.push_back(value);
  }
  for (const int order : {6, 8, 10}) {
    SCOPED_TRACE(order);
    const BaselineFit fit = baseline_fit(displacement, step, poly(order));
    EXPECT_DOUBLE_EQ(fit.duration, duration);
    ASSERT_EQ(fit.coefficients.size(), static_cast<std::size_t>(order + 1));
    for (std::size_t k = 0; k < fit.coefficients.size(); ++k) {
      EXPECT_NEAR(fit.coefficients[k], k < powers.size() ? powers[k] : 0.0, 1e-9) << "s^" << k;
    }
  }
}

TEST(BaselineCorrection, NeedsAnOrderItKnowsAndAsManySamples) {
  struct Case {
    std::size_t samples;
    int order;
    const char* refusal;
  };
  const Case cases[] = {
      {0, -1, nullptr},
      {0, 2, "the record has 0 samples, too few for poly:2, which needs 2"},
      {1, 2, "the record has 1 sample, too few for poly:2"},
      {2, 2, nullptr},
      {9, 10, "the record has 9 samples, too few for poly:10, which needs 10"},
      {10, 10, nullptr},
      {100, 1, "poly:1 is not an order from 2 to 10"},
      {100, 11, "poly:11 is not an order from 2 to 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + " samples, order " + std::to_string(c.order));
    RecordedMotion motion = sampled(kStep, c.samples, [](double t) { return 1 + t; });
    BaselineChoice choice;
    choice.order = c.order;
    std::string error;
    EXPECT_EQ(baseline_accepted(motion, choice, error), c.refusal == nullptr);
    if (c.refusal != nullptr) {
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      // Left as it is rather than fitted to nothing.
      EXPECT_EQ(motion_histories(motion, choice).acceleration, motion.acceleration);
    }
  }
}

TEST(BaselineText, ReadsNoneAndPolynomialOrders) {
  struct Case {
    const char* text;
    int order;
    const char* name;
  };
  const Case cases[] = {
      {"none", -1, "none"}, {"poly:2", 2, "poly:2"}, {"poly:10", 10, "poly:10"}, {"poly:06", 6, "poly:6"}};
  for (const Case& c : cases) {
    BaselineChoice choice;
    choice.order = 99;
    std::string error;
    EXPECT_TRUE(parse_baseline(c.text, choice, error)) << c.text << ": " << error;
    EXPECT_EQ(choice.order, c.order) << c.text;
    EXPECT_EQ(baseline_name(choice), c.name);
  }
}

TEST(BaselineText, RefusesAnythingElseNamingIt) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "is not none or poly:N"},          {"None", "is not none or poly:N"},
      {"poly", "is not none or poly:N"},      {"poly:", "is not none or poly:N"},
      {"poly 6", "is not none or poly:N"},    {" poly:6", "is not none or poly:N"},
      {"poly:-3", "is not none or poly:N"},   {"poly:+3", "is not none or poly:N"},
      {"poly:x", "is not none or poly:N"},    {"poly:0", "from 2 to 10"},
      {"poly:1", "from 2 to 10"},             {"poly:11", "from 2 to 10"},
      {"poly:3.0", "from 2 to 10"},           {"poly:6 ", "from 2 to 10"},
      {"poly:99999999999", "from 2 to 10"},
  };
  for (const Case& c : cases) {
    BaselineChoice choice;
    choice.order = 4;
    std::string error;
    EXPECT_FALSE(parse_baseline(c.text, choice, error)) << c.text;
    EXPECT_EQ(choice.order, 4) << c.text;
    EXPECT_EQ(error.rfind("\"" + std::string(c.text) + "\"", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace

}  // namespace quor
