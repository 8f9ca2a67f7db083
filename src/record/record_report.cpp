/*
 * Turns recorded ground motion into reports and histories in the run's units, for one record or
 * for a pair of components. The response computations work in the record's own unit, and one set
 * of factors converts their results as they are copied into curves. The design spectrum runs the
 * other way: the record's peaks are converted first and the spectrum is built from them. The
 * refusal functions come first, because the report builders discard the status of the computations
 * they call and rely on the input having been accepted. Peaks, spectra and histories all start
 * from the same baseline choice.
 */
#include "record/record_report.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "core/shortest_number.h"
#include "core/spectrum.h"
#include "core/spectrum_model.h"
#include "core/spectrum_values.h"
#include "record/elastoplastic.h"
#include "record/oscillator_step.h"
#include "record/record_periods.h"
#include "record/response_spectrum.h"
#include "record/rotd.h"

namespace quor {

namespace {

// The inch and the millimetre in metres, exact by definition.
constexpr double kMetresPerInch = 0.0254;
constexpr double kMillimetresPerMetre = 1000;

// What one record unit (times s^0, s^1 and s^2) is in the run's units of
// acceleration, velocity and length. A record in g gives its
// accelerations in g back unchanged: the factor is exactly 1.
struct UnitFactors {
  double acceleration = 1, acceleration_g = 1, velocity = 1, length = 1;
};

// Metric gives m/s², m/s and mm; the other system gives g, in/s and in. At 9.80665 m/s² to the g,
// a record in g has a metric length factor of 9806.65 and an English velocity factor of 9.80665 /
// 0.0254, about 386.09.
UnitFactors unit_factors(AccelerationUnit unit, UnitSystem units) {
  const double metres = metres_per_second_squared(unit);
  const double standard_gravity = metres_per_second_squared(AccelerationUnit::G);
  UnitFactors factors;
  factors.acceleration_g = metres / standard_gravity;
  if (units == UnitSystem::Metric) {
    factors.acceleration = metres;
    factors.velocity = metres;
    factors.length = metres * kMillimetresPerMetre;
  } else {
    factors.acceleration = factors.acceleration_g;
    factors.velocity = metres / kMetresPerInch;
    factors.length = metres / kMetresPerInch;
  }
  return factors;
}

std::vector<double> scaled(const std::vector<double>& values, double factor) {
  std::vector<double> out(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i] * factor;
  return out;
}

// The motion whose spectra are computed: the record after its baseline
// correction.
RecordedMotion corrected_motion(const RecordedMotion& motion, const MotionHistories& histories) {
  // Only the acceleration is taken from the histories, since that is what drives the oscillators.
  // Step and unit must come along, as the spectra read both from the motion they are given.
  RecordedMotion corrected;
  corrected.step = motion.step;
  corrected.unit = motion.unit;
  corrected.acceleration = histories.acceleration;
  return corrected;
}

// The peaks must already be in the unit system that is passed to compute_spectrum with this
// request; nothing here converts them.
SpectrumRequest design_request(const RecordPeaks& peaks, const RecordSettings& settings,
                               const std::vector<double>& periods, double damping) {
  SpectrumRequest request;
  request.acceleration = peaks.acceleration;
  request.velocity = peaks.velocity;
  request.displacement = peaks.displacement;
  request.damping = damping;
  request.construction = settings.construction;
  request.periods = periods;
  return request;
}

// The spectrum must hold an elastic curve of this name, since the result of find_curve is
// dereferenced directly. Pseudo-velocity is read from the curve as stored, while the accelerations
// and displacement are derived from it period by period.
RecordCurve design_curve_of(const Spectrum& spectrum, const char* name, const char* measure) {
  const Curve& curve = *find_curve(spectrum, name, CurveKind::Elastic);
  const UnitSystem units = spectrum_units(spectrum);
  RecordCurve out;
  out.measure = measure;
  out.construction = construction_name(spectrum.request.construction);
  out.damping = spectrum.request.damping;
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
    out.psv.push_back(curve.psv[i]);
    out.psa.push_back(curve_psa(spectrum, curve, i));
    out.psa_g.push_back(curve_psa_per_sec2(spectrum, curve, i) / per_sec2_per_g(units));
    out.sd.push_back(curve_sd(spectrum, curve, i));
  }
  return out;
}

// The design median's Ry at each period for one ductility; empty when
// the construction gives no inelastic spectrum of it.
std::vector<double> design_reductions(const SpectrumRequest& elastic, UnitSystem units, double ductility) {
  // Works on a copy, so that one elastic request can serve each ductility in turn.
  SpectrumRequest request = elastic;
  request.inelastic = true;
  request.ductility = ductility;
  Spectrum spectrum;
  if (compute_spectrum(units, request, spectrum) != SpectrumStatus::Computed) return {};
  return design_curve(spectrum, kMedianCurve)->reduction;
}

// Reorders the results from ductility varying fastest to period varying fastest, so that each
// ductility's values lie together. With 3 periods and 2 ductilities, damping 1, period 2 and
// ductility 1 are read from (1 * 3 + 2) * 2 + 1 = 11 and written to 1 * 3 + 2 = 5. The design
// lists must follow the order of the ductilities, and one that is not empty needs a value for each
// period.
void add_ductility(RecordCurve& curve, const ConstantDuctilitySpectrum& inelastic, std::size_t damping_index,
                   const UnitFactors& factors, const std::vector<std::vector<double>>& design) {
  const std::size_t periods = inelastic.periods.size();
  const std::size_t ductilities = inelastic.ductilities.size();
  curve.inelastic.resize(ductilities * periods);
  for (std::size_t m = 0; m < ductilities; ++m) {
    for (std::size_t p = 0; p < periods; ++p) {
      const DuctilityPoint& point = inelastic.points[(damping_index * periods + p) * ductilities + m];
      RecordDuctilityValue& value = curve.inelastic[m * periods + p];
      value.reached = point.reached;
      value.reduction = point.reduction;
      value.yield_psa = point.yield_acceleration * factors.acceleration;
      value.yield_psa_g = point.yield_acceleration * factors.acceleration_g;
      value.peak_deformation = point.peak_displacement * factors.length;
      // An empty list means the construction gave no inelastic spectrum for this ductility; the
      // flag tells that apart from a computed reduction.
      value.design_given = !design[m].empty();
      if (value.design_given) value.design_reduction = design[m][p];
    }
  }
}

// Cuts one damping ratio's row out of the spectrum, whose values run period by period within each
// damping ratio. Both acceleration curves come from the same row and differ only in their factor.
RecordCurve component_curve(const ResponseSpectrum& spectrum, std::size_t damping_index, const UnitFactors& factors) {
  const std::size_t periods = spectrum.periods.size();
  const auto slice = [&](const std::vector<double>& values, double factor) {
    std::vector<double> out(periods);
    for (std::size_t p = 0; p < periods; ++p) out[p] = values[damping_index * periods + p] * factor;
    return out;
  };
  RecordCurve curve;
  curve.measure = kComponentMeasure;
  curve.damping = spectrum.dampings[damping_index];
  curve.psv = slice(spectrum.pseudo_velocity, factors.velocity);
  curve.psa = slice(spectrum.pseudo_acceleration, factors.acceleration);
  curve.psa_g = slice(spectrum.pseudo_acceleration, factors.acceleration_g);
  curve.sd = slice(spectrum.displacement, factors.length);
  return curve;
}

// Appends the median and then the sigma curve. record_refusal tries the same request beforehand
// when design is on, which is why the status is not looked at here.
void add_design(RecordReport& report, const RecordSettings& settings, double damping) {
  Spectrum spectrum;
  (void)compute_spectrum(settings.units, design_request(report.peaks, settings, report.periods, damping), spectrum);
  report.curves.push_back(design_curve_of(spectrum, kMedianCurve, kDesignMedianMeasure));
  report.curves.push_back(design_curve_of(spectrum, kSigmaCurve, kDesignSigmaMeasure));
}

}  // namespace

