// The Newmark-Hall curves as the core computes them, for the reference
// written in Python (newmark_hall_reference.py). Reads lines
// "UNITS A V D DAMPING DUCTILITY" (UNITS 1 English, 2 metric; A, V, D in
// the run's units: in/sec^2, in/sec, in or m/sec^2, m/sec, m) and prints
// for each curve of each line, every number with %.17g:
//   curve NAME
//   factors ALPHA_A ALPHA_V ALPHA_D
//   corners TA TB TC TD TE TF
//   ductility MU TC_PRIME APPLIES
//   row T PSV PSA SD [RY PSV_Y PSA_Y SD_Y UM]   (period 0, then the grid)
// The yield values follow only where the ductility applies.
#include <cstdio>

#include "core/newmark_hall.h"
#include "core/spectrum_model.h"

using namespace quor;  // a test program of its own, outside the namespace

namespace {

void print_values(const YieldValues& v, bool with_reduction) {
  if (with_reduction) std::printf(" %.17g", v.reduction);
  std::printf(" %.17g %.17g %.17g", v.psv, v.psa, v.deformation);
  if (with_reduction) std::printf(" %.17g", v.peak_deformation);
}

void print_curve(const GroundMotion& ground, double ductility, quor::DesignCurve which) {
  const quor::NewmarkHallCurve c = quor::newmark_hall_curve(ground, which);
  const PeriodBounds& b = ground.bounds;
  std::printf("curve %s\n", which == quor::DesignCurve::Median ? "median" : "sigma");
  std::printf("factors %.17g %.17g %.17g\n", c.factors.acceleration, c.factors.velocity, c.factors.displacement);
  std::printf("corners %.17g %.17g %.17g %.17g %.17g %.17g\n", b.ta, b.tb, c.tc, c.td, b.te, b.tf);
  const DuctilityBounds elastic = quor::newmark_hall_ductility(c, 1);
  const DuctilityBounds inelastic = quor::newmark_hall_ductility(c, ductility);
  const bool applies = quor::ductility_applies_at_corner(inelastic);
  std::printf("ductility %.17g %.17g %d\n", ductility, inelastic.tc_prime, applies ? 1 : 0);
  const auto row = [&](double period) {
    std::printf("row %.17g", period);
    print_values(quor::newmark_hall_values(c, elastic, period), false);
    if (applies) print_values(quor::newmark_hall_values(c, inelastic, period), true);
    std::printf("\n");
  };
  row(0);
  for (double period : spectrum_periods()) row(period);
}

}  // namespace

int main() {
  int units = 0;
  double a = 0, v = 0, d = 0, damping = 0, ductility = 0;
  while (std::scanf("%d %lf %lf %lf %lf %lf", &units, &a, &v, &d, &damping, &ductility) == 6) {
    const UnitSystem system = units == 1 ? UnitSystem::English : UnitSystem::Metric;
    const GroundMotion ground = ground_motion_in_computing_units(system, a, v, d, damping);
    if (!period_bounds_accepted(ground.bounds)) {
      std::fprintf(stderr, "newmark_hall_dump: the input check refuses %g %g %g\n", a, v, d);
      return 1;
    }
    for (quor::DesignCurve which : {quor::DesignCurve::Median, quor::DesignCurve::Sigma}) {
      print_curve(ground, ductility, which);
    }
  }
  return std::ferror(stdout) != 0 || std::fclose(stdout) != 0 ? 1 : 0;
}
