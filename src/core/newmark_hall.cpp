// Products before the divisions that follow them, as for the model; the
// logarithms and powers come from core/portable_math.h. std::sqrt is
// correctly rounded everywhere, so it needs no portable twin.
#include "core/newmark_hall.h"

#include <algorithm>
#include <cmath>

#include "core/portable_math.h"
#include "core/precision_chars.h"
#include "core/shortest_number.h"
#include "core/spectrum_model.h"
#include "core/spectrum_values.h"

namespace quor {
namespace {

// One factor as a regression in x = ln(100ζ): intercept − slope·x.
struct Regression {
  double intercept;
  double slope;
};
// Median, then 84.1 %. The velocity factor is the model's own
// (compute_amplification), so that both constructions share it.
constexpr Regression kAccelerationFactor[] = {{3.21, 0.68}, {4.38, 1.04}};
constexpr Regression kDisplacementFactor[] = {{1.82, 0.27}, {2.73, 0.45}};

double regression(Regression r, double x) { return r.intercept - r.slope * x; }

double ground_acceleration_branch(const GroundMotion& g, double period) {
  return (g.acceleration * period) / kTwoPi;
}

double ground_displacement_branch(const GroundMotion& g, double period) {
  return (g.displacement * kTwoPi) / period;
}

double envelope(const NewmarkHallCurve& c, double period) {
  return std::min({(c.acceleration * period) / kTwoPi, c.velocity, (c.displacement * kTwoPi) / period});
}

LogLogLine line_between(double t0, double p0, double t1, double p1) {
  const double span = portable_log(t1 / t0);
  return {t0, p0, span > 0 ? portable_log(p1 / p0) / span : 0};
}

double on_line(const LogLogLine& line, double period) {
  return portable_pow(period / line.period, line.slope) * line.psv;
}

// Enough digits that a Tc′ just below Tb does not read as equal to it.
constexpr int kSecondsDigits = 6;
// The accepted damping range is stated to this many digits.
constexpr int kRangeDigits = 4;

std::string significant(double value, int digits) {
  char text[32];
  const auto result = to_chars_general(text, text + sizeof text, value, digits);
  return std::string(text, result.ptr);
}

std::string seconds(double value) { return significant(value, kSecondsDigits) + " s"; }

std::string ratio_and_percent(const std::string& ratio, const std::string& percent) {
  return ratio + " (" + percent + " %)";
}

std::string range_text(double ratio) { return significant(ratio, kRangeDigits); }

// A factor the regression still supports: at least 1, and its 84.1 %
// value not below the median. With these coefficients a median factor
// reaches 1 first (αD at 20.84 %, αV at 24.41 %; the 84.1 % αA meets its
// median at 25.79 %), so the second condition guards other coefficients.
bool factor_usable(double median, double sigma) { return median >= 1 && sigma >= median; }

}  // namespace

const char* design_curve_name(DesignCurve curve) {
  return curve == DesignCurve::Median ? "median" : "84.1 %";
}

NewmarkHallFactors newmark_hall_factors(double damping_ratio, DesignCurve curve) {
  const bool sigma = curve == DesignCurve::Sigma;
  const double x = portable_log(damping_ratio * 100);
  const AmplificationFactors velocity = amplification_factors(damping_ratio);
  NewmarkHallFactors f;
  f.acceleration = regression(kAccelerationFactor[sigma ? 1 : 0], x);
  f.velocity = sigma ? velocity.velocity_sigma : velocity.velocity_median;
  f.displacement = regression(kDisplacementFactor[sigma ? 1 : 0], x);
  return f;
}

NewmarkHallCurve newmark_hall_curve(const GroundMotion& ground, DesignCurve curve) {
  NewmarkHallCurve c;
  c.curve = curve;
  c.factors = newmark_hall_factors(ground.damping, curve);
  c.ground = ground;
  c.acceleration = c.factors.acceleration * ground.acceleration;
  c.velocity = c.factors.velocity * ground.velocity;
  c.displacement = c.factors.displacement * ground.displacement;
  c.tc = (kTwoPi * c.velocity) / c.acceleration;
  c.td = (kTwoPi * c.displacement) / c.velocity;
  if (c.tc > c.td) {
    c.tc = kTwoPi * std::sqrt(c.displacement / c.acceleration);
    c.td = c.tc;
  }
  const PeriodBounds& b = ground.bounds;
  c.lower = line_between(b.ta, ground_acceleration_branch(ground, b.ta), b.tb, envelope(c, b.tb));
  c.upper = line_between(b.te, envelope(c, b.te), b.tf, ground_displacement_branch(ground, b.tf));
  return c;
}

double newmark_hall_psv(const NewmarkHallCurve& c, double period) {
  const PeriodBounds& b = c.ground.bounds;
  if (period <= b.ta) return ground_acceleration_branch(c.ground, period);
  if (period <= b.tb) return on_line(c.lower, period);
  if (period <= b.te) return envelope(c, period);
  if (period <= b.tf) return on_line(c.upper, period);
  return ground_displacement_branch(c.ground, period);
}

// ductility_bounds takes Tc from T1, the velocity-factor construction's
// corner; here it is given the curve's own.
DuctilityBounds ductility_bounds_at_corner(const PeriodBounds& bounds, double tc, double ductility) {
  PeriodBounds at_corner = bounds;
  at_corner.t1 = tc;
  return ductility_bounds(at_corner, ductility);
}

DuctilityBounds newmark_hall_ductility(const NewmarkHallCurve& curve, double ductility) {
  return ductility_bounds_at_corner(curve.ground.bounds, curve.tc, ductility);
}

bool ductility_applies_at_corner(const DuctilityBounds& bounds) {
  return bounds.ductility == 1 || ductility_applies(bounds);
}

std::string newmark_hall_ductility_refusal(const NewmarkHallCurve& curve, const DuctilityBounds& b) {
  return std::string("the inelastic spectrum of the ") + design_curve_name(curve.curve) +
         " curve needs Tc' = Tc*sqrt(2*mu - 1)/mu at or above Tb, but its Tc = " + seconds(b.tc) +
         ", Tb = " + seconds(b.tb) + " and Tc' = " + seconds(b.tc_prime);
}

YieldValues newmark_hall_values(const NewmarkHallCurve& curve, const DuctilityBounds& bounds, double period) {
  const UnitSystem units = curve.ground.units;
  if (period == 0) {
    YieldValues v;
    const double pga = curve.ground.acceleration;
    v.psa = pga / per_sec2_per_output_unit(units);
    return v;
  }
  return yield_values(bounds, units, newmark_hall_psv(curve, period), period);
}

bool damping_accepted(Construction construction, double damping_ratio) {
  if (!(damping_ratio >= kLowestDampingRatio)) return false;
  const NewmarkHallFactors m = newmark_hall_factors(damping_ratio, DesignCurve::Median);
  const NewmarkHallFactors s = newmark_hall_factors(damping_ratio, DesignCurve::Sigma);
  const bool velocity = factor_usable(m.velocity, s.velocity);
  if (construction == Construction::VelocityFactor) return velocity;
  return velocity && factor_usable(m.acceleration, s.acceleration) &&
         factor_usable(m.displacement, s.displacement);
}

// Bisection over the doubles between an accepted ratio and a refused one,
// until the two are neighbours: the factors fall as the ratio grows, so
// the accepted ratios are one range.
double damping_upper_limit(Construction construction) {
  double accepted = kLowestDampingRatio;
  double refused = 1;  // the median αV is 0.42 there, refused by both
  for (;;) {
    const double middle = accepted + (refused - accepted) / 2;
    if (middle == accepted || middle == refused) return accepted;
    if (damping_accepted(construction, middle)) {
      accepted = middle;
    } else {
      refused = middle;
    }
  }
}

std::string damping_refusal(Construction construction, double damping_ratio) {
  const double highest = damping_upper_limit(construction);
  std::string text = std::string("the ") + construction_name(construction) + " construction takes damping ratios from " +
                     range_text(kLowestDampingRatio) + " to " + range_text(highest) + " (" +
                     range_text(kLowestDampingRatio * 100) + " % to " + range_text(highest * 100) +
                     " %), but the damping ratio is " + shortest(damping_ratio);
  const double hundredth = damping_ratio / 100;
  if (damping_ratio >= 1 && damping_accepted(construction, hundredth)) {
    text += ": did you mean " + ratio_and_percent(shortest(hundredth), shortest(damping_ratio)) + "?";
  }
  return text;
}

}  // namespace quor
