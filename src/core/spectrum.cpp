/*
 * Turns one request into a finished spectrum, or into the reason why there is none. The peak
 * values are converted and checked first; only then are the periods laid out and the curves filled
 * in a fixed order: ground at index 0, median at 1, sigma at 2, and for an inelastic request their
 * yield curves at 3 and 4. Later curves are built from earlier ones, so neither the order nor the
 * indices can change alone. The remaining functions word the refusals, look curves up by name and
 * kind, and form file names.
 */
#include "core/spectrum.h"

#include <algorithm>
#include <cmath>

#include "core/precision_chars.h"
#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

constexpr const char* kNoSiteName = "spectrum";

// The curves are sized before any is set, so that a reference to one stays
// valid while the others are set.
Curve& curve_at(Spectrum& spectrum, std::size_t index, const char* name, CurveKind kind) {
  // The periods must be set and the curves resized before this call: psv takes its length from the
  // periods, and at() throws for an index not yet there. Since storage is reused, whatever an
  // earlier request left in reduction and ductility is cleared here; factors, tc and td are not,
  // so each caller sets them.
  Curve& curve = spectrum.curves.at(index);
  curve.name = name;
  curve.kind = kind;
  curve.psv.resize(spectrum.periods.size());
  curve.reduction.clear();
  curve.ductility = DuctilityBounds();
  return curve;
}

void set_shape(Curve& curve, double acceleration, double velocity, double displacement, double tc, double td) {
  curve.factors = {acceleration, velocity, displacement};
  curve.tc = tc;
  curve.td = td;
}

// The dialogue's curves: each amplified curve's constants formed once,
// the velocity factor in all three regions.
void compute_velocity_factor(Spectrum& spectrum, Curve& median, Curve& sigma) {
  const GroundMotion& m = spectrum.motion;
  // The ground curve must already be filled, since both amplified curves are computed from its
  // values.
  const std::vector<double>& ground = spectrum.curves[0].psv;
  const AmplifiedCurve amplified[] = {amplified_curve(m, m.factors.velocity_median),
                                      amplified_curve(m, m.factors.velocity_sigma)};
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
    const double t = spectrum.periods[i];
    const SpectrumBand band = spectrum_band(m.bounds, t);
    median.psv[i] = amplified_psv(m, amplified[0], band, ground[i], t);
    sigma.psv[i] = amplified_psv(m, amplified[1], band, ground[i], t);
  }
  for (Curve* curve : {&median, &sigma}) {
    const double alpha = curve == &median ? m.factors.velocity_median : m.factors.velocity_sigma;
    set_shape(*curve, alpha, alpha, alpha, m.bounds.t1, m.bounds.t2);
  }
}

void compute_newmark_hall(Spectrum& spectrum, Curve& curve, DesignCurve which) {
  // Unlike the velocity-factor curves, the corners stored here come from the curve itself and not
  // from the motion's T1 and T2, so median and sigma can differ in them.
  const NewmarkHallCurve c = newmark_hall_curve(spectrum.motion, which);
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) curve.psv[i] = newmark_hall_psv(c, spectrum.periods[i]);
  set_shape(curve, c.factors.acceleration, c.factors.velocity, c.factors.displacement, c.tc, c.td);
}

// Ground, median and sigma at every period.
void compute_elastic(Spectrum& spectrum) {
  const GroundMotion& m = spectrum.motion;
  Curve& ground = curve_at(spectrum, 0, kGroundCurve, CurveKind::GroundMotion);
  Curve& median = curve_at(spectrum, 1, kMedianCurve, CurveKind::Elastic);
  Curve& sigma = curve_at(spectrum, 2, kSigmaCurve, CurveKind::Elastic);
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
    const double t = spectrum.periods[i];
    ground.psv[i] = ground_psv(m, spectrum_band(m.bounds, t), t);
  }
  set_shape(ground, 1, 1, 1, m.bounds.t1, m.bounds.t2);
  if (spectrum.request.construction == Construction::VelocityFactor) {
    compute_velocity_factor(spectrum, median, sigma);
  } else {
    compute_newmark_hall(spectrum, median, DesignCurve::Median);
    compute_newmark_hall(spectrum, sigma, DesignCurve::Sigma);
  }
}

// The yield curve of the elastic curve `name` at `from`, written at `to`,
// with Ry bounded at that curve's own Tc.
void compute_yield(Spectrum& spectrum, const char* name, std::size_t from, std::size_t to) {
  // The curve at `from` must be complete, as its psv, factors and corners are all read here. An
  // elastic value of 30 with Ry = 2 gives a yield value of 15.
  Curve& yield = curve_at(spectrum, to, name, CurveKind::Yield);
  const Curve& elastic = spectrum.curves[from];
  yield.factors = elastic.factors;
  yield.tc = elastic.tc;
  yield.td = elastic.td;
  yield.ductility = ductility_bounds_at_corner(spectrum.motion.bounds, elastic.tc, spectrum.request.ductility);
  yield.reduction.resize(spectrum.periods.size());
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
    yield.reduction[i] = yield_reduction(yield.ductility, spectrum.periods[i]);
    yield.psv[i] = elastic.psv[i] / yield.reduction[i];
  }
}

void set_periods(const SpectrumRequest& request, std::vector<double>& periods) {
  if (!request.periods.empty()) {
    periods = request.periods;
    return;
  }
  // The grid depends on nothing, so it is made once, not for every
  // spectrum of a run of many.
  static const std::array<double, kSpectrumRows> grid = spectrum_periods();
  periods.assign(grid.begin(), grid.end());
}

}  // namespace

