#include <cmath>

#include "core/portable_math.h"

// x - trunc(x) is exact (the fraction of a double needs no more bits than
// the double), so the comparison with one half is exact too; for |x| of
// 2^52 or more it is 0, as every such double is whole.
double quor::portable_round(double x) {
  const double whole = std::trunc(x);
  return std::fabs(x - whole) >= 0.5 ? whole + std::copysign(1.0, x) : whole;
}
