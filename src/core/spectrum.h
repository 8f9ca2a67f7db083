// One spectrum, asked for by its inputs as the user gives them and computed
// as the dialogue computes it: the same conversions, the same input check,
// the same values. A spectrum is its periods and a list of named curves,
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
#include "core/spectrum_model.h"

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
};

// The names of the three curves every design spectrum has.
inline constexpr const char* kGroundCurve = "ground";
inline constexpr const char* kMedianCurve = "median";
inline constexpr const char* kSigmaCurve = "sigma";

struct Spectrum {
  SpectrumRequest request;
  GroundMotion motion;         // converted, with bounds and factors set
  DuctilityBounds ductility;   // of an inelastic request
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
// refusal only spectrum.request, .motion and (for a refused ductility)
// .ductility are set, for the messages.
SpectrumStatus compute_spectrum(UnitSystem units, const SpectrumRequest& request, Spectrum& spectrum);
// Why the check rejects these bounds, with the cross-over periods in full.
std::string rejection_text(const PeriodBounds& bounds);

// The curve of this name and kind; null when the spectrum has none.
const Curve* find_curve(const Spectrum& spectrum, std::string_view name, CurveKind kind);
// The curve a structure is designed for under this name: the elastic one,
// or for an inelastic spectrum its yield curve (the ground motion is not
// reduced).
const Curve* design_curve(const Spectrum& spectrum, std::string_view name);

// The name a spectrum's file gets in a folder of many: SITE_zeta-Z.EXT,
// SITE "spectrum" for a spectrum of no site, Z the damping in its shortest
// form; SITE_zeta-Z_mu-M.EXT for an inelastic one of ductility M.
std::string spectrum_file_name(const SpectrumRequest& request, const char* extension);

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_H_
