// RotD spectra: the hull's peaks against the peaks of every sub-step at
// every angle, the invariants of the definition (a pair rotated by 30
// degrees has the same spectra; RotD100 >= RotD50 >= RotD0), one
// component alone, numpy's percentile, and the refusals. The comparison
// with numpy and scipy is tests/record_check.py.
#include "record/rotd.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record/response_spectrum.h"

namespace quor {

namespace {

using quor::RecordedMotion;
using quor::kRotationAngles;

const double kPi = std::acos(-1.0);

// A record from a seed: noise through a first-order filter, so that it
// moves as ground does, with some polarisation from `lean`.
RecordedMotion noise_record(unsigned seed, std::size_t count, double step) {
  RecordedMotion motion;
  motion.step = step;
  // Unsigned arithmetic wraps by definition, so a seed gives the same record on each run, and
  // different seeds give the two components different motions.
  unsigned state = seed;
  double smooth = 0;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    // With a 32-bit state the shift leaves 24 bits, so the noise lies from -0.5 to below 0.5.
    // Keeping 0.8 of the last value bounds the sum by 0.5 / (1 - 0.8) = 2.5.
    smooth = 0.8 * smooth + (static_cast<double>(state >> 8) / (1 << 24) - 0.5);
    motion.acceleration.push_back(smooth);
  }
  return motion;
}

// Gives one component of the pair turned by the angle: the first if `first` is set, otherwise the
// one at right angles to it. Both calls need the same a, b and angle to make a pair. Step and unit
// come from a, and b must be at least as long as a.
RecordedMotion rotated(const RecordedMotion& a, const RecordedMotion& b, double degrees, bool first) {
  const double c = std::cos(degrees * kPi / 180);
  const double s = std::sin(degrees * kPi / 180);
  RecordedMotion out = a;
  for (std::size_t i = 0; i < a.acceleration.size(); ++i) {
    const double x = a.acceleration[i];
    const double y = b.acceleration[i];
    out.acceleration[i] = first ? c * x + s * y : -s * x + c * y;
  }
  return out;
}

// The period 0 stands for the ground acceleration itself, and the tests branch on it.
const std::vector<double> kPeriods = {0, 0.02, 0.1, 0.37, 1, 3};
const std::vector<double> kDampings = {0.02, 0.05};
const std::vector<double> kPercentiles = {0, 50, 100, 12.5};

quor::RotDSpectrum rotd(const RecordedMotion& first, const RecordedMotion& second) {
  quor::RotDSpectrum s;
  std::string error;
  // ASSERT_TRUE can't be used in a function that returns a value, so after a failure here the
  // caller goes on with whatever s holds.
  EXPECT_TRUE(quor::rotd_spectrum(first, second, kPeriods, kDampings, kPercentiles, s, error)) << error;
  return s;
}

// Percentiles vary fastest, then periods, then dampings: at(1, 2, 3) is (1 * 6 + 2) * 4 + 3 = 35.
std::size_t at(std::size_t d, std::size_t p, std::size_t q) {
  return (d * kPeriods.size() + p) * kPercentiles.size() + q;
}

// Every sub-step at every angle, with the same directions: the peaks the
// hull must give.
std::array<double, kRotationAngles> brute_force_peaks(const std::vector<double>& x, const std::vector<double>& y) {
  std::array<double, kRotationAngles> peaks{};
  const auto directions = quor::rotation_directions();
  for (std::size_t k = 0; k < kRotationAngles; ++k) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      // The magnitude counts either sense of the motion, so directions 180 degrees apart would
      // give the same peak. The zeros set above are the right start for a maximum of magnitudes.
      peaks[k] = std::max(peaks[k], std::fabs(x[i] * directions[k].cosine + y[i] * directions[k].sine));
    }
  }
  return peaks;
}

