#include "core/spectrum.h"

#include <algorithm>

#include "core/shortest_number.h"

namespace quor {

namespace {

constexpr const char* kNoSiteName = "spectrum";

// The curves are sized before any is set, so that a reference to one stays
// valid while the others are set.
Curve& curve_at(Spectrum& spectrum, std::size_t index, const char* name, CurveKind kind) {
  Curve& curve = spectrum.curves.at(index);
  curve.name = name;
  curve.kind = kind;
  curve.psv.resize(spectrum.periods.size());
  curve.reduction.clear();
  return curve;
}

// Ground, median and sigma at every period, each amplified curve's
// constants formed once.
void compute_elastic(Spectrum& spectrum) {
  const GroundMotion& m = spectrum.motion;
  const AmplifiedCurve amplified[] = {amplified_curve(m, m.factors.velocity_median),
                                      amplified_curve(m, m.factors.velocity_sigma)};
  Curve& ground = curve_at(spectrum, 0, kGroundCurve, CurveKind::GroundMotion);
  Curve& median = curve_at(spectrum, 1, kMedianCurve, CurveKind::Elastic);
  Curve& sigma = curve_at(spectrum, 2, kSigmaCurve, CurveKind::Elastic);
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
    const double t = spectrum.periods[i];
    const SpectrumBand band = spectrum_band(m.bounds, t);
    ground.psv[i] = ground_psv(m, band, t);
    median.psv[i] = amplified_psv(m, amplified[0], band, ground.psv[i], t);
    sigma.psv[i] = amplified_psv(m, amplified[1], band, ground.psv[i], t);
  }
}

// The yield curve of the elastic curve `name` at `from`, written at `to`.
void compute_yield(Spectrum& spectrum, const char* name, std::size_t from, std::size_t to) {
  Curve& yield = curve_at(spectrum, to, name, CurveKind::Yield);
  yield.reduction.resize(spectrum.periods.size());
  const std::vector<double>& elastic = spectrum.curves[from].psv;
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
    yield.reduction[i] = yield_reduction(spectrum.ductility, spectrum.periods[i]);
    yield.psv[i] = elastic[i] / yield.reduction[i];
  }
}

}  // namespace

SpectrumStatus compute_spectrum(UnitSystem units, const SpectrumRequest& request, Spectrum& spectrum) {
  spectrum.request = request;
  spectrum.motion =
      ground_motion(units, request.acceleration, request.velocity, request.displacement, request.damping);
  if (!period_bounds_accepted(spectrum.motion.bounds)) return SpectrumStatus::InputRejected;
  if (request.inelastic) {
    spectrum.ductility = ductility_bounds(spectrum.motion.bounds, request.ductility);
    if (!ductility_accepted(request.ductility) || !ductility_applies(spectrum.ductility)) {
      return SpectrumStatus::DuctilityRefused;
    }
  }
  const std::array<double, kSpectrumRows> periods = spectrum_periods();
  spectrum.periods.assign(periods.begin(), periods.end());
  spectrum.curves.resize(request.inelastic ? 5 : 3);
  compute_elastic(spectrum);
  if (request.inelastic) {
    compute_yield(spectrum, kMedianCurve, 1, 3);
    compute_yield(spectrum, kSigmaCurve, 2, 4);
  }
  return SpectrumStatus::Computed;
}

std::string rejection_text(const PeriodBounds& bounds) {
  return "cross-over periods T1 = " + shortest(bounds.t1) + " s and T2 = " + shortest(bounds.t2) +
         " s do not fit the corner periods 1/33 s and 33 s";
}

const Curve* find_curve(const Spectrum& spectrum, std::string_view name, CurveKind kind) {
  const auto found = std::find_if(spectrum.curves.begin(), spectrum.curves.end(),
                                 [&](const Curve& curve) { return curve.kind == kind && curve.name == name; });
  return found != spectrum.curves.end() ? &*found : nullptr;
}

const Curve* design_curve(const Spectrum& spectrum, std::string_view name) {
  if (spectrum.request.inelastic && name != kGroundCurve) return find_curve(spectrum, name, CurveKind::Yield);
  return name == kGroundCurve ? find_curve(spectrum, name, CurveKind::GroundMotion)
                              : find_curve(spectrum, name, CurveKind::Elastic);
}

std::string spectrum_file_name(const SpectrumRequest& request, const char* extension) {
  const std::string site = request.site.empty() ? kNoSiteName : request.site;
  const std::string mu = request.inelastic ? "_mu-" + shortest(request.ductility) : "";
  return site + "_zeta-" + shortest(request.damping) + mu + "." + extension;
}

}  // namespace quor
