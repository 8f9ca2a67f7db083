// The Newmark–Hall design spectrum: the ground motion's acceleration,
// velocity and displacement each amplified by a factor of their own, the
// amplified spectrum their lower envelope, with straight log-log
// transitions to the ground motion below Tb and above Te. It stands beside
// the dialogue's velocity-factor spectrum (core/spectrum_model.h), which
// amplifies all three regions by the velocity factor alone and is not
// changed by it.
//
// A curve (median or 84.1 %) is computed once as a record; each period is
// then a cheap evaluation of it. The ground motion itself is the same in
// both constructions: ground_psv.
#ifndef QUOR_CORE_NEWMARK_HALL_H_
#define QUOR_CORE_NEWMARK_HALL_H_

#include <string>

#include "core/design.h"
#include "core/inelastic_spectrum.h"
#include "core/spectrum_model.h"

namespace quor {

// The two amplified curves: the median (50 %) and the median plus one
// standard deviation (84.1 %).
enum class DesignCurve { Median, Sigma };
// "median" or "84.1 %", for messages.
const char* design_curve_name(DesignCurve curve);

// The amplification factors of one curve, with x = ln(100ζ):
//   median  αA = 3.21 − 0.68x, αV = 2.31 − 0.41x, αD = 1.82 − 0.27x
//   84.1 %  αA = 4.38 − 1.04x, αV = 3.38 − 0.67x, αD = 2.73 − 0.45x
// αV is the velocity-factor construction's factor, to the last bit.
struct NewmarkHallFactors {
  double acceleration = 0;
  double velocity = 0;
  double displacement = 0;
};
NewmarkHallFactors newmark_hall_factors(double damping_ratio, DesignCurve curve);

// A straight line on log-log axes through (period, psv) with the slope
// d ln PSV / d ln T: PSV(T) = (T/period)^slope · psv.
struct LogLogLine {
  double period = 0;
  double psv = 0;
  double slope = 0;
};

// One amplified curve, everything that does not depend on the period.
//
// Between Tb and Te the pseudo-velocity is the lower envelope
//   min(αA·A·T/2π, αV·V, αD·D·2π/T).
// Its corners Tc = 2π·αV·V/(αA·A) and Td = 2π·αD·D/(αV·V) are where the
// velocity plateau starts and ends. Where the plateau is gone (Tc > Td,
// that is αV²/(αA·αD) > T2/T1: only where the ground motion has next to
// no velocity plateau of its own, for the 84.1 % curve from about 10 %
// damping when T1 = T2), both are the period where the acceleration and
// displacement branches cross, 2π·√(αD·D/(αA·A)).
//
// The corners are those of the envelope, wherever they fall. The envelope
// is used between Tb and Te only, so a corner outside [Tb, Te] (Tc below
// Tb when Tb was moved down to T1, Td below Tb or Tc past Te) only means
// that its branch is not seen there; the transitions run to the
// envelope's value at Tb and at Te, whatever branch that is on, so the
// curve is continuous at every bound. Tc is kept as computed even then,
// because the inelastic spectrum needs it. The one step left is where a
// transition has no room (T1 exactly on Ta, or T2 exactly on Tf): there
// the curve goes from the ground motion straight to the envelope, as the
// velocity-factor construction does.
struct NewmarkHallCurve {
  DesignCurve curve = DesignCurve::Median;
  NewmarkHallFactors factors;
  // The peak values in the computing units, the bounds and the damping
  // ratio the factors are taken at.
  GroundMotion ground;
  // The amplified ordinates: αA·A as pseudo-acceleration (in/sec² or
  // m/sec²), αV·V as pseudo-velocity, αD·D as deformation (in or m).
  double acceleration = 0;
  double velocity = 0;
  double displacement = 0;
  double tc = 0;
  double td = 0;
  // From the ground motion at Ta (A·Ta/2π) to the envelope at Tb, and from
  // the envelope at Te to the ground motion at Tf (2π·D/Tf). A transition
  // whose two periods are equal is never evaluated; its slope is 0.
  LogLogLine lower;
  LogLogLine upper;
};

// A ground motion that passed the input check, at its own damping ratio.
NewmarkHallCurve newmark_hall_curve(const GroundMotion& ground, DesignCurve curve);

// The pseudo-velocity at a period of at least 0: the ground motion
// A·T/2π up to Ta, the lower transition up to Tb, the envelope up to Te,
// the upper transition up to Tf and 2π·D/T beyond. A period on a bound
// belongs to the range below it. At 0 it is 0.
double newmark_hall_psv(const NewmarkHallCurve& curve, double period);

// The inelastic spectrum of one curve: DuctilityBounds whose Tc is the
// curve's own acceleration–velocity corner, so that Tc′ = Tc·√(2μ − 1)/μ,
// Ry and the refusal differ between the median and the 84.1 % curve. The
// bounds are used with inelastic_spectrum's yield_reduction and
// yield_values. μ = 1 gives the elastic values.
DuctilityBounds newmark_hall_ductility(const NewmarkHallCurve& curve, double ductility);
// DuctilityBounds of an accepted ductility with a given Tc in place of T1;
// Ta and Tb from bounds.
DuctilityBounds ductility_bounds_at_corner(const PeriodBounds& bounds, double tc, double ductility);
// Whether the construction covers the ductility: μ = 1 always (Ry is 1
// everywhere, even where this construction's Tc lies below Tb), any other
// μ where Tc′ ≥ Tb.
bool ductility_applies_at_corner(const DuctilityBounds& bounds);
// Why it does not apply to this curve, naming Tc, Tb and Tc′; plain ASCII.
std::string newmark_hall_ductility_refusal(const NewmarkHallCurve& curve, const DuctilityBounds& bounds);

// The values of one curve at one period for a ductility (μ = 1 for the
// elastic spectrum), in the units of every output of the ground
// motion's unit system as yield_values gives them: PSV, pseudo-acceleration in g or m/sec², deformation in inches or
// mm. At period 0: Ry = 1, the pseudo-acceleration is the peak ground
// acceleration, the pseudo-velocity and deformations are 0.
YieldValues newmark_hall_values(const NewmarkHallCurve& curve, const DuctilityBounds& bounds, double period);


// The factors are regressions over damping ratios of about 0.5 % to 20 %.
// A ratio is accepted from 0.005 up to where a factor of the construction
// (for the velocity-factor one αV alone) would fall below 1 or an 84.1 %
// factor below its median: up to about 0.2084 for newmark-hall (median αD
// reaches 1) and 0.2441 for velocity-factor (median αV reaches 1). Written
// so that a ratio that is not a number is refused.
bool damping_accepted(Construction construction, double damping_ratio);
// The largest accepted ratio, to the last bit.
double damping_upper_limit(Construction construction);
// Why the ratio is refused, naming the accepted range; for a ratio of 1 or
// more whose hundredth is accepted, the hint "did you mean 0.05 (5 %)?".
// Plain ASCII.
std::string damping_refusal(Construction construction, double damping_ratio);
inline constexpr double kLowestDampingRatio = 0.005;

}  // namespace quor

#endif  // QUOR_CORE_NEWMARK_HALL_H_
