// Products before the divisions that follow them, as for the model.
#include "core/inelastic_spectrum.h"

#include <algorithm>
#include <cmath>

#include "core/portable_math.h"
#include "core/precision_chars.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

// Enough digits that a Tc′ just below Tb does not read as equal to it.
constexpr int kMessageDigits = 6;

// √(2μ − 1). Past about 9e307, 2μ − 1 overflows while the root does not;
// there 2μ − 1 is 2μ to every digit a double holds, so the root is √2·√μ.
double plateau_root(double ductility) {
  const double radicand = 2 * ductility - 1;
  if (std::isfinite(radicand)) return std::sqrt(radicand);
  return std::sqrt(2.0) * std::sqrt(ductility);
}

std::string seconds(double value) {
  char text[32];
  const auto result = to_chars_general(text, text + sizeof text, value, kMessageDigits);
  return std::string(text, result.ptr) + " s";
}

// The transition from 1 at Ta to √(2μ − 1) at Tb, written as
// (√(2μ − 1))^β: the same value as (2μ − 1)^(β/2), and exactly √(2μ − 1)
// at Tb (β = 1), so that it meets the constant range without a step.
double transition_reduction(const DuctilityBounds& b, double period) {
  const double beta = portable_log(period / b.ta) / portable_log(b.tb / b.ta);
  return portable_pow(b.plateau_reduction, beta);
}

// μ·T/Tc, held between its two ends so that rounding at Tc′ and Tc never
// makes Ry step down.
double linear_reduction(const DuctilityBounds& b, double period) {
  return std::clamp((b.ductility * period) / b.tc, b.plateau_reduction, b.ductility);
}

}  // namespace

bool ductility_accepted(double ductility) { return std::isfinite(ductility) && ductility >= 1; }

DuctilityBounds ductility_bounds(const PeriodBounds& bounds, double ductility) {
  DuctilityBounds b;
  b.ductility = ductility;
  b.ta = bounds.ta;
  b.tb = bounds.tb;
  b.tc = bounds.t1;
  b.plateau_reduction = plateau_root(ductility);
  // For μ = 1 this is (Tc·1)/1 = Tc exactly, so the range of μ·T/Tc is
  // empty and Ry is 1 throughout.
  b.tc_prime = (b.tc * b.plateau_reduction) / ductility;
  return b;
}

bool ductility_applies(const DuctilityBounds& b) { return b.tc_prime >= b.tb; }

std::string ductility_refusal(const DuctilityBounds& b) {
  return "the inelastic spectrum needs Tc' = T1*sqrt(2*mu - 1)/mu at or above Tb, but T1 = " + seconds(b.tc) +
         ", Tb = " + seconds(b.tb) + " and Tc' = " + seconds(b.tc_prime);
}

double yield_reduction(const DuctilityBounds& b, double period) {
  if (period <= b.ta) return 1;
  if (period <= b.tb) return transition_reduction(b, period);
  if (period <= b.tc_prime) return b.plateau_reduction;
  if (period <= b.tc) return linear_reduction(b, period);
  return b.ductility;
}

YieldValues yield_values(const DuctilityBounds& b, UnitSystem units, double psv, double period) {
  YieldValues v;
  v.reduction = yield_reduction(b, period);
  v.psv = psv / v.reduction;
  v.psa = pseudo_acceleration(units, v.psv, period);
  v.deformation = deformation(units, v.psv, period);
  v.peak_deformation = b.ductility * v.deformation;
  return v;
}

InelasticRow inelastic_row(const DuctilityBounds& b, UnitSystem units, const SpectrumRow& row) {
  InelasticRow out;
  out.period = row.period;
  out.median = yield_values(b, units, row.median, row.period);
  out.sigma = yield_values(b, units, row.sigma, row.period);
  return out;
}

}  // namespace quor
