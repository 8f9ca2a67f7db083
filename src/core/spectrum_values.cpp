// Products before the divisions that follow them, as for the model.
#include "core/spectrum_values.h"

namespace quor {

double pseudo_acceleration_per_sec2(double psv, double period) { return (psv * kTwoPi) / period; }

double pseudo_acceleration(UnitSystem units, double psv, double period) {
  const double psa = pseudo_acceleration_per_sec2(psv, period);
  return units == UnitSystem::English ? psa / kInchesPerSecondSquaredPerG : psa;
}

double deformation(UnitSystem units, double psv, double period) {
  const double sd = (psv * period) / kTwoPi;
  return units == UnitSystem::English ? sd : sd * kMillimetresPerMetre;
}

}  // namespace quor
