// The other two forms of a pseudo-velocity, in the units every output of a
// run uses: pseudo-acceleration in g (English) or m/sec² (metric), and
// deformation in inches (English) or mm (metric).
#ifndef QUOR_CORE_SPECTRUM_VALUES_H_
#define QUOR_CORE_SPECTRUM_VALUES_H_

#include "core/design.h"

namespace quor {

// The g of a run in its length per sec²: 386 in/sec² (English) or
// 9.80665 m/sec² (metric).
double per_sec2_per_g(UnitSystem units);
// What one unit of an output's pseudo-acceleration is in the run's length
// per sec²: 1 g (386 in/sec²) in English runs, 1 m/sec² in metric ones.
double per_sec2_per_output_unit(UnitSystem units);

// (psv · 2π) / T, then ÷ 386 for g, so that a typed 1 g comes back as 1
// at short periods.
double pseudo_acceleration(UnitSystem units, double psv, double period);
// (psv · 2π) / T in the run's length per sec² (in/sec² or m/sec²), the
// unit of an analysis model.
double pseudo_acceleration_per_sec2(double psv, double period);
// (psv · T) / 2π, then × 1000 for mm.
double deformation(UnitSystem units, double psv, double period);

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_VALUES_H_