// Given periods win over both the grid and max_period, so an empty result can only come from the
// grid.
std::vector<double> record_periods(const RecordSettings& settings, const RecordedMotion& motion) {
  if (!settings.periods.empty()) return settings.periods;
  return grid_periods_up_to(settings.max_period > 0 ? settings.max_period : record_duration(motion));
}

RecordPeaks record_peaks(const MotionHistories& histories, AccelerationUnit unit, UnitSystem units) {
  const GroundPeaks peaks = ground_peaks(histories);
  const UnitFactors factors = unit_factors(unit, units);
  return {peaks.acceleration * factors.acceleration, peaks.velocity * factors.velocity,
          peaks.displacement * factors.length};
}

// The order of the checks matters: the baseline must be accepted before motion_histories applies
// it further down, and the periods must be known before they are checked against the step. The
// first problem found is the one reported.
std::string record_refusal(const RecordedMotion& motion, const RecordSettings& settings) {
  std::string problem;
  if (!baseline_accepted(motion, settings.baseline, problem)) return problem;
  const std::vector<double> periods = record_periods(settings, motion);
  if (periods.empty()) {
    return "no period of the grid is at most " + shortest(settings.max_period > 0 ? settings.max_period
                                                                                 : record_duration(motion)) +
           " s (the record's duration, or --max-period)";
  }
  if (!spectrum_request_accepted(motion, periods, settings.dampings, problem)) return problem;
  if (!settings.design) return "";
  const RecordPeaks peaks = record_peaks(motion_histories(motion, settings.baseline), motion.unit, settings.units);
  for (const double damping : settings.dampings) {
    // A construction has its own limits on damping, so a ratio the oscillators accept can still be
    // refused here.
    if (!damping_accepted(settings.construction, damping)) {
      return "the design spectrum: " + damping_refusal(settings.construction, damping);
    }
    Spectrum spectrum;
    // A trial run with the request add_design will make, for each damping ratio. Only rejected
    // input counts as a refusal, and the bounds left in the spectrum supply the wording.
    if (compute_spectrum(settings.units, design_request(peaks, settings, periods, damping), spectrum) ==
        SpectrumStatus::InputRejected) {
      return "its peaks give no design spectrum: " + rejection_text(spectrum.motion.bounds);
    }
  }
  return "";
}

