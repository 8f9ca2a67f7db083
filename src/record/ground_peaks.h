// The ground's velocity and displacement integrated from a record, an
// optional baseline correction, and the peaks a design spectrum is built
// from.
//
// A record's acceleration is taken as linear between its samples, from
// rest at time 0: the velocity is then exactly the trapezoid rule's and
// the displacement exactly a cubic on each step, so a piecewise-linear
// acceleration gives its velocity and displacement to rounding.
//
// A raw record integrated this way drifts: a small offset in the
// acceleration grows into a velocity and a displacement that never come
// back to rest, and the peak velocity is overstated. The baseline
// correction fits a polynomial p(t) = c2 t^2 + ... + cN t^N to the
// displacement by least squares and subtracts p''(t) from the
// acceleration; the velocity and displacement are then integrated again
// from the corrected acceleration, so the three histories stay consistent
// and still start at rest. The fit has no constant or linear term because
// only terms that start at rest can be removed through the acceleration.
#ifndef QUOR_RECORD_GROUND_PEAKS_H_
#define QUOR_RECORD_GROUND_PEAKS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "record/record_reader.h"

namespace quor {

// The orders "poly:N" accepts: from the lowest term the fit has, t^2, to
// an order where records of any length still fit well conditioned.
constexpr int kLowestBaselineOrder = 2;
constexpr int kHighestBaselineOrder = 10;

// Baseline correction: order < 0 is none; otherwise the polynomial of
// that order above is removed.
struct BaselineChoice {
  int order = -1;
};

// "none" or "poly:N", N a whole number from kLowestBaselineOrder to
// kHighestBaselineOrder; false with a message naming the text otherwise.
bool parse_baseline(std::string_view text, BaselineChoice& choice, std::string& error);

// The text parse_baseline reads back as the same choice.
std::string baseline_name(const BaselineChoice& choice);

// Whether the order is one parse_baseline accepts and the record has
// enough samples to fit the polynomial (N samples for order N: the one at
// time 0 says nothing, the fit's N - 1 terms need as many more); false
// with the reason. Always true for none.
bool baseline_accepted(const RecordedMotion& motion, const BaselineChoice& baseline, std::string& error);

// The least-squares polynomial of the baseline's order fitted to the
// displacement samples (time i * step for the i-th): coefficients[k] of
// (t / duration)^k, duration = (samples - 1) * step, k = 0 to the order
// (the first two 0). Empty for none, or where baseline_accepted refuses.
struct BaselineFit {
  double duration = 0;
  std::vector<double> coefficients;
};
BaselineFit baseline_fit(const std::vector<double>& displacement, double step, const BaselineChoice& baseline);

// Acceleration (record unit), velocity (unit*s) and displacement
// (unit*s^2) at every sample, integrated from rest after the correction.
// A record that baseline_accepted refuses is left uncorrected.
struct MotionHistories {
  double step = 0;
  std::vector<double> acceleration, velocity, displacement;
};
MotionHistories motion_histories(const RecordedMotion& motion, const BaselineChoice& baseline);

// Largest absolute value of each history: PGA (unit), PGV (unit*s), PGD
// (unit*s^2); all 0 for a record without samples.
struct GroundPeaks {
  double acceleration = 0, velocity = 0, displacement = 0;
};
GroundPeaks ground_peaks(const MotionHistories& histories);

}  // namespace quor

#endif  // QUOR_RECORD_GROUND_PEAKS_H_
