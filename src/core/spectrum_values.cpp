// Products before the divisions that follow them, as for the model.
#include "core/spectrum_values.h"

namespace quor {

double pseudo_acceleration_per_sec2(double psv, double period) { return (psv * kTwoPi) / period; }

double per_sec2_per_g(UnitSystem units) {
  return units == UnitSystem::English ? kInchesPerSecondSquaredPerG : kMetresPerSecondSquaredPerG;
}

double per_sec2_per_output_unit(UnitSystem units) {
  return units == UnitSystem::English ? kInchesPerSecondSquaredPerG : 1;
}

// Dividing by 1 leaves a metric value as it is, to the bit.
double pseudo_acceleration(UnitSystem units, double psv, double period) {
  return pseudo_acceleration_per_sec2(psv, period) / per_sec2_per_output_unit(units);
}

double deformation(UnitSystem units, double psv, double period) {
  const double sd = (psv * period) / kTwoPi;
  return units == UnitSystem::English ? sd : sd * kMillimetresPerMetre;
}

}  // namespace quor
