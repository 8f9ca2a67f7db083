// One time step of a damped linear oscillator under a ground acceleration
// that is linear over the step: the exact recurrence of Nigam and Jennings
// (1969). For the relative displacement u and velocity v,
//
//   u'' + 2 zeta w u' + w^2 u = -ag(t),   w = 2 pi / T,
//
// and ag going linearly from ag0 to ag1 over a step h,
//
//   u1 = a11 u0 + a12 v0 + b11 ag0 + b12 ag1
//   v1 = a21 u0 + a22 v0 + b21 ag0 + b22 ag1.
//
// The a's are the free motion, from portable_exp, portable_sin and
// portable_cos. The b's are the integrals of that motion against the
// linear load; their closed forms cancel badly when w h is small (a 52 s
// oscillator at 0.005 s loses half its digits), so they are summed as the
// series of the matrix exponential, which for w h <= 2 pi / 10 (the
// sub-steps below) converges in some twenty terms without cancellation.
#ifndef QUOR_RECORD_OSCILLATOR_STEP_H_
#define QUOR_RECORD_OSCILLATOR_STEP_H_

#include <string>

namespace quor {

struct OscillatorStep {
  double a11 = 0, a12 = 0, a21 = 0, a22 = 0;
  double b11 = 0, b12 = 0, b21 = 0, b22 = 0;
};

// For a period > 0, a damping ratio from 0 to below 1 and a step h > 0.
OscillatorStep oscillator_step(double period, double damping, double h);

// Each record step is cut into this many equal sub-steps, the fewest that
// are no longer than a tenth of the period, so that the response is seen
// often enough to find its peak between samples.
constexpr double kSubstepsPerPeriod = 10;

// The most sub-steps to a record step: a period shorter than a hundredth
// of the record's step is refused rather than cut that finely.
constexpr int kMostSubsteps = 1000;

// The sub-steps of a record step `step` for a period > 0; 0 when it
// would take more than kMostSubsteps.
int substeps(double period, double step);

// Whether a period and a damping ratio can be computed, with the reason
// when not: a period is 0 (the peak ground acceleration) or positive and
// at least a hundredth of the step; a damping ratio is from 0 to below 1.
bool period_accepted(double period, double step, std::string& problem);
bool damping_accepted(double damping, std::string& problem);

}  // namespace quor

#endif  // QUOR_RECORD_OSCILLATOR_STEP_H_