TEST(RotD, HullPeaksAreThoseOfEverySubstep) {
  const RecordedMotion first = noise_record(1, 3000, 0.01);
  const RecordedMotion second = noise_record(2, 3000, 0.01);
  const quor::RotDSpectrum s = rotd(first, second);
  for (std::size_t d = 0; d < kDampings.size(); ++d) {
    for (std::size_t p = 0; p < kPeriods.size(); ++p) {
      const double T = kPeriods[p];
      // At period 0 the accelerations take the place of the displacement histories, and the
      // results are then read from pseudo_acceleration.
      const std::vector<double> x =
          T == 0 ? first.acceleration : quor::displacement_history(first, T, kDampings[d]);
      const std::vector<double> y =
          T == 0 ? second.acceleration : quor::displacement_history(second, T, kDampings[d]);
      std::array<double, kRotationAngles> brute = brute_force_peaks(x, y);
      // Exact equality is fair because the farthest point in a direction is a corner of the hull,
      // and that corner is one of the same points, projected on the same directions. This
      // comparison goes angle by angle, so it has to come before the sort.
      EXPECT_EQ(brute, quor::rotated_peaks(x, y)) << "T " << T;
      std::sort(brute.begin(), brute.end());
      const std::vector<double>& values = T == 0 ? s.pseudo_acceleration : s.displacement;
      EXPECT_EQ(brute.back(), values[at(d, p, 2)]) << "RotD100, T " << T;
      EXPECT_EQ(brute.front(), values[at(d, p, 0)]) << "RotD0, T " << T;
      EXPECT_EQ(quor::percentile_of_sorted(brute.data(), brute.size(), 50), values[at(d, p, 1)]) << "T " << T;
      EXPECT_GE(values[at(d, p, 2)], values[at(d, p, 1)]);
      EXPECT_GE(values[at(d, p, 1)], values[at(d, p, 3)]);
      EXPECT_GE(values[at(d, p, 3)], values[at(d, p, 0)]);
      // A pair moving along a single line would have almost no peak at right angles to it; two
      // independent records leave some motion at every angle.
      EXPECT_GT(values[at(d, p, 0)], 0);
      if (T > 0) {
        const double w = 2 * kPi / T;
        EXPECT_NEAR(w * values[at(d, p, 1)], s.pseudo_velocity[at(d, p, 1)], 1e-15 * w * values[at(d, p, 1)]);
        EXPECT_NEAR(w * w * values[at(d, p, 1)], s.pseudo_acceleration[at(d, p, 1)],
                    1e-15 * w * w * values[at(d, p, 1)]);
      }
    }
  }
}

// Rotating the pair turns the angles' peaks by 30 places, which leaves
// their percentiles alone, to the rounding of the rotated records.
TEST(RotD, APairRotatedBy30DegreesHasTheSameSpectra) {
  const RecordedMotion first = noise_record(3, 2500, 0.01);
  const RecordedMotion second = noise_record(4, 2500, 0.01);
  const quor::RotDSpectrum s = rotd(first, second);
  // With x' = c x + s y and y' = -s x + c y, the turned pair at angle theta moves as the original
  // does at theta + 30. The oscillator is linear, so this holds for the displacements as well as
  // for the accelerations.
  const quor::RotDSpectrum turned = rotd(rotated(first, second, 30, true), rotated(first, second, 30, false));
  for (std::size_t k = 0; k < s.displacement.size(); ++k) {
    // The tolerance is relative, so where a value is 0 the two spectra must agree exactly.
    EXPECT_NEAR(s.displacement[k], turned.displacement[k], 1e-12 * s.displacement[k]) << k;
    EXPECT_NEAR(s.pseudo_acceleration[k], turned.pseudo_acceleration[k], 1e-12 * s.pseudo_acceleration[k]) << k;
  }
}

