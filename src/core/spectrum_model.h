// The spectrum model: cross-over and corner periods, the input check, the
// amplification factors, the bands and one row of the spectrum. Pure
// functions over the run's record; nothing here prints or ends the process.
#ifndef QUOR_CORE_SPECTRUM_MODEL_H_
#define QUOR_CORE_SPECTRUM_MODEL_H_

#include <array>

#include "core/design.h"

namespace quor {

void compute_crossover_periods(DesignInput& input);
// Sets Ta, Tb, Te, Tf and moves Tb down to T1 and Te up to T2.
void set_corner_periods(PeriodBounds& bounds);
// The input check, on bounds that set_corner_periods has set. A cross-over
// period that is not a number fails it.
bool period_bounds_accepted(const PeriodBounds& bounds);

void compute_amplification(DesignInput& input);

SpectrumBand spectrum_band(const PeriodBounds& bounds, double period);
SpectrumRow spectrum_row(const DesignInput& input, double period);

// The period grid: from 0.01 s, each period the last times 2^(1/12), for
// as long as it stays at or below 52 s.
constexpr int kSpectrumRows = 149;
std::array<double, kSpectrumRows> spectrum_periods();

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_MODEL_H_