// The two records are combined sample by sample, so step, count and unit must match exactly, with
// no tolerance on the step. Only the first difference is reported.
std::string pair_refusal(const RecordedMotion& a, const std::string& first, const RecordedMotion& b,
                         const std::string& second) {
  const std::string names = first + " and " + second;
  if (a.step != b.step) {
    return names + " differ in time step (" + shortest(a.step) + " and " + shortest(b.step) + " s)";
  }
  if (a.acceleration.size() != b.acceleration.size()) {
    return names + " differ in point count (" + std::to_string(a.acceleration.size()) + " and " +
           std::to_string(b.acceleration.size()) + ")";
  }
  if (a.unit != b.unit) {
    return names + " differ in unit (" + acceleration_unit_name(a.unit) + " and " + acceleration_unit_name(b.unit) +
           ")";
  }
  return "";
}

// Each damping ratio adds its component curve, followed by the design median and sigma when design
// is on: two ratios with design give six curves, in the order component, median, sigma, component,
// median, sigma.
RecordReport record_report(const std::string& name, const RecordedMotion& motion, const RecordSettings& settings) {
  RecordReport report;
  report.record = name;
  report.step = motion.step;
  report.points = motion.acceleration.size();
  report.record_unit = motion.unit;
  report.baseline = baseline_name(settings.baseline);
  report.periods = record_periods(settings, motion);
  const MotionHistories histories = motion_histories(motion, settings.baseline);
  report.peaks = record_peaks(histories, motion.unit, settings.units);
  // A negative order means no baseline correction; the spectra then run on the record itself,
  // without a copy of its samples.
  const bool corrected = settings.baseline.order >= 0;
  const RecordedMotion corrected_record = corrected ? corrected_motion(motion, histories) : RecordedMotion{};
  // Refers to one of two objects that live to the end of the function, so it stays valid for both
  // spectrum computations.
  const RecordedMotion& used = corrected ? corrected_record : motion;
  ResponseSpectrum spectrum;
  std::string error;
  (void)response_spectrum(used, report.periods, settings.dampings, spectrum, error);
  ConstantDuctilitySpectrum inelastic;
  // Computed once for all damping ratios; add_ductility picks out the part for each curve.
  if (!settings.ductilities.empty()) {
    (void)constant_ductility_spectrum(used, report.periods, settings.dampings, settings.ductilities, inelastic, error);
  }
  const UnitFactors factors = unit_factors(motion.unit, settings.units);
  for (std::size_t d = 0; d < settings.dampings.size(); ++d) {
    report.curves.push_back(component_curve(spectrum, d, factors));
    if (!settings.ductilities.empty()) {
      // One list for each ductility, in the order of the settings. The design reductions are
      // worked out whenever ductilities are given, even if the design curves themselves are not
      // asked for.
      std::vector<std::vector<double>> design;
      const SpectrumRequest request = design_request(report.peaks, settings, report.periods, settings.dampings[d]);
      std::transform(settings.ductilities.begin(), settings.ductilities.end(), std::back_inserter(design),
                     [&](double mu) { return design_reductions(request, settings.units, mu); });
      // Must run before add_design, which appends curves: after that, back() would be the design
      // sigma instead of the component curve.
      add_ductility(report.curves.back(), inelastic, d, factors, design);
    }
    if (settings.design) add_design(report, settings, settings.dampings[d]);
  }
  return report;
}

