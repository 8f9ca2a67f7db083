#include "record/oscillator_step.h"

#include <cmath>

#include "core/design.h"
#include "core/portable_math.h"
#include "core/shortest_number.h"

namespace quor {

namespace {

// Far more than the series needs: its terms shrink by w h / (k + 3) at
// least, below 2^-53 of the sum after about twenty.
constexpr int kMostSeriesTerms = 200;

}  // namespace

OscillatorStep oscillator_step(double period, double damping, double h) {
  const double w = kTwoPi / period;
  const double root = std::sqrt(1 - damping * damping);
  const double wd = w * root;
  const double decay = portable_exp(-(damping * w * h));
  const double s = portable_sin(wd * h);
  const double c = portable_cos(wd * h);
  const double ratio = damping / root;
  OscillatorStep step;
  step.a11 = decay * (c + ratio * s);
  step.a12 = decay * s / wd;
  step.a21 = -(w * w) * step.a12;
  step.a22 = decay * (c - ratio * s);

  // With the state x = (u, v), x' = A x - B ag, A = [0 1; -w^2 -2 zeta w],
  // B = (0, 1), a load linear over the step gives
  //   (b12, b22) = -sum_k (A h)^k B h / (k + 2)!
  //   (b11, b21) = -sum_k (k + 1) (A h)^k B h / (k + 2)!
  // Each term t_k = (A h)^k B h / (k + 2)! follows from the last.
  const double m10 = -(w * w) * h;
  const double m11 = -(2 * damping * w) * h;
  double t0 = 0;
  double t1 = h / 2;
  double late0 = t0;  // the sums for ag1
  double late1 = t1;
  double early0 = t0;  // the sums for ag0
  double early1 = t1;
  for (int k = 1; k < kMostSeriesTerms; ++k) {
    const double next0 = h * t1 / (k + 2);
    const double next1 = (m10 * t0 + m11 * t1) / (k + 2);
    t0 = next0;
    t1 = next1;
    const double weight = k + 1;
    const double late0_next = late0 + t0;
    const double late1_next = late1 + t1;
    const double early0_next = early0 + weight * t0;
    const double early1_next = early1 + weight * t1;
    const bool settled =
        late0_next == late0 && late1_next == late1 && early0_next == early0 && early1_next == early1;
    late0 = late0_next;
    late1 = late1_next;
    early0 = early0_next;
    early1 = early1_next;
    if (settled) break;
  }
  step.b11 = -early0;
  step.b21 = -early1;
  step.b12 = -late0;
  step.b22 = -late1;
  return step;
}

int substeps(double period, double step) {
  const double longest = period / kSubstepsPerPeriod;
  if (step <= longest) return 1;
  const double estimate = std::ceil(step / longest);
  if (!(estimate <= kMostSubsteps + 1)) return 0;
  int n = static_cast<int>(estimate);
  // The quotient's rounding may leave the estimate one off either way.
  while (n > 1 && step / (n - 1) <= longest) --n;
  while (step / n > longest) ++n;
  return n <= kMostSubsteps ? n : 0;
}

bool period_accepted(double period, double step, std::string& problem) {
  if (!std::isfinite(period) || period < 0) {
    problem = "period " + shortest(period) + " s is not zero or a positive number";
    return false;
  }
  if (period > 0 && substeps(period, step) == 0) {
    problem = "period " + shortest(period) + " s is shorter than a hundredth of the record's step of " +
              shortest(step) + " s";
    return false;
  }
  return true;
}

bool damping_accepted(double damping, std::string& problem) {
  if (damping >= 0 && damping < 1) return true;
  problem = "damping ratio " + shortest(damping) + " is not from 0 to below 1";
  // A ratio written as a percentage, as the design spectra's check hints.
  const double hundredth = damping / 100;
  if (damping >= 1 && hundredth < 1) {
    problem += ": did you mean " + shortest(hundredth) + " (" + shortest(damping) + " %)?";
  }
  return false;
}

}  // namespace quor
