// The spectrum model: cross-over and corner periods, the input check, the
// amplification factors, the bands and one row of the spectrum. Pure
// functions over the run's record; nothing here prints or ends the process.
#ifndef QUOR_CORE_SPECTRUM_MODEL_H_
#define QUOR_CORE_SPECTRUM_MODEL_H_

#include <array>
#include <string_view>

#include "core/design.h"

namespace quor {

// How the amplified curves are built from the ground motion: the
// dialogue's, which amplifies all three regions by the velocity factor,
// or the published Newmark–Hall one, each region by its own factor
// (core/newmark_hall.h).
enum class Construction { VelocityFactor, NewmarkHall };
// "velocity-factor" or "newmark-hall", as options and files name them.
const char* construction_name(Construction construction);
// The construction in words, for titles and pages: "Newmark–Hall
// construction" or "the dialogue's velocity-factor construction" (UTF-8).
const char* construction_caption(Construction construction);
// The construction of that name; false for a name that is none.
bool construction_named(std::string_view name, Construction& construction);

// A design earthquake as the core computes it, for every face but the
// dialogue (which keeps its own record, DesignInput): the peak values in
// the computing units (in/sec², in/sec and in, or m/sec², m/sec and m), the
// damping ratio as given, and what the model derives from them.
struct GroundMotion {
  UnitSystem units = UnitSystem::English;
  double acceleration = 0;
  double velocity = 0;
  double displacement = 0;
  double damping = 0;
  PeriodBounds bounds;
  AmplificationFactors factors;
};

// A typed peak value in the computing units: an English acceleration is
// typed in g, a metric displacement in mm; the other values are as typed.
double computing_acceleration(UnitSystem units, double typed);
double computing_displacement(UnitSystem units, double typed);

// The typed values converted, with the cross-over and corner periods and
// the factors set; period_bounds_accepted tells whether the model applies.
GroundMotion ground_motion(UnitSystem units, double acceleration, double velocity, double displacement,
                           double damping);
// The same from values already in the computing units.
GroundMotion ground_motion_in_computing_units(UnitSystem units, double acceleration, double velocity,
                                              double displacement, double damping);

void set_crossover_periods(PeriodBounds& bounds, double acceleration, double velocity, double displacement);
void compute_crossover_periods(DesignInput& input);
// Sets Ta, Tb, Te, Tf and moves Tb down to T1 and Te up to T2.
void set_corner_periods(PeriodBounds& bounds);
// The input check, on bounds that set_corner_periods has set. A cross-over
// period that is not a number fails it.
bool period_bounds_accepted(const PeriodBounds& bounds);

AmplificationFactors amplification_factors(double damping_ratio);
void compute_amplification(DesignInput& input);

SpectrumBand spectrum_band(const PeriodBounds& bounds, double period);

// What one amplified curve needs at every period, formed once per curve:
// its factor, and each transition's ground-motion end and log-log slope.
struct AmplifiedCurve {
  double alpha = 0;
  double lower_start = 0, lower_slope = 0;  // from (Ta, lower_start) to Tb
  double upper_start = 0, upper_slope = 0;  // from (Te, upper_start) to Tf
};
AmplifiedCurve amplified_curve(const GroundMotion& motion, double alpha);

double ground_psv(const GroundMotion& motion, SpectrumBand band, double period);
// `ground` is ground_psv at the same band and period.
double amplified_psv(const GroundMotion& motion, const AmplifiedCurve& curve, SpectrumBand band, double ground,
                     double period);

// The dialogue's row, from its own record.
SpectrumRow spectrum_row(const DesignInput& input, double period);

// The period grid: from 0.01 s, each period the last times 2^(1/12), for
// as long as it stays at or below 52 s.
constexpr int kSpectrumRows = 149;
std::array<double, kSpectrumRows> spectrum_periods();

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_MODEL_H_
