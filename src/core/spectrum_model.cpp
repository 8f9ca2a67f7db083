// Every expression is evaluated in the order written, products before the
// divisions that follow them, so that each value is bit for bit that of
// its formula. The build turns floating-point contraction off for the same
// reason, and logarithms and powers come from core/portable_math.h, whose
// last bits do not depend on the CPU.
#include "core/spectrum_model.h"

#include "core/portable_math.h"

namespace quor {

namespace {

constexpr double kLowerCorner = 1.0 / 33.0;  // the double nearest 1/33
constexpr double kPlateauStart = 0.125;
constexpr double kAmplifiedEnd = 10;
constexpr double kUpperCorner = 33;

constexpr double kFirstPeriod = 0.01;
constexpr double kLastPeriodLimit = 52;

// A straight line on log-log axes from (t0, p0) to (t1, p1), at period.
double log_log_line(double t0, double p0, double t1, double p1, double period) {
  const double slope = portable_log(p1 / p0) / portable_log(t1 / t0);
  return portable_pow(period / t0, slope) * p0;
}

double lower_transition(const DesignInput& in, double alpha, double period) {
  const PeriodBounds& b = in.bounds;
  const double p0 = (in.peak_accel * b.ta) / kTwoPi;
  const double p1 = ((in.peak_accel * b.tb) / kTwoPi) * alpha;
  return log_log_line(b.ta, p0, b.tb, p1, period);
}

double upper_transition(const DesignInput& in, double alpha, double period) {
  const PeriodBounds& b = in.bounds;
  const double p0 = ((alpha * in.peak_displacement) * kTwoPi) / b.te;
  const double p1 = (in.peak_displacement * kTwoPi) / b.tf;
  return log_log_line(b.te, p0, b.tf, p1, period);
}

double ground_motion(const DesignInput& in, SpectrumBand band, double period) {
  switch (band) {
    case SpectrumBand::GroundAcceleration:
    case SpectrumBand::LowerTransition:
    case SpectrumBand::AmplifiedAcceleration:
      return (in.peak_accel * period) / kTwoPi;
    case SpectrumBand::AmplifiedVelocity:
      return in.peak_velocity;
    default:
      return (in.peak_displacement * kTwoPi) / period;
  }
}

// The amplified value of one column, for the velocity factor alpha.
double design_value(const DesignInput& in, SpectrumBand band, double ground, double alpha, double period) {
  switch (band) {
    case SpectrumBand::LowerTransition: return lower_transition(in, alpha, period);
    case SpectrumBand::AmplifiedAcceleration: return ground * alpha;
    case SpectrumBand::AmplifiedVelocity: return in.peak_velocity * alpha;
    case SpectrumBand::AmplifiedDisplacement: return ground * alpha;
    case SpectrumBand::UpperTransition: return upper_transition(in, alpha, period);
    default: return ground;
  }
}

}  // namespace

void compute_crossover_periods(DesignInput& input) {
  input.bounds.t1 = (kTwoPi * input.peak_velocity) / input.peak_accel;
  input.bounds.t2 = (kTwoPi * input.peak_displacement) / input.peak_velocity;
}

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
  return b.t2 >= b.t1 && b.t2 <= b.tf && b.t1 >= b.ta;
}

void compute_amplification(DesignInput& input) {
  const double x = portable_log(input.damping_ratio * 100);
  input.factors.velocity_median = 2.31 - 0.41 * x;
  input.factors.velocity_sigma = 3.38 - 0.67 * x;
}

SpectrumBand spectrum_band(const PeriodBounds& b, double period) {
  if (period <= b.ta) return SpectrumBand::GroundAcceleration;
  if (period <= b.tb) return SpectrumBand::LowerTransition;
  if (period <= b.t1) return SpectrumBand::AmplifiedAcceleration;
  if (period <= b.t2) return SpectrumBand::AmplifiedVelocity;
  if (period <= b.te) return SpectrumBand::AmplifiedDisplacement;
  if (period <= b.tf) return SpectrumBand::UpperTransition;
  return SpectrumBand::GroundDisplacement;
}

SpectrumRow spectrum_row(const DesignInput& input, double period) {
  const SpectrumBand band = spectrum_band(input.bounds, period);
  SpectrumRow row;
  row.period = period;
  row.ground = ground_motion(input, band, period);
  row.median = design_value(input, band, row.ground, input.factors.velocity_median, period);
  row.sigma = design_value(input, band, row.ground, input.factors.velocity_sigma, period);
  return row;
}

std::array<double, kSpectrumRows> spectrum_periods() {
  // Each period is the last times r, not 0.01 times a power of r: the
  // grid is exactly the one this multiplication gives, and the limit of
  // 52 s ends it after kSpectrumRows periods.
  const double ratio = portable_pow(2.0, 1.0 / 12.0);
  std::array<double, kSpectrumRows> periods{};
  std::size_t count = 0;
  // NOLINTNEXTLINE(cert-flp30-c): the grid is defined by this multiplication.
  for (double period = kFirstPeriod; period <= kLastPeriodLimit && count < periods.size(); period = period * ratio) {
    periods[count++] = period;
  }
  return periods;
}

}  // namespace quor
