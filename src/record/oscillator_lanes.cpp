#include "record/oscillator_lanes.h"

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

// One sub-step of every lane under the load going from f0 to f1. The sums
// are grouped so that the load's part, which does not wait for the state,
// is ready when the state is: the chain from one step to the next is one
// product and two sums.
inline void step_lanes(const LaneCoefficients& c, double* u, double* v, double* peak, double f0, double f1) {
  for (std::size_t l = 0; l < kLanes; ++l) {
    const double u1 = (c.a11[l] * u[l] + c.a12[l] * v[l]) + (c.b11[l] * f0 + c.b12[l] * f1);
    const double v1 = (c.a21[l] * u[l] + c.a22[l] * v[l]) + (c.b21[l] * f0 + c.b22[l] * f1);
    u[l] = u1;
    v[l] = v1;
    const double size = std::fabs(u1);
    peak[l] = peak[l] < size ? size : peak[l];
  }
}

// The state is copied in and out, so that inside the loop it lives in
// registers rather than in memory the history might alias.
template <bool kRecording>
void advance(const LaneCoefficients& c, LaneState& state, const double* acceleration, std::size_t first,
             std::size_t last, int n, double* history) {
  alignas(16) double u[kLanes];
  alignas(16) double v[kLanes];
  alignas(16) double peak[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) {
    u[l] = state.u[l];
    v[l] = state.v[l];
    peak[l] = state.peak[l];
  }
  for (std::size_t i = first; i < last; ++i) {
    const double ag0 = acceleration[i];
    const double ag1 = acceleration[i + 1];
    double f0 = ag0;
    for (int j = 1; j <= n; ++j) {
      const double f1 = substep_load(ag0, ag1, j, n);
      step_lanes(c, u, v, peak, f0, f1);
      if (kRecording) {
        for (std::size_t l = 0; l < kLanes; ++l) history[l] = u[l];
        history += kLanes;
      }
      f0 = f1;
    }
  }
  for (std::size_t l = 0; l < kLanes; ++l) {
    state.u[l] = u[l];
    state.v[l] = v[l];
    state.peak[l] = peak[l];
  }
}

}  // namespace

void set_lane(LaneCoefficients& lanes, std::size_t lane, const OscillatorStep& step) {
  lanes.a11[lane] = step.a11;
  lanes.a12[lane] = step.a12;
  lanes.a21[lane] = step.a21;
  lanes.a22[lane] = step.a22;
  lanes.b11[lane] = step.b11;
  lanes.b12[lane] = step.b12;
  lanes.b21[lane] = step.b21;
  lanes.b22[lane] = step.b22;
}

void advance_lanes(const LaneCoefficients& lanes, LaneState& state, const double* acceleration, std::size_t first,
                   std::size_t last, int n) {
  advance<false>(lanes, state, acceleration, first, last, n, nullptr);
}

void advance_lanes_recording(const LaneCoefficients& lanes, LaneState& state, const double* acceleration,
                             std::size_t first, std::size_t last, int n, double* history) {
  advance<true>(lanes, state, acceleration, first, last, n, history);
}

std::vector<LaneGroup> lane_groups(const std::vector<double>& periods, const std::vector<double>& dampings,
                                   double step) {
  struct Oscillator {
    std::size_t index;
    int substeps;
  };
  std::vector<Oscillator> oscillators;
  for (std::size_t d = 0; d < dampings.size(); ++d) {
    for (std::size_t p = 0; p < periods.size(); ++p) {
      if (periods[p] > 0) oscillators.push_back({d * periods.size() + p, substeps(periods[p], step)});
    }
  }
  std::stable_sort(oscillators.begin(), oscillators.end(),
                   [](const Oscillator& a, const Oscillator& b) { return a.substeps < b.substeps; });
  std::vector<LaneGroup> groups;
  for (const Oscillator& o : oscillators) {
    if (groups.empty() || groups.back().used == kLanes || groups.back().substeps != o.substeps) {
      groups.emplace_back();
      groups.back().substeps = o.substeps;
    }
    LaneGroup& group = groups.back();
    const double period = periods[o.index % periods.size()];
    const double damping = dampings[o.index / periods.size()];
    set_lane(group.coefficients, group.used, oscillator_step(period, damping, step / o.substeps));
    group.oscillator[group.used++] = o.index;
  }
  return groups;
}

}  // namespace quor
