// Many oscillators advanced together over the same record: the kernel of
// the response spectra. Oscillators that cut each record step into the
// same number of sub-steps see the same loads, so they are laid side by
// side in lanes, structure of arrays, and one pass over the record moves
// them all; the compiler turns the loop over lanes into vector arithmetic
// (two lanes to an SSE2 register on baseline x86-64). Every lane's
// arithmetic is the same sequence of rounded operations whatever the
// vector width, so the digits do not depend on it.
#ifndef QUOR_RECORD_OSCILLATOR_LANES_H_
#define QUOR_RECORD_OSCILLATOR_LANES_H_

#include <cstddef>
#include <vector>

#include "record/oscillator_step.h"

namespace quor {

// Eight lanes: four SSE2 registers for each of u, v and the peak, enough
// independent work to hide the latency of one step's chain.
constexpr std::size_t kLanes = 8;

struct LaneCoefficients {
  alignas(16) double a11[kLanes] = {};
  alignas(16) double a12[kLanes] = {};
  alignas(16) double a21[kLanes] = {};
  alignas(16) double a22[kLanes] = {};
  alignas(16) double b11[kLanes] = {};
  alignas(16) double b12[kLanes] = {};
  alignas(16) double b21[kLanes] = {};
  alignas(16) double b22[kLanes] = {};
};

// A lane left unset has all coefficients 0 and stays at rest.
void set_lane(LaneCoefficients& lanes, std::size_t lane, const OscillatorStep& step);

// Displacement, velocity and the largest |displacement| so far; at rest
// to begin with.
struct LaneState {
  alignas(16) double u[kLanes] = {};
  alignas(16) double v[kLanes] = {};
  alignas(16) double peak[kLanes] = {};
};

// The load of sub-step j of a record step from ag0 to ag1 cut into n: the
// samples themselves at the ends, linear between.
inline double substep_load(double ag0, double ag1, int j, int n) {
  if (j == 0) return ag0;
  if (j == n) return ag1;
  return ag0 + (ag1 - ag0) * (static_cast<double>(j) / n);
}

// Advances the lanes from sample `first` to sample `last` of the record
// (last - first record steps, each cut into n sub-steps), the peaks
// taken at every sub-step's end.
void advance_lanes(const LaneCoefficients& lanes, LaneState& state, const double* acceleration, std::size_t first,
                   std::size_t last, int n);

// The same, and each sub-step's displacements written to `history`, the
// lanes of one sub-step together: (last - first) n rows of kLanes.
void advance_lanes_recording(const LaneCoefficients& lanes, LaneState& state, const double* acceleration,
                             std::size_t first, std::size_t last, int n, double* history);

// Up to kLanes oscillators of the same sub-step count, and where each
// comes from: oscillator k of a request is damping k / periods, period
// k % periods.
struct LaneGroup {
  int substeps = 1;
  std::size_t used = 0;
  std::size_t oscillator[kLanes] = {};
  LaneCoefficients coefficients;
};

// Every oscillator of positive period, dampings by periods, in groups of
// equal sub-step count; the periods and dampings already checked.
std::vector<LaneGroup> lane_groups(const std::vector<double>& periods, const std::vector<double>& dampings,
                                   double step);

}  // namespace quor

#endif  // QUOR_RECORD_OSCILLATOR_LANES_H_
