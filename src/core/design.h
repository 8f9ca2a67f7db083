// The one record of a run and the types every stage shares.
#ifndef QUOR_CORE_DESIGN_H_
#define QUOR_CORE_DESIGN_H_

#include <cmath>
#include <cstdio>
#include <string>

namespace quor {

// The unit choice is kept as the integer typed: only exactly 1 is English.
enum class UnitSystem { English, Metric };

// Periods in seconds. T1 and T2 come from the ground motion; the four
// corners split the axis into the seven bands of the sweep.
struct PeriodBounds {
  double t1 = 0, t2 = 0;
  double ta = 0, tb = 0, te = 0, tf = 0;
};

struct AmplificationFactors {
  double velocity_median = 0;
  double velocity_sigma = 0;
};

struct SpectrumRow {
  double period = 0;
  double ground = 0;
  double median = 0;
  double sigma = 0;
};

// The seven bands of the period axis, numbered from the short periods up.
// A period on a bound belongs to the band below it.
enum class SpectrumBand {
  GroundAcceleration = 1,  // T <= Ta: the ground motion itself
  LowerTransition = 2,     // Ta < T <= Tb
  AmplifiedAcceleration = 3,  // Tb < T <= T1
  AmplifiedVelocity = 4,   // T1 < T <= T2
  AmplifiedDisplacement = 5,  // T2 < T <= Te
  UpperTransition = 6,     // Te < T <= Tf
  GroundDisplacement = 7,  // T > Tf
};

// The spectrum file while it is open; only spectrum_file.cpp touches the
// stream.
struct SpectrumFile {
  std::string name;
  std::FILE* stream = nullptr;
};

// English runs compute in inches and seconds, metric runs in metres and
// seconds; the conversions happen as the values are read.
struct DesignInput {
  int units = 0;
  double peak_accel = 0;
  double peak_velocity = 0;
  double peak_displacement = 0;
  double damping_ratio = 0;
  PeriodBounds bounds;
  AmplificationFactors factors;
  SpectrumFile output;
};

inline UnitSystem unit_system(const DesignInput& input) {
  return input.units == 1 ? UnitSystem::English : UnitSystem::Metric;
}

// The unit conversions: an English acceleration is typed in g, a metric
// displacement in mm. The g of English runs is the dialogue's 386 in/sec²;
// metric values in g use standard gravity, 9.80665 m/sec² (0.023 % more
// than 386 in/sec², which is 9.8044 m/sec²). core/spectrum_values.h gives
// the one that belongs to a run.
constexpr double kInchesPerSecondSquaredPerG = 386;
constexpr double kMetresPerSecondSquaredPerG = 9.80665;
constexpr double kMillimetresPerMetre = 1000;
// The inch, exactly, for converting typed values between the systems.
constexpr double kMillimetresPerInch = 25.4;

// 2π as 2·atan2(0, −1), the one value of it every formula uses.
inline const double kTwoPi = 2 * std::atan2(0.0, -1.0);

}  // namespace quor

#endif  // QUOR_CORE_DESIGN_H_
