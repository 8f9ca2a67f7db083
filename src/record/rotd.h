// Orientation-independent spectra of two horizontal components (Boore,
// 2010): for each oscillator, both components' displacements u1(t) and
// u2(t) are combined at every angle theta from 0 to 179 degrees as
// u1 cos theta + u2 sin theta, the peak over time of each combination's
// magnitude is taken, and RotDnn is the nn-th percentile of those 180
// peaks (RotD50 the median, RotD100 the largest, RotD0 the smallest).
//
// The peak at an angle is the support of the points (u1, u2) in that
// direction or its opposite, which a point of their convex hull attains:
// the hull is built once, from the kernel's history in blocks, and the 180
// angles are asked of its few vertices rather than of every sub-step.
#ifndef QUOR_RECORD_ROTD_H_
#define QUOR_RECORD_ROTD_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "record/record_reader.h"

namespace quor {

constexpr std::size_t kRotationAngles = 180;

struct RotationDirection {
  double cosine = 1;
  double sine = 0;
};

// Angle k degrees for k = 0 to 179, from portable_cos and portable_sin of
// k (2 pi / 360).
std::array<RotationDirection, kRotationAngles> rotation_directions();

// The peak of |x[i] cos theta + y[i] sin theta| over i at each angle, for
// points given as two equal-length sequences (none: all peaks 0). The
// same products and sums as a direct evaluation, asked of the convex hull
// of the points only.
std::array<double, kRotationAngles> rotated_peaks(const std::vector<double>& x, const std::vector<double>& y);

// The p-th percentile (0 to 100) of `count` > 0 values sorted ascending,
// interpolated linearly between ranks as numpy.percentile's default does,
// and rounded as it rounds.
double percentile_of_sorted(const double* sorted, std::size_t count, double percentile);

struct RotDSpectrum {
  std::vector<double> periods;
  std::vector<double> dampings;
  std::vector<double> percentiles;
  // One value for each damping ratio, period and percentile, at
  // [(damping index * periods.size() + period index) * percentiles.size()
  //  + percentile index], in the records' unit as in ResponseSpectrum;
  // a period of 0 gives the percentiles of the rotated ground
  // acceleration as pseudo-acceleration.
  std::vector<double> displacement;
  std::vector<double> pseudo_velocity;
  std::vector<double> pseudo_acceleration;
};

// False, with the reason, when the components differ in step, length or
// unit, for what response_spectrum refuses, or for a percentile outside
// 0 to 100.
bool rotd_spectrum(const RecordedMotion& first, const RecordedMotion& second, const std::vector<double>& periods,
                   const std::vector<double>& dampings, const std::vector<double>& percentiles, RotDSpectrum& spectrum,
                   std::string& error);

}  // namespace quor

#endif  // QUOR_RECORD_ROTD_H_
