// The inelastic design spectrum: the yield strength a structure needs when
// it may deform to μ times its yield deformation. Each elastic design value
// is divided by the reduction factor Ry, which depends on the band of the
// period and on μ. Pure functions over plain records, like the model.
#ifndef QUOR_CORE_INELASTIC_SPECTRUM_H_
#define QUOR_CORE_INELASTIC_SPECTRUM_H_

#include <string>

#include "core/design.h"

namespace quor {

// The periods that bound the reduction factor for one ductility. Tc is the
// cross-over period T1, where the amplified spectrum turns from the
// acceleration branch to the velocity plateau; Tc′ = Tc·√(2μ − 1)/μ is
// where the constant reduction √(2μ − 1) ends.
struct DuctilityBounds {
  double ductility = 1;
  double ta = 0, tb = 0;
  double tc = 0, tc_prime = 0;
  double plateau_reduction = 1;  // √(2μ − 1)
};

// The yield values of one curve at one period, in the run's units: Ry,
// Vy = PSV/Ry, Ay = 2π·Vy/T (g or m/sec²), Dy = Vy·T/2π (inches or mm) and
// the peak deformation um = μ·Dy.
struct YieldValues {
  double reduction = 1;
  double psv = 0;
  double psa = 0;
  double deformation = 0;
  double peak_deformation = 0;
};

struct InelasticRow {
  double period = 0;
  YieldValues median;
  YieldValues sigma;
};

// A ductility the construction takes: a finite number of at least 1.
bool ductility_accepted(double ductility);
inline constexpr char kDuctilityRequirement[] = "a finite number of at least 1";

// For an accepted ductility and bounds that passed the input check.
DuctilityBounds ductility_bounds(const PeriodBounds& bounds, double ductility);

// The construction needs Tc′ ≥ Tb: with Tc′ below Tb the constant range is
// gone and Ry would have to fall again. This happens for every μ > 1 when
// T1 < 1/8 s (Tb was moved down to T1), and for large μ on any spectrum.
// μ = 1 always applies.
bool ductility_applies(const DuctilityBounds& bounds);
// Why it does not apply, naming T1, Tb and Tc′; plain ASCII.
std::string ductility_refusal(const DuctilityBounds& bounds);

// Ry(T): 1 up to Ta, (2μ − 1)^(β/2) with β = ln(T/Ta)/ln(Tb/Ta) up to Tb,
// √(2μ − 1) up to Tc′, μ·T/Tc up to Tc and μ beyond. A period on a bound
// belongs to the range below it. Exactly 1 at every period when μ = 1, and
// never decreasing in T.
double yield_reduction(const DuctilityBounds& bounds, double period);

YieldValues yield_values(const DuctilityBounds& bounds, UnitSystem units, double psv, double period);
// The yield values of both design curves of an elastic row; the ground
// motion is not reduced.
InelasticRow inelastic_row(const DuctilityBounds& bounds, UnitSystem units, const SpectrumRow& row);

}  // namespace quor

#endif  // QUOR_CORE_INELASTIC_SPECTRUM_H_