// Periods, units and point count are taken from the first component and stand for both, which
// holds only for a pair that pair_refusal accepts. The report's peaks are not filled in, and
// without percentiles it has no curves.
RecordReport pair_report(const std::string& first_name, const RecordedMotion& first, const std::string& second_name,
                         const RecordedMotion& second, const RecordSettings& settings) {
  RecordReport report;
  report.record = first_name + "+" + second_name;
  report.pair = true;
  report.step = first.step;
  report.points = first.acceleration.size();
  report.record_unit = first.unit;
  report.baseline = baseline_name(settings.baseline);
  report.periods = record_periods(settings, first);
  const bool corrected = settings.baseline.order >= 0;
  // Each component is corrected on its own before the two are combined, with the same baseline
  // choice.
  const RecordedMotion a = corrected ? corrected_motion(first, motion_histories(first, settings.baseline)) : first;
  const RecordedMotion b = corrected ? corrected_motion(second, motion_histories(second, settings.baseline)) : second;
  RotDSpectrum rotd;
  std::string error;
  (void)rotd_spectrum(a, b, report.periods, settings.dampings, settings.percentiles, rotd, error);
  const UnitFactors factors = unit_factors(first.unit, settings.units);
  const std::size_t periods = report.periods.size();
  const std::size_t count = settings.percentiles.size();
  for (std::size_t d = 0; d < settings.dampings.size(); ++d) {
    for (std::size_t k = 0; k < count; ++k) {
      RecordCurve curve;
      curve.measure = rotd_measure(settings.percentiles[k]);
      curve.damping = settings.dampings[d];
      for (std::size_t p = 0; p < periods; ++p) {
        // Percentiles vary fastest, then periods, then damping ratios. With 3 periods and 2
        // percentiles, damping 1, period 0 and percentile 1 are at (1 * 3 + 0) * 2 + 1 = 7.
        const std::size_t at = (d * periods + p) * count + k;
        curve.psv.push_back(rotd.pseudo_velocity[at] * factors.velocity);
        curve.psa.push_back(rotd.pseudo_acceleration[at] * factors.acceleration);
        curve.psa_g.push_back(rotd.pseudo_acceleration[at] * factors.acceleration_g);
        curve.sd.push_back(rotd.displacement[at] * factors.length);
      }
      report.curves.push_back(std::move(curve));
    }
  }
  return report;
}

// Uses the same histories and factors as the peaks in record_report, so the plotted motion and the
// reported peaks share their units and baseline.
RecordHistories record_histories(const std::string& name, const RecordedMotion& motion,
                                 const RecordSettings& settings) {
  const MotionHistories histories = motion_histories(motion, settings.baseline);
  const UnitFactors factors = unit_factors(motion.unit, settings.units);
  RecordHistories out;
  out.record = name;
  out.step = motion.step;
  out.acceleration = scaled(histories.acceleration, factors.acceleration);
  out.velocity = scaled(histories.velocity, factors.velocity);
  out.displacement = scaled(histories.displacement, factors.length);
  return out;
}

}  // namespace quor