// The second component still: the peak at angle theta is the first's
// spectrum times |cos theta|.
TEST(RotD, OneComponentAlone) {
  const RecordedMotion first = noise_record(5, 2000, 0.01);
  // Copying the first record gives the still one the same step, unit and length, without which the
  // pair would be refused.
  RecordedMotion second = first;
  std::fill(second.acceleration.begin(), second.acceleration.end(), 0.0);
  const quor::RotDSpectrum s = rotd(first, second);
  quor::ResponseSpectrum alone;
  std::string error;
  ASSERT_TRUE(quor::response_spectrum(first, kPeriods, kDampings, alone, error)) << error;
  std::vector<double> cosines;
  // Scaling all values by one positive number scales their percentiles by it too, so the
  // percentiles of |cos| times the lone spectrum are the values to expect.
  for (std::size_t k = 0; k < kRotationAngles; ++k) cosines.push_back(std::fabs(std::cos(k * kPi / 180)));
  std::sort(cosines.begin(), cosines.end());
  for (std::size_t d = 0; d < kDampings.size(); ++d) {
    for (std::size_t p = 0; p < kPeriods.size(); ++p) {
      const std::size_t k = d * kPeriods.size() + p;
      for (std::size_t q = 0; q < kPercentiles.size(); ++q) {
        const double fraction = quor::percentile_of_sorted(cosines.data(), cosines.size(), kPercentiles[q]);
        const double want = alone.pseudo_acceleration[k] * fraction;
        // The tolerance is a fraction of the full peak, not of the wanted value: near 90 degrees
        // the cosine is almost 0, and rounding there is large beside it.
        EXPECT_NEAR(want, s.pseudo_acceleration[at(d, p, q)], 1e-14 * alone.pseudo_acceleration[k])
            << "T " << kPeriods[p] << ", percentile " << kPercentiles[q];
      }
      EXPECT_EQ(alone.pseudo_acceleration[k], s.pseudo_acceleration[at(d, p, 2)]);  // at 0 degrees, cos = 1
    }
  }
}

// numpy.percentile's values, printed by numpy 1.24.
TEST(RotD, PercentilesAsNumpyGivesThem) {
  const double four[] = {1, 2, 3, 4};
  const double five[] = {0.1, 0.2, 0.7, 3.3, 5.0};  // sorted from 0.1, 0.7, 0.2, 5, 3.3
  // The percentile p falls at position p / 100 * (count - 1), with a straight line between
  // neighbours: for `four`, 62.5 gives 1.875 and so 2 + 0.875 = 2.875. A count of 1 gives the only
  // value.
  const struct {
    const double* values;
    std::size_t count;
    double percentile, expected;
  } cases[] = {
      {four, 4, 0, 1},       {four, 4, 10, 1.3},   {four, 4, 25, 1.75},
      {four, 4, 50, 2.5},    {four, 4, 62.5, 2.875}, {four, 4, 90, 3.7},
      {four, 4, 100, 4},     {four, 4, 33.3, 1.9989999999999999},
      {five, 5, 50, 0.7},    {five, 5, 70, 2.7799999999999994}, {five, 5, 99, 4.9319999999999995},
      {five, 1, 50, 0.1},
  };
  for (const auto& c : cases) {
    // Equality to the last bit is why some expected values carry digits such as
    // 1.9989999999999999.
    EXPECT_EQ(c.expected, quor::percentile_of_sorted(c.values, c.count, c.percentile)) << c.percentile;
  }
}

TEST(RotD, Refusals) {
  const RecordedMotion a = noise_record(6, 100, 0.01);
  // Each variant differs from a in one property only, so the message can come from no other check.
  RecordedMotion other_step = a;
  other_step.step = 0.005;
  RecordedMotion shorter = a;
  shorter.acceleration.pop_back();
  RecordedMotion other_unit = a;
  other_unit.unit = quor::AccelerationUnit::CentimetresPerSecondSquared;
  // The percentile cases pass a as its own second component, which clears the checks on the pair.
  // In {50, 100.5} the bad entry comes second, so checking the first alone would not do.
  const struct {
    RecordedMotion second;
    std::vector<double> percentiles;
    std::string expected;
  } cases[] = {
      {other_step, {50}, "the components' time steps differ: 0.01 s and 0.005 s"},
      {shorter, {50}, "the components' lengths differ: 100 and 99 samples"},
      {other_unit, {50}, "the components' units differ: g and cm/s2"},
      {a, {50, 100.5}, "percentile 100.5 is not from 0 to 100"},
      {a, {-1}, "percentile -1 is not from 0 to 100"},
      {a, {NAN}, "percentile nan is not from 0 to 100"},
  };
  for (const auto& c : cases) {
    quor::RotDSpectrum s;
    std::string error;
    EXPECT_FALSE(quor::rotd_spectrum(a, c.second, {1}, {0.05}, c.percentiles, s, error)) << c.expected;
    EXPECT_EQ(c.expected, error);
  }
  quor::RotDSpectrum s;
  std::string error;
  // A bad period gets the same words here as from response_spectrum.
  EXPECT_FALSE(quor::rotd_spectrum(a, a, {-1}, {0.05}, {50}, s, error));
  EXPECT_EQ("period -1 s is not zero or a positive number", error);
}

}  // namespace

}  // namespace quor
