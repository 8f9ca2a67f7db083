// A spectrum asked for by its inputs as the user gives them, computed
// exactly as the dialogue computes it: the same conversions, the same
// input check, the same rows.
#ifndef QUOR_CORE_SPECTRUM_H_
#define QUOR_CORE_SPECTRUM_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

struct Spectrum {
  UnitSystem units = UnitSystem::English;
  SpectrumRequest request;
  DesignInput design;  // converted, with bounds and factors set
  std::array<SpectrumRow, kSpectrumRows> rows{};
  // Set for an inelastic request that the construction applies to.
  DuctilityBounds ductility;
  std::array<InelasticRow, kSpectrumRows> yield{};
};

// The three curves of a spectrum, as files of one curve name them.
enum class SpectrumCurve { Ground, Median, Sigma };

// The request converted (acceleration x 386 in English, displacement
// / 1000 in metric), with cross-over and corner periods and the factors set.
DesignInput design_input(UnitSystem units, const SpectrumRequest& request);
// False when the dialogue's input check rejects the request; then only
// spectrum.design is set, for rejection_text. The yield values of an
// inelastic request are set too; ductility_applies must be checked first.
bool compute_spectrum(UnitSystem units, const SpectrumRequest& request, Spectrum& spectrum);
// Why the check rejects these bounds, with the cross-over periods in full.
std::string rejection_text(const PeriodBounds& bounds);

double curve_value(const SpectrumRow& row, SpectrumCurve curve);
// The pseudo-velocity a structure is designed for at row `index`: the
// elastic one, or for an inelastic spectrum the yield pseudo-velocity of
// the median and sigma curves (the ground motion is not reduced).
double design_psv(const Spectrum& spectrum, std::size_t index, SpectrumCurve curve);
const char* curve_name(SpectrumCurve curve);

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