SpectrumStatus compute_spectrum(UnitSystem units, const SpectrumRequest& request, Spectrum& spectrum) {
  // The request and motion are stored before any check so that a refusal can be explained from
  // them. After a refusal the periods and curves may still be those of an earlier request.
  spectrum.request = request;
  spectrum.motion =
      ground_motion(units, request.acceleration, request.velocity, request.displacement, request.damping);
  if (!period_bounds_accepted(spectrum.motion.bounds)) return SpectrumStatus::InputRejected;
  // The order matters: inelastic_refusal expects bounds that passed the check above, and is
  // reached only with a ductility that was accepted.
  if (request.inelastic && (!ductility_accepted(request.ductility) ||
                            !inelastic_refusal(spectrum.motion, request.construction, request.ductility).empty())) {
    return SpectrumStatus::DuctilityRefused;
  }
  set_periods(request, spectrum.periods);
  // Going from five curves to three also drops the yield curves of an earlier inelastic request.
  spectrum.curves.resize(request.inelastic ? 5 : 3);
  compute_elastic(spectrum);
  if (request.inelastic) {
    compute_yield(spectrum, kMedianCurve, 1, 3);
    compute_yield(spectrum, kSigmaCurve, 2, 4);
  }
  return SpectrumStatus::Computed;
}

std::string inelastic_refusal(const GroundMotion& motion, Construction construction, double ductility) {
  if (construction == Construction::VelocityFactor) {
    const DuctilityBounds bounds = ductility_bounds(motion.bounds, ductility);
    return ductility_applies(bounds) ? "" : ductility_refusal(bounds);
  }
  std::string why;
  // Both curves are tried even after one fails, so the message gives every reason, joined by "; ".
  // One failing curve is enough to refuse the whole spectrum.
  for (const DesignCurve which : {DesignCurve::Median, DesignCurve::Sigma}) {
    const NewmarkHallCurve curve = newmark_hall_curve(motion, which);
    const DuctilityBounds bounds = newmark_hall_ductility(curve, ductility);
    if (ductility_applies_at_corner(bounds)) continue;
    why += (why.empty() ? "" : "; ") + newmark_hall_ductility_refusal(curve, bounds);
  }
  return why;
}

namespace {

// A period as a message shows it: to four significant digits, as the page
// does, since the reason is in the words and not in the last digit.
std::string period_text(double seconds) {
  char text[32];
  const auto end = to_chars_general(text, text + sizeof text, seconds, 4).ptr;
  return std::string(text, end) + " s";
}

}  // namespace

std::string rejection_text(const PeriodBounds& b) {
  const std::string periods = "cross-over periods T1 = " + period_text(b.t1) + " and T2 = " + period_text(b.t2) + ": ";
  // NaN is tested first because every comparison with it is false, so the negated test below would
  // blame T1 instead.
  if (std::isnan(b.t1) || std::isnan(b.t2)) return periods + "a peak value is zero or infinite";
  if (!(b.t1 >= b.ta)) {
    return periods + "T1 = 2*pi*V/A is below 1/33 s: the peak ground velocity is too small for the "
                     "acceleration, or one of them is zero or negative";
  }
  if (!(b.t2 <= b.tf)) {
    return periods + "T2 = 2*pi*D/V is above 33 s: the peak ground displacement is too large for the velocity";
  }
  // Reached by elimination, so call this only with rejected bounds. For example A = 100, V = 20, D
  // = 2 give T1 = 1.257 s and T2 = 0.6283 s, and V^2 = 400 exceeds A*D = 200.
  return periods + "T2 is below T1: the velocity squared is more than acceleration times displacement (V^2 > A*D)";
}

const Curve* find_curve(const Spectrum& spectrum, std::string_view name, CurveKind kind) {
  // The name alone is not enough, since a yield curve shares its name with the elastic curve it
  // reduces. The pointer returned leads into spectrum.curves and lasts only until that vector is
  // resized.
  const auto found = std::find_if(spectrum.curves.begin(), spectrum.curves.end(),
                                 [&](const Curve& curve) { return curve.kind == kind && curve.name == name; });
  return found != spectrum.curves.end() ? &*found : nullptr;
}

const Curve* design_curve(const Spectrum& spectrum, std::string_view name) {
  // The ground curve is let through to the lookup below, because no yield curve bears its name and
  // the search would give null.
  if (spectrum.request.inelastic && name != kGroundCurve) return find_curve(spectrum, name, CurveKind::Yield);
  return name == kGroundCurve ? find_curve(spectrum, name, CurveKind::GroundMotion)
                              : find_curve(spectrum, name, CurveKind::Elastic);
}

std::string site_file_name(std::string_view site) {
  std::string name(site);
  // Distinct names can meet here: "San Francisco" and "San_Francisco" give the same file name.
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string spectrum_file_name(const SpectrumRequest& request, const char* extension) {
  // Site "San Francisco" with damping 0.05, ductility 1.5 and extension csv gives
  // San_Francisco_zeta-0.05_mu-1.5.csv. The construction and the peak values are not part of the
  // name, so requests that differ only in those share it.
  const std::string site = request.site.empty() ? kNoSiteName : site_file_name(request.site);
  const std::string mu = request.inelastic ? "_mu-" + shortest(request.ductility) : "";
  return site + "_zeta-" + shortest(request.damping) + mu + "." + extension;
}

}  // namespace quor
