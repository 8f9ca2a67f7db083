// The other two forms of a pseudo-velocity, in the units every output of a
// run uses: pseudo-acceleration in g (English) or m/sec² (metric), and
// deformation in inches (English) or mm (metric). Defined here, so that a
// loop over many values inlines them; products come before the divisions
// that follow them, as in the model.
#ifndef QUOR_CORE_SPECTRUM_VALUES_H_
#define QUOR_CORE_SPECTRUM_VALUES_H_

#include "core/design.h"

namespace quor {

// The g of a run in its length per sec²: 386 in/sec² (English) or
// 9.80665 m/sec² (metric).
inline double per_sec2_per_g(UnitSystem units) {
  return units == UnitSystem::English ? kInchesPerSecondSquaredPerG : kMetresPerSecondSquaredPerG;
}

// What one unit of an output's pseudo-acceleration is in the run's length
// per sec²: 1 g (386 in/sec²) in English runs, 1 m/sec² in metric ones.
inline double per_sec2_per_output_unit(UnitSystem units) {
  return units == UnitSystem::English ? kInchesPerSecondSquaredPerG : 1;
}

// (psv · 2π) / T in the run's length per sec² (in/sec² or m/sec²), the
// unit of an analysis model.
inline double pseudo_acceleration_per_sec2(double psv, double period) { return (psv * kTwoPi) / period; }

// (psv · 2π) / T, then ÷ 386 for g, so that a typed 1 g comes back as 1
// at short periods. Dividing by 1 leaves a metric value as it is, to the
// bit.
inline double pseudo_acceleration(UnitSystem units, double psv, double period) {
  return pseudo_acceleration_per_sec2(psv, period) / per_sec2_per_output_unit(units);
}

// (psv · T) / 2π, then × 1000 for mm.
inline double deformation(UnitSystem units, double psv, double period) {
  const double sd = (psv * period) / kTwoPi;
  return units == UnitSystem::English ? sd : sd * kMillimetresPerMetre;
}

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_VALUES_H_
