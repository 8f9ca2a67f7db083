// Every expression is evaluated in the order written, products before the
// divisions that follow them, so that each value is bit for bit that of
// its formula. The build turns floating-point contraction off for the same
// reason, and logarithms and powers come from core/portable_math.h, whose
// last bits do not depend on the CPU.
#include "core/spectrum_model.h"

#include "core/portable_math.h"

namespace quor {

namespace {

// Corner periods in seconds, before any shift: set_corner_periods may lower the second and raise
// the third, while the outer two stay as they are.
constexpr double kLowerCorner = 1.0 / 33.0;  // the double nearest 1/33
constexpr double kPlateauStart = 0.125;
constexpr double kAmplifiedEnd = 10;
constexpr double kUpperCorner = 33;

constexpr double kFirstPeriod = 0.01;
constexpr double kLastPeriodLimit = 52;

// The log-log slope from (t0, p0) to (t1, p1).
double log_log_slope(double t0, double p0, double t1, double p1) {
  // Logarithms of ratios, so periods and values must be positive, and the two periods must differ
  // for the slope to be usable.
  return portable_log(p1 / p0) / portable_log(t1 / t0);
}

// The line of that slope through (t0, p0), at period.
double log_log_line(double t0, double p0, double slope, double period) {
  // At t0 the power is 1 and the line gives p0; at the t1 its slope was formed with, it gives p1
  // up to rounding.
  return portable_pow(period / t0, slope) * p0;
}

// Copies the record's bounds and factors instead of deriving them, and takes the peaks without
// conversion. The record must therefore have its cross-over periods, corner periods and factors
// set before spectrum_row is called.
GroundMotion motion_of(const DesignInput& input) {
  GroundMotion motion;
  motion.units = unit_system(input);
  motion.acceleration = input.peak_accel;
  motion.velocity = input.peak_velocity;
  motion.displacement = input.peak_displacement;
  motion.damping = input.damping_ratio;
  motion.bounds = input.bounds;
  motion.factors = input.factors;
  return motion;
}

}  // namespace

double computing_acceleration(UnitSystem units, double typed) {
  return units == UnitSystem::English ? typed * kInchesPerSecondSquaredPerG : typed;
}

double computing_displacement(UnitSystem units, double typed) {
  return units == UnitSystem::English ? typed : typed / kMillimetresPerMetre;
}

const char* construction_name(Construction construction) {
  return construction == Construction::NewmarkHall ? "newmark-hall" : "velocity-factor";
}

const char* construction_caption(Construction construction) {
  return construction == Construction::NewmarkHall ? "Newmark\u2013Hall construction"
                                                   : "the dialogue's velocity-factor construction";
}

// Compares with what construction_name returns, so names are read and written from one place. The
// match is exact, case included, and an unknown name leaves the output argument untouched.
bool construction_named(std::string_view name, Construction& construction) {
  for (const Construction each : {Construction::NewmarkHall, Construction::VelocityFactor}) {
    if (name != construction_name(each)) continue;
    construction = each;
    return true;
  }
  return false;
}

GroundMotion ground_motion(UnitSystem units, double acceleration, double velocity, double displacement,
                           double damping) {
  return ground_motion_in_computing_units(units, computing_acceleration(units, acceleration), velocity,
                                          computing_displacement(units, displacement), damping);
}

GroundMotion ground_motion_in_computing_units(UnitSystem units, double acceleration, double velocity,
                                              double displacement, double damping) {
  GroundMotion motion;
  motion.units = units;
  motion.acceleration = acceleration;
  motion.velocity = velocity;
  motion.displacement = displacement;
  motion.damping = damping;
  // The cross-over periods come first because set_corner_periods compares T1 and T2 with the fixed
  // corners. Nothing is refused here: bounds the model cannot use are returned like others.
  set_crossover_periods(motion.bounds, motion.acceleration, motion.velocity, motion.displacement);
  set_corner_periods(motion.bounds);
  motion.factors = amplification_factors(damping);
  return motion;
}

void set_crossover_periods(PeriodBounds& bounds, double acceleration, double velocity, double displacement) {
  bounds.t1 = (kTwoPi * velocity) / acceleration;
  bounds.t2 = (kTwoPi * displacement) / velocity;
}

void compute_crossover_periods(DesignInput& input) {
  set_crossover_periods(input.bounds, input.peak_accel, input.peak_velocity, input.peak_displacement);
}

// T1 and T2 must already be set. T1 = 0.1 pulls Tb from 0.125 to 0.1, and T2 = 12 pushes Te from
// 10 to 12. Together with period_bounds_accepted this gives Ta <= Tb <= T1 <= T2 <= Te <= Tf, the
// order spectrum_band relies on.
void set_corner_periods(PeriodBounds& b) {
  b.ta = kLowerCorner;
  b.tb = kPlateauStart;
  b.te = kAmplifiedEnd;
  b.tf = kUpperCorner;
  if (b.t1 < b.tb) b.tb = b.t1;
  if (b.t2 > b.te) b.te = b.t2;
}

// Written so that a cross-over period that is not a number fails.
bool period_bounds_accepted(const PeriodBounds& b) {
  // Equality passes: T1 = T2 merely leaves the velocity band empty.
  return b.t2 >= b.t1 && b.t2 <= b.tf && b.t1 >= b.ta;
}

// The formulas take damping in percent, hence the factor 100, and the ratio must be above zero for
// the logarithm. At a ratio of 0.01 the logarithm is 0, which leaves 2.31 and 3.38; more damping
// lowers both factors.
AmplificationFactors amplification_factors(double damping_ratio) {
  const double x = portable_log(damping_ratio * 100);
  AmplificationFactors factors;
  factors.velocity_median = 2.31 - 0.41 * x;
  factors.velocity_sigma = 3.38 - 0.67 * x;
  return factors;
}

void compute_amplification(DesignInput& input) { input.factors = amplification_factors(input.damping_ratio); }

// The tests run in ascending order and a limit belongs to the band below it, so a period equal to
// T1 is still in the acceleration band. Where two limits coincide, the band between them gets no
// period.
SpectrumBand spectrum_band(const PeriodBounds& b, double period) {
  if (period <= b.ta) return SpectrumBand::GroundAcceleration;
  if (period <= b.tb) return SpectrumBand::LowerTransition;
  if (period <= b.t1) return SpectrumBand::AmplifiedAcceleration;
  if (period <= b.t2) return SpectrumBand::AmplifiedVelocity;
  if (period <= b.te) return SpectrumBand::AmplifiedDisplacement;
  if (period <= b.tf) return SpectrumBand::UpperTransition;
  return SpectrumBand::GroundDisplacement;
}

// The lower transition climbs from the plain ground value at Ta to alpha times it at Tb, and the
// upper one comes down from alpha times ground at Te to plain ground at Tf, so the curve meets its
// neighbours at the corners. If T1 equals Ta, then Tb does too and the lower slope divides by the
// logarithm of 1; amplified_psv does not use it, because that band is empty. The same goes for T2
// equal to Tf.
AmplifiedCurve amplified_curve(const GroundMotion& m, double alpha) {
  const PeriodBounds& b = m.bounds;
  AmplifiedCurve curve;
  curve.alpha = alpha;
  curve.lower_start = (m.acceleration * b.ta) / kTwoPi;
  const double lower_end = ((m.acceleration * b.tb) / kTwoPi) * alpha;
  curve.lower_slope = log_log_slope(b.ta, curve.lower_start, b.tb, lower_end);
  curve.upper_start = ((alpha * m.displacement) * kTwoPi) / b.te;
  const double upper_end = (m.displacement * kTwoPi) / b.tf;
  curve.upper_slope = log_log_slope(b.te, curve.upper_start, b.tf, upper_end);
  return curve;
}

double ground_psv(const GroundMotion& m, SpectrumBand band, double period) {
  switch (band) {
    case SpectrumBand::GroundAcceleration:
    case SpectrumBand::LowerTransition:
    case SpectrumBand::AmplifiedAcceleration:
      return (m.acceleration * period) / kTwoPi;
    case SpectrumBand::AmplifiedVelocity:
      return m.velocity;
    // The two transitions lie on the plain ground lines here; only amplified_psv treats them
    // differently. This case takes the periods above T2.
    default:
      return (m.displacement * kTwoPi) / period;
  }
}

double amplified_psv(const GroundMotion& m, const AmplifiedCurve& c, SpectrumBand band, double ground,
                     double period) {
  switch (band) {
    case SpectrumBand::LowerTransition: return log_log_line(m.bounds.ta, c.lower_start, c.lower_slope, period);
    case SpectrumBand::AmplifiedAcceleration: return ground * c.alpha;
    case SpectrumBand::AmplifiedVelocity: return m.velocity * c.alpha;
    case SpectrumBand::AmplifiedDisplacement: return ground * c.alpha;
    case SpectrumBand::UpperTransition: return log_log_line(m.bounds.te, c.upper_start, c.upper_slope, period);
    // At or below Ta and above Tf the curve is the ground motion itself, with no amplification.
    default: return ground;
  }
}

// One band serves the three curves, and the ground value is worked out first because both
// amplified curves scale it or fall back on it. The motion and both curves are rebuilt on each
// call.
SpectrumRow spectrum_row(const DesignInput& input, double period) {
  const GroundMotion motion = motion_of(input);
  const SpectrumBand band = spectrum_band(motion.bounds, period);
  SpectrumRow row;
  row.period = period;
  row.ground = ground_psv(motion, band, period);
  row.median = amplified_psv(motion, amplified_curve(motion, input.factors.velocity_median), band, row.ground, period);
  row.sigma = amplified_psv(motion, amplified_curve(motion, input.factors.velocity_sigma), band, row.ground, period);
  return row;
}

std::array<double, kSpectrumRows> spectrum_periods() {
  // Each period is the last times r, not 0.01 times a power of r: the
  // grid is exactly the one this multiplication gives, and the limit of
  // 52 s ends it after kSpectrumRows periods.
  const double ratio = portable_pow(2.0, 1.0 / 12.0);
  // Twelve steps double the period, so the 149th is 0.01 * 2^(148/12), about 51.6 s, and the next,
  // about 54.7 s, is past the limit. The count test keeps the writes inside the array whatever the
  // rounding.
  std::array<double, kSpectrumRows> periods{};
  std::size_t count = 0;
  // NOLINTNEXTLINE(cert-flp30-c): the grid is defined by this multiplication.
  for (double period = kFirstPeriod; period <= kLastPeriodLimit && count < periods.size(); period = period * ratio) {
    periods[count++] = period;
  }
  return periods;
}

}  // namespace quor
