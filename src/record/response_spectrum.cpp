/*
 * Computes peak oscillator responses for each pair of damping ratio and period, and the full
 * displacement history of a single oscillator. Requests are checked first, then the oscillators
 * are advanced in groups of lanes over the whole record, and each lane's peak is put back at its
 * place in the result. The history uses the same kernel with one lane filled, working through the
 * record in blocks.
 */
#include "record/response_spectrum.h"

#include <algorithm>
#include <cmath>

#include "core/design.h"
#include "record/oscillator_lanes.h"

namespace quor {

namespace {

// Sub-steps held at a time by displacement_history: at 4 sub-steps to a record step, a block
// covers 1024 steps.
constexpr std::size_t kHistoryRows = 4096;

double peak_ground_acceleration(const std::vector<double>& acceleration) {
  double peak = 0;
  for (const double a : acceleration) peak = std::max(peak, std::fabs(a));
  return peak;
}

}  // namespace

double pseudo_velocity(double period, double displacement) { return kTwoPi / period * displacement; }

// For a period of 0.5 s, w is about 12.57, so a displacement of 0.01 gives about 1.58.
double pseudo_acceleration(double period, double displacement) {
  const double w = kTwoPi / period;
  return w * (w * displacement);
}

bool spectrum_request_accepted(const RecordedMotion& motion, const std::vector<double>& periods,
                               const std::vector<double>& dampings, std::string& error) {
  if (motion.acceleration.empty()) {
    error = "the record has no samples";
    return false;
  }
  if (!(motion.step > 0) || !std::isfinite(motion.step)) {
    error = "the record's time step is not a positive number";
    return false;
  }
  const double step = motion.step;
  // Stops at the first refused value, so the message is about that one; damping ratios are looked
  // at only once the periods have passed.
  return std::all_of(periods.begin(), periods.end(),
                     [step, &error](double period) { return period_accepted(period, step, error); }) &&
         std::all_of(dampings.begin(), dampings.end(),
                     [&error](double damping) { return damping_accepted(damping, error); });
}

bool response_spectrum(const RecordedMotion& motion, const std::vector<double>& periods,
                       const std::vector<double>& dampings, ResponseSpectrum& spectrum, std::string& error) {
  // Cleared before the checks, so a refused request leaves an empty spectrum and not an earlier
  // result.
  spectrum = ResponseSpectrum{};
  if (!spectrum_request_accepted(motion, periods, dampings, error)) return false;
  const std::size_t count = periods.size() * dampings.size();
  spectrum.periods = periods;
  spectrum.dampings = dampings;
  spectrum.displacement.assign(count, 0);
  spectrum.pseudo_velocity.assign(count, 0);
  spectrum.pseudo_acceleration.assign(count, 0);
  const double pga = peak_ground_acceleration(motion.acceleration);
  for (std::size_t k = 0; k < count; ++k) {
    // Periods vary fastest: with 3 periods, k = 5 is damping 1, period 2. A period of 0 is set
    // here because the formulas in 2 pi / T cannot take it; its other two values stay 0.
    if (periods[k % periods.size()] == 0) spectrum.pseudo_acceleration[k] = pga;
  }
  // The number of intervals between samples. The request check has ruled out an empty record, so
  // the subtraction cannot wrap.
  const std::size_t last = motion.acceleration.size() - 1;
  for (const LaneGroup& group : lane_groups(periods, dampings, motion.step)) {
    // A new state for each group, so that no oscillator starts with motion left by the previous
    // one.
    LaneState state;
    advance_lanes(group.coefficients, state, motion.acceleration.data(), 0, last, group.substeps);
    // Only the lanes in use hold an oscillator of the request; the group's table gives each one's
    // index in the result.
    for (std::size_t l = 0; l < group.used; ++l) {
      const std::size_t k = group.oscillator[l];
      const double period = periods[k % periods.size()];
      spectrum.displacement[k] = state.peak[l];
      spectrum.pseudo_velocity[k] = pseudo_velocity(period, state.peak[l]);
      spectrum.pseudo_acceleration[k] = pseudo_acceleration(period, state.peak[l]);
    }
  }
  return true;
}

std::vector<double> displacement_history(const RecordedMotion& motion, double period, double damping) {
  const std::size_t steps = motion.acceleration.empty() ? 0 : motion.acceleration.size() - 1;
  const int n = substeps(period, motion.step);
  // Must come before the divisions by n below.
  if (n == 0) return {};
  LaneCoefficients lanes;
  set_lane(lanes, 0, oscillator_step(period, damping, motion.step / n));
  LaneState state;
  // The kernel writes every lane's row; a block of record steps at a time
  // keeps that to a bounded buffer.
  const std::size_t block = std::max<std::size_t>(1, kHistoryRows / n);
  std::vector<double> rows(block * n * kLanes);
  std::vector<double> history(1, 0.0);
  history.reserve(steps * n + 1);
  // The state carries over from block to block, so the motion continues where the last block
  // ended.
  for (std::size_t begin = 0; begin < steps; begin += block) {
    const std::size_t end = std::min(begin + block, steps);
    advance_lanes_recording(lanes, state, motion.acceleration.data(), begin, end, n, rows.data());
    // Lane 0 is the only one set above, and its value comes first in each row of kLanes.
    for (std::size_t k = 0; k < (end - begin) * n; ++k) history.push_back(rows[k * kLanes]);
  }
  return history;
}

}  // namespace quor
