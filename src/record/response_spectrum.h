// The elastic response spectrum of a recorded ground motion: for each
// damping ratio and period, the peak relative displacement of a damped
// linear oscillator that starts at rest, and the pseudo-velocity and
// pseudo-acceleration that follow from it. The response is exact for the
// record taken as linear between samples (record/oscillator_step.h); each
// record step is cut into sub-steps no longer than a tenth of the period,
// the load interpolated linearly as the kernel goes, so that a peak
// between samples is seen.
#ifndef QUOR_RECORD_RESPONSE_SPECTRUM_H_
#define QUOR_RECORD_RESPONSE_SPECTRUM_H_

#include <cstddef>
#include <string>
#include <vector>

#include "record/record_reader.h"

namespace quor {

// Values in the record's unit: displacement in unit·s², pseudo-velocity
// in unit·s, pseudo-acceleration in the unit (multiply by
// metres_per_second_squared(unit) for metres). A period of 0 is the
// ground itself: displacement and pseudo-velocity 0, pseudo-acceleration
// the peak ground acceleration.
struct ResponseSpectrum {
  std::vector<double> periods;   // seconds
  std::vector<double> dampings;  // ratios of critical damping
  // One value for each damping ratio and period, at
  // [damping index * periods.size() + period index].
  std::vector<double> displacement;         // Sd
  std::vector<double> pseudo_velocity;      // (2 pi / T) Sd
  std::vector<double> pseudo_acceleration;  // (2 pi / T)^2 Sd
};

// False, with the reason, for a record without samples, a period that is
// negative, not finite or below a hundredth of the step, or a damping
// ratio outside 0 to below 1.
bool response_spectrum(const RecordedMotion& motion, const std::vector<double>& periods,
                       const std::vector<double>& dampings, ResponseSpectrum& spectrum, std::string& error);

// The checks of response_spectrum alone.
bool spectrum_request_accepted(const RecordedMotion& motion, const std::vector<double>& periods,
                               const std::vector<double>& dampings, std::string& error);

// The relative displacement of one oscillator at the end of every
// sub-step, after 0 at the start: (samples - 1) * substeps + 1 values, the
// same arithmetic as the spectrum's, for checks and plots. The period is
// positive and accepted (period_accepted); empty otherwise.
std::vector<double> displacement_history(const RecordedMotion& motion, double period, double damping);

// The pseudo-velocity and pseudo-acceleration of a peak displacement, for
// a period > 0.
double pseudo_velocity(double period, double displacement);
double pseudo_acceleration(double period, double displacement);

}  // namespace quor

#endif  // QUOR_RECORD_RESPONSE_SPECTRUM_H_
