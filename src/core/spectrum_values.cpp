// Products before the divisions that follow them, as for the model.
#include "core/spectrum_values.h"

double pseudo_acceleration(UnitSystem units, double psv, double period) {
  const double psa = (psv * kTwoPi) / period;
  return units == UnitSystem::English ? psa / kInchesPerSecondSquaredPerG : psa;
}

double deformation(UnitSystem units, double psv, double period) {
  const double sd = (psv * period) / kTwoPi;
  return units == UnitSystem::English ? sd : sd * kMillimetresPerMetre;
}
