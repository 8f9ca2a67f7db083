#include "core/spectrum.h"

#include <algorithm>

#include "core/shortest_number.h"

namespace quor {

namespace {

constexpr int kEnglishChoice = 1;
constexpr int kMetricChoice = 2;
constexpr const char* kNoSiteName = "spectrum";

}  // namespace

DesignInput design_input(UnitSystem units, const SpectrumRequest& request) {
  DesignInput design;
  design.units = units == UnitSystem::English ? kEnglishChoice : kMetricChoice;
  design.peak_accel = request.acceleration;
  design.peak_velocity = request.velocity;
  design.peak_displacement = request.displacement;
  if (units == UnitSystem::English) {
    design.peak_accel = design.peak_accel * kInchesPerSecondSquaredPerG;
  } else {
    design.peak_displacement = design.peak_displacement / kMillimetresPerMetre;
  }
  design.damping_ratio = request.damping;
  compute_crossover_periods(design);
  set_corner_periods(design.bounds);
  compute_amplification(design);
  return design;
}

bool compute_spectrum(UnitSystem units, const SpectrumRequest& request, Spectrum& spectrum) {
  spectrum.units = units;
  spectrum.request = request;
  spectrum.design = design_input(units, request);
  if (!period_bounds_accepted(spectrum.design.bounds)) return false;
  const std::array<double, kSpectrumRows> periods = spectrum_periods();
  for (std::size_t i = 0; i < periods.size(); ++i) spectrum.rows[i] = spectrum_row(spectrum.design, periods[i]);
  if (request.inelastic) {
    spectrum.ductility = ductility_bounds(spectrum.design.bounds, request.ductility);
    for (std::size_t i = 0; i < periods.size(); ++i) {
      spectrum.yield[i] = inelastic_row(spectrum.ductility, units, spectrum.rows[i]);
    }
  }
  return true;
}

std::string rejection_text(const PeriodBounds& bounds) {
  return "cross-over periods T1 = " + shortest(bounds.t1) + " s and T2 = " + shortest(bounds.t2) +
         " s do not fit the corner periods 1/33 s and 33 s";
}

double curve_value(const SpectrumRow& row, SpectrumCurve curve) {
  switch (curve) {
    case SpectrumCurve::Ground: return row.ground;
    case SpectrumCurve::Median: return row.median;
    default: return row.sigma;
  }
}

double design_psv(const Spectrum& spectrum, std::size_t index, SpectrumCurve curve) {
  if (!spectrum.request.inelastic || curve == SpectrumCurve::Ground) return curve_value(spectrum.rows[index], curve);
  const InelasticRow& row = spectrum.yield[index];
  return curve == SpectrumCurve::Median ? row.median.psv : row.sigma.psv;
}

const char* curve_name(SpectrumCurve curve) {
  switch (curve) {
    case SpectrumCurve::Ground: return "ground";
    case SpectrumCurve::Median: return "median";
    default: return "sigma";
  }
}

std::string site_file_name(std::string_view site) {
  std::string name(site);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string spectrum_file_name(const SpectrumRequest& request, const char* extension) {
  const std::string site = request.site.empty() ? kNoSiteName : site_file_name(request.site);
  const std::string mu = request.inelastic ? "_mu-" + shortest(request.ductility) : "";
  return site + "_zeta-" + shortest(request.damping) + mu + "." + extension;
}

}  // namespace quor
