// Constant-ductility spectra of a recorded ground motion: the
// elastic-perfectly-plastic oscillator (stiffness w^2 and viscous damping
// 2 zeta w per unit mass, the spring's force capped at w^2 uy) and the
// largest yield strength that keeps its peak ductility at a given value.
//
// The response is exact for the record taken as linear between samples,
// as the elastic one is (record/oscillator_step.h), on the same
// sub-steps: elastic stretches follow Nigam and Jennings's recurrence,
// plastic ones the closed form of u'' + 2 zeta w u' = -ag -+ w^2 uy, and
// each yielding (the spring reaching +-uy, also between a sub-step's ends
// when the motion turns inside it) and each unloading (the velocity
// turning back while yielding) is found inside its sub-step by a
// safeguarded Newton iteration, and the motion restarted from it.
#ifndef QUOR_RECORD_ELASTOPLASTIC_H_
#define QUOR_RECORD_ELASTOPLASTIC_H_

#include <string>
#include <vector>

#include "record/record_reader.h"

namespace quor {

// The peak |u| of the oscillator that starts at rest, for a period > 0
// accepted by period_accepted, a damping ratio from 0 to below 1 and a
// yield displacement uy > 0 (infinite: the elastic oscillator).
double elastoplastic_peak(const RecordedMotion& motion, double period, double damping, double yield_displacement);

// The constant-ductility search: the yield displacement is lowered from
// the elastic peak Sd in steps of kDuctilityScan until the ductility
// (peak / uy) reaches the target, and the last step is bisected until the
// ductility is within kDuctilityTolerance of it. The first such bracket
// from above gives the largest strength of that ductility that the scan
// can see. (Sd is taken at the sub-steps' ends, while yielding is found
// between them too, so uy = Sd may already give a little more than 1;
// then the bracket is sought above Sd.)
constexpr double kDuctilityScan = 0.95;
constexpr double kDuctilityTolerance = 0.01;
// The lowest yield displacement tried, as a fraction of Sd.
constexpr double kLowestYieldRatio = 1e-4;

struct DuctilityPoint {
  bool reached = false;            // false: no yield displacement down to kLowestYieldRatio Sd gives it
  double yield_displacement = 0;   // uy, in the record's unit times s^2
  double yield_acceleration = 0;   // w^2 uy, the strength per unit mass, in the record's unit
  double peak_displacement = 0;    // the peak |u| at that strength
  double ductility = 0;            // peak / uy, within kDuctilityTolerance of the target when reached
  double reduction = 0;            // Sd / uy: the elastic strength over the yield strength
};

// For a ductility >= 1. A period of 0 is a rigid oscillator: its strength
// is the peak ground acceleration whatever the ductility. A record that
// never moves gives reached = false.
DuctilityPoint constant_ductility(const RecordedMotion& motion, double period, double damping, double ductility);

struct ConstantDuctilitySpectrum {
  std::vector<double> periods;
  std::vector<double> dampings;
  std::vector<double> ductilities;
  // [(damping index * periods.size() + period index) * ductilities.size()
  //  + ductility index]
  std::vector<DuctilityPoint> points;
};

// False, with the reason, for what response_spectrum refuses or a
// ductility that is below 1 or not finite.
bool constant_ductility_spectrum(const RecordedMotion& motion, const std::vector<double>& periods,
                                 const std::vector<double>& dampings, const std::vector<double>& ductilities,
                                 ConstantDuctilitySpectrum& spectrum, std::string& error);

}  // namespace quor

#endif  // QUOR_RECORD_ELASTOPLASTIC_H_
