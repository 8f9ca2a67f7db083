/*
 * Picks g by unit system; anything but English counts as metric.
 */
#include "core/spectrum_values.h"

namespace quor {

double per_sec2_per_g(UnitSystem units) {
  return units == UnitSystem::English ? kInchesPerSecondSquaredPerG : kMetresPerSecondSquaredPerG;
}

}  // namespace quor
