// One spectrum, asked for by its inputs as the user gives them: the
// dialogue's conversions and input check, and the amplified curves of the
// construction asked for (the dialogue's own, velocity-factor, unless
// another is named). A spectrum is its periods and a list of named curves,
// each a pseudo-velocity at every period; every output derives the
// pseudo-acceleration and the deformation from it (core/spectrum_values.h).
#ifndef QUOR_CORE_SPECTRUM_H_
#define QUOR_CORE_SPECTRUM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/design.h"
#include "core/inelastic_spectrum.h"
#include "core/newmark_hall.h"
#include "core/spectrum_model.h"
#include "core/spectrum_values.h"

namespace quor {

struct SpectrumRequest {
  std::string site;  // empty for a spectrum that belongs to no site
  // In the units of the run, as given: acceleration in g (English) or
  // m/sec^2, velocity in in/sec or m/sec, displacement in in or mm.
  double acceleration = 0;
  double velocity = 0;
  double displacement = 0;
  double damping = 0;  // a fraction of critical damping
  // An inelastic spectrum's ductility; without one, the elastic spectrum
  // alone, as the dialogue computes it.
  bool inelastic = false;
  double ductility = 1;
  Construction construction = Construction::VelocityFactor;
  // The periods in seconds, increasing, from 0; empty for the 149-period
  // grid (spectrum_periods).
  std::vector<double> periods{};
};

// What a curve's pseudo-velocity is.
enum class CurveKind {
  GroundMotion,  // the ground-motion envelope
  Elastic,       // an amplified design curve
  Yield,         // the yield pseudo-velocity of a design curve, for one ductility
};

struct Curve {
  // The curve as files and the plot name it: "ground", "median", "sigma".
  // A yield curve is named after the design curve it reduces.
  std::string name;
  CurveKind kind = CurveKind::Elastic;
  std::vector<double> psv;  // at each period of the spectrum
  // A yield curve's reduction factor Ry at each period; empty otherwise.
  std::vector<double> reduction;
  // The factors on the peak acceleration, velocity and displacement and
  // the corners Tc and Td, where the velocity plateau starts and ends: an
  // amplified curve's own (all three factors the velocity factor, Tc = T1
  // and Td = T2, in the velocity-factor construction), the ground
  // motion's (1, T1 and T2), or for a yield curve those of the curve it
  // reduces.
  NewmarkHallFactors factors;
  double tc = 0, td = 0;
  // A yield curve's bounds of Ry, at its own Tc.
  DuctilityBounds ductility;
};

// The names of the three curves every design spectrum has.
inline constexpr const char* kGroundCurve = "ground";
inline constexpr const char* kMedianCurve = "median";
inline constexpr const char* kSigmaCurve = "sigma";

struct Spectrum {
  SpectrumRequest request;
  GroundMotion motion;  // converted, with bounds and factors set
  std::vector<double> periods;
  // ground, median and sigma; for an inelastic request then the median's
  // and the sigma's yield curves.
  std::vector<Curve> curves;
};

inline UnitSystem spectrum_units(const Spectrum& spectrum) { return spectrum.motion.units; }

enum class SpectrumStatus {
  Computed,
  InputRejected,     // the dialogue's input check rejects the peak values
  DuctilityRefused,  // the inelastic construction does not apply
};

// Computes the request into `spectrum`, whose storage is reused. On a
// refusal only spectrum.request and .motion are set, for the messages.
SpectrumStatus compute_spectrum(UnitSystem units, const SpectrumRequest& request, Spectrum& spectrum);
// Why the construction gives no inelastic spectrum of this ductility for
// this ground motion (which passed the input check), naming the curve,
// Tc, Tb and Tc'; empty when it gives one. With the velocity-factor
// construction Tc is T1 for both curves and the damping plays no part;
// with newmark-hall each curve has its own Tc.
std::string inelastic_refusal(const GroundMotion& motion, Construction construction, double ductility);

// A curve's pseudo-acceleration at `row`, in the run's units (g or
// m/sec²) or in its length per sec²: at period 0 the peak ground
// acceleration, which no curve amplifies or reduces. Its deformation, 0
// at period 0.
// Defined here, so that a loop over a curve inlines them. The forms over
// plain values take the ground motion's acceleration in the run's length
// per sec² (GroundMotion::acceleration), for callers that keep a curve's
// pseudo-velocities without its spectrum.
inline double psa_at(UnitSystem units, double ground_acceleration, double psv, double period) {
  if (period != 0) return pseudo_acceleration(units, psv, period);
  return ground_acceleration / per_sec2_per_output_unit(units);
}
inline double psa_per_sec2_at(double ground_acceleration, double psv, double period) {
  return period == 0 ? ground_acceleration : pseudo_acceleration_per_sec2(psv, period);
}
inline double curve_psa(const Spectrum& spectrum, const Curve& curve, std::size_t row) {
  return psa_at(spectrum.motion.units, spectrum.motion.acceleration, curve.psv[row], spectrum.periods[row]);
}
inline double curve_psa_per_sec2(const Spectrum& spectrum, const Curve& curve, std::size_t row) {
  return psa_per_sec2_at(spectrum.motion.acceleration, curve.psv[row], spectrum.periods[row]);
}
inline double curve_sd(const Spectrum& spectrum, const Curve& curve, std::size_t row) {
  return deformation(spectrum.motion.units, curve.psv[row], spectrum.periods[row]);
}
// Why the check rejects these bounds, in words (T2 below T1, or a period
// past a corner), after the cross-over periods to four digits.
std::string rejection_text(const PeriodBounds& bounds);

// The curve of this name and kind; null when the spectrum has none.
const Curve* find_curve(const Spectrum& spectrum, std::string_view name, CurveKind kind);
// The curve a structure is designed for under this name: the elastic one,
// or for an inelastic spectrum its yield curve (the ground motion is not
// reduced).
const Curve* design_curve(const Spectrum& spectrum, std::string_view name);

// A site as file names give it: its name with each blank as '_'
// ("San Francisco" gives San_Francisco), so that a name may read as people
// write it while files are named without blanks. The sites file takes only
// names whose file name is fit to be one (core/sites_file.h).
std::string site_file_name(std::string_view site);

// The name a spectrum's file gets in a folder of many: SITE_zeta-Z.EXT,
// SITE the site's file name, or "spectrum" for a spectrum of no site, Z the
// damping in its shortest form; SITE_zeta-Z_mu-M.EXT for an inelastic one
// of ductility M.
std::string spectrum_file_name(const SpectrumRequest& request, const char* extension);

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_H_
