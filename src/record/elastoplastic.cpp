#include "record/elastoplastic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/design.h"
#include "core/portable_math.h"
#include "core/shortest_number.h"
#include "record/oscillator_lanes.h"
#include "record/oscillator_step.h"
#include "record/response_spectrum.h"

namespace quor {

namespace {

// Safeguards: the events one sub-step may hold (after which it ends in the
// state it is in), the iterations of one event's search, and the width in
// time, as a fraction of the sub-step, to which an event is found.
constexpr int kMostEvents = 16;
constexpr int kMostIterations = 100;
constexpr double kEventResolution = 1e-13;
// A turn of the motion inside a sub-step is looked into when either end
// of it is beyond this fraction of uy: with sub-steps of a tenth of the
// period at most, a peak between the ends is within a few per cent of
// the larger end (cos(pi / 10) = 0.95 for a free vibration).
constexpr double kTurnCheck = 0.5;
constexpr int kMostSeriesTerms = 200;
constexpr int kMostBisections = 60;

const double kInfinity = std::numeric_limits<double>::infinity();

struct Oscillator {
  double period;
  double damping;
  double w2;  // w^2: stiffness per unit mass
  double c;   // 2 zeta w: damping per unit mass
  double yield;
  double h;  // the sub-step
  OscillatorStep step;  // for a whole sub-step
};

// Elastic: the spring at u - offset; plastic (side +1 or -1): the spring
// held at side * yield while u moves on.
struct State {
  double u = 0;
  double v = 0;
  double offset = 0;
  int side = 0;  // 0 while elastic
  double peak = 0;
};

struct Motion {
  double x;  // the spring's stretch (elastic) or u (plastic)
  double v;
};

double sign_of(double x) { return x < 0 ? -1 : 1; }

// Elastic motion from (x0, v0) under a load going from g0 to g1 over the
// step that `s` is for: the kernel's arithmetic.
Motion elastic_motion(const OscillatorStep& s, double x0, double v0, double g0, double g1) {
  return {(s.a11 * x0 + s.a12 * v0) + (s.b11 * g0 + s.b12 * g1), (s.a21 * x0 + s.a22 * v0) + (s.b21 * g0 + s.b22 * g1)};
}

// (1 - e^-x) / x, (x - 1 + e^-x) / x^2 and (x^2/2 - x + 1 - e^-x) / x^3 as
// their series, without the cancellation of the closed forms for small
// x; x = 2 zeta w t <= 2 (2 pi / 10) here, where some twenty terms do.
struct Phi {
  double p1 = 0, p2 = 0, p3 = 0;
};

Phi phi(double x) {
  Phi sum;
  // The terms (-x)^k / (k + 1)!, (-x)^k / (k + 2)! and (-x)^k / (k + 3)!.
  double t1 = 1;
  double t2 = 0.5;
  double t3 = 1.0 / 6;
  sum.p1 = t1;
  sum.p2 = t2;
  sum.p3 = t3;
  for (int k = 1; k < kMostSeriesTerms; ++k) {
    t1 = t1 * -x / (k + 1);
    t2 = t2 * -x / (k + 2);
    t3 = t3 * -x / (k + 3);
    const Phi next{sum.p1 + t1, sum.p2 + t2, sum.p3 + t3};
    const bool settled = next.p1 == sum.p1 && next.p2 == sum.p2 && next.p3 == sum.p3;
    sum = next;
    if (settled) break;
  }
  return sum;
}

// Plastic motion on `side` from (u0, v0) after t, under a load from gs
// with slope r: u'' + c u' = q0 + q1 t, q0 = -gs - side w^2 uy, q1 = -r.
Motion plastic_motion(const Oscillator& o, int side, double u0, double v0, double gs, double r, double t) {
  const double q0 = -gs - side * (o.w2 * o.yield);
  const double q1 = -r;
  const Phi p = phi(o.c * t);
  const double decay = portable_exp(-(o.c * t));
  return {u0 + v0 * t * p.p1 + q0 * (t * t) * p.p2 + q1 * (t * t * t) * p.p3,
          v0 * decay + q0 * t * p.p1 + q1 * (t * t) * p.p2};
}

// The t in (low, high] where f crosses from <= 0 to > 0, given f(low) <=
// 0 < f(high): Newton's steps while they stay inside the bracket,
// bisection when they leave it. f(t) returns the value and its slope.
template <class F>
double crossing(F f, double low, double high, double span) {
  double t = 0.5 * (low + high);
  for (int i = 0; i < kMostIterations && high - low > kEventResolution * span; ++i) {
    const Motion m = f(t);  // x: the value, v: its slope
    if (m.x > 0) {
      high = t;
    } else {
      low = t;
    }
    const double next = m.v != 0 ? t - m.x / m.v : low;
    t = next > low && next < high ? next : 0.5 * (low + high);
  }
  return high;
}

// One stretch of a sub-step, from a state `left` before its end, under a
// load from gs to g1: it ends at the sub-step's end or at an event, whose
// time is returned (left when none).
double elastic_stretch(const Oscillator& o, State& st, double gs, double g1, double left, bool whole, bool last) {
  const double x0 = st.u - st.offset;
  const double v0 = st.v;
  const double r = (g1 - gs) / left;
  const auto at = [&](double t) {
    return elastic_motion(whole && t == left ? o.step : oscillator_step(o.period, o.damping, t), x0, v0, gs, gs + r * t);
  };
  const Motion end = elastic_motion(whole ? o.step : oscillator_step(o.period, o.damping, left), x0, v0, gs, g1);
  double side = 0;
  double before = left;  // the crossing lies before this
  if (std::fabs(end.x) > o.yield) {
    side = sign_of(end.x);
  } else if (!last && v0 * end.v < 0 && std::max(std::fabs(x0), std::fabs(end.x)) > kTurnCheck * o.yield) {
    // The motion turns inside: where v is 0, is the spring beyond uy?
    const double s = sign_of(v0);
    const double turn = crossing(
        [&](double t) {
          const Motion m = at(t);
          return Motion{-s * m.v, -s * (-(gs + r * t) - o.c * m.v - o.w2 * m.x)};
        },
        0, left, o.h);
    const Motion m = at(turn);
    if (std::fabs(m.x) > o.yield) {
      side = sign_of(m.x);
      before = turn;
    }
  }
  if (side == 0 || last) {
    st.u = end.x + st.offset;
    st.v = end.v;
    return left;
  }
  const auto beyond = [&](double time) {
    const Motion m = at(time);
    return Motion{side * m.x - o.yield, side * m.v};
  };
  double t = 0;
  if (side * x0 - o.yield < 0) {
    t = crossing(beyond, 0, before, o.h);
  } else if (side * v0 <= 0) {
    // At the limit and moving back in, as after an unloading: the
    // crossing comes after the motion turns out again.
    const double turn = crossing(
        [&](double time) {
          const Motion m = at(time);
          return Motion{side * m.v, side * (-(gs + r * time) - o.c * m.v - o.w2 * m.x)};
        },
        0, before, o.h);
    t = beyond(turn).x < 0 ? crossing(beyond, turn, before, o.h) : turn;
  }
  const Motion m = at(t);
  st.u = st.offset + side * o.yield;
  st.v = m.v;
  st.side = static_cast<int>(side);
  return t;
}

double plastic_stretch(const Oscillator& o, State& st, double gs, double g1, double left, bool last) {
  const int side = st.side;
  const double u0 = st.u;
  const double v0 = st.v;
  const double r = (g1 - gs) / left;
  const Motion end = plastic_motion(o, side, u0, v0, gs, r, left);
  double t = left;
  if (side * end.v > 0 || last) {
    st.u = end.x;
    st.v = end.v;
  } else {
    // Unloading: the velocity turns back.
    if (side * v0 > 0) {
      t = crossing(
          [&](double time) {
            const Motion m = plastic_motion(o, side, u0, v0, gs, r, time);
            const double acceleration = -(gs + r * time) - o.c * m.v - side * (o.w2 * o.yield);
            return Motion{-side * m.v, -side * acceleration};
          },
          0, left, o.h);
    } else {
      t = 0;
    }
    st.u = plastic_motion(o, side, u0, v0, gs, r, t).x;
    st.v = 0;
    st.side = 0;
  }
  st.offset = st.u - side * o.yield;
  return t;
}

// One sub-step under a load from g0 to g1, its events found and followed.
void substep(const Oscillator& o, State& st, double g0, double g1) {
  double done = 0;
  double gs = g0;
  for (int events = 0;; ++events) {
    const double left = o.h - done;
    const bool last = events >= kMostEvents;
    const double t = st.side == 0 ? elastic_stretch(o, st, gs, g1, left, done == 0, last)
                                   : plastic_stretch(o, st, gs, g1, left, last);
    st.peak = std::max(st.peak, std::fabs(st.u));
    if (t >= left) return;
    gs = gs + (g1 - gs) * (t / left);
    done += t;
  }
}

// One trial of the search: a yield displacement (as a fraction of Sd)
// and what it gives.
struct Trial {
  double ratio = 1;
  double peak = 0;
  double ductility = 0;
};

Trial trial(const RecordedMotion& motion, double period, double damping, double sd, double ratio) {
  const double yield = ratio * sd;
  const double peak = elastoplastic_peak(motion, period, damping, yield);
  return {ratio, peak, peak / yield};
}

DuctilityPoint point_of(double period, double sd, const Trial& t, double target) {
  DuctilityPoint p;
  const double w = kTwoPi / period;
  p.reached = std::fabs(t.ductility - target) <= kDuctilityTolerance * target;
  p.yield_displacement = t.ratio * sd;
  p.yield_acceleration = w * (w * p.yield_displacement);
  p.peak_displacement = t.peak;
  p.ductility = t.ductility;
  p.reduction = sd / p.yield_displacement;
  return p;
}

}  // namespace

double elastoplastic_peak(const RecordedMotion& motion, double period, double damping, double yield_displacement) {
  const int n = substeps(period, motion.step);
  if (n == 0 || motion.acceleration.empty()) return 0;
  const double w = kTwoPi / period;
  const double h = motion.step / n;
  const Oscillator o{period, damping, w * w, 2 * damping * w, yield_displacement, h,
                     oscillator_step(period, damping, h)};
  State st;
  for (std::size_t i = 0; i + 1 < motion.acceleration.size(); ++i) {
    const double ag0 = motion.acceleration[i];
    const double ag1 = motion.acceleration[i + 1];
    double f0 = ag0;
    for (int j = 1; j <= n; ++j) {
      const double f1 = substep_load(ag0, ag1, j, n);
      substep(o, st, f0, f1);
      f0 = f1;
    }
  }
  return st.peak;
}

DuctilityPoint constant_ductility(const RecordedMotion& motion, double period, double damping, double ductility) {
  if (period == 0) {
    DuctilityPoint rigid;
    rigid.reached = true;
    for (const double a : motion.acceleration) rigid.yield_acceleration = std::max(rigid.yield_acceleration, std::fabs(a));
    rigid.ductility = ductility;
    rigid.reduction = 1;
    return rigid;
  }
  const double sd = elastoplastic_peak(motion, period, damping, kInfinity);
  if (!(sd > 0)) return DuctilityPoint{};
  // A bracket of yield displacements, as fractions of Sd: `high` gives
  // less than the target ductility, `low` at least the target. Sd itself
  // may already give more than 1, as the spring yields at peaks between
  // the sub-steps' ends, which the elastic Sd does not see; then the
  // bracket is sought above it, where the oscillator stays elastic at
  // last.
  const auto within = [ductility](const Trial& t) {
    return std::fabs(t.ductility - ductility) <= kDuctilityTolerance * ductility;
  };
  Trial low = trial(motion, period, damping, sd, 1);
  double high = 1;
  if (low.ductility >= ductility) {
    for (;;) {
      high = low.ratio / kDuctilityScan;
      if (high > 1 / kLowestYieldRatio) return DuctilityPoint{};
      const Trial above = trial(motion, period, damping, sd, high);
      if (above.ductility < ductility) break;
      low = above;
    }
  } else {
    for (;;) {
      const double ratio = high * kDuctilityScan;
      if (ratio < kLowestYieldRatio) return DuctilityPoint{};
      low = trial(motion, period, damping, sd, ratio);
      if (low.ductility >= ductility) break;
      high = ratio;
    }
  }
  for (int i = 0; i < kMostBisections && !within(low); ++i) {
    const Trial middle = trial(motion, period, damping, sd, 0.5 * (low.ratio + high));
    if (within(middle)) return point_of(period, sd, middle, ductility);
    if (middle.ductility >= ductility) {
      low = middle;
    } else {
      high = middle.ratio;
    }
  }
  return point_of(period, sd, low, ductility);
}

bool constant_ductility_spectrum(const RecordedMotion& motion, const std::vector<double>& periods,
                                 const std::vector<double>& dampings, const std::vector<double>& ductilities,
                                 ConstantDuctilitySpectrum& spectrum, std::string& error) {
  spectrum = ConstantDuctilitySpectrum{};
  if (!spectrum_request_accepted(motion, periods, dampings, error)) return false;
  const auto refused = std::find_if(ductilities.begin(), ductilities.end(),
                                    [](double mu) { return !(mu >= 1) || !std::isfinite(mu); });
  if (refused != ductilities.end()) {
    error = "ductility " + shortest(*refused) + " is not a finite number of 1 or more";
    return false;
  }
  spectrum.periods = periods;
  spectrum.dampings = dampings;
  spectrum.ductilities = ductilities;
  for (const double damping : dampings) {
    for (const double period : periods) {
      for (const double mu : ductilities) spectrum.points.push_back(constant_ductility(motion, period, damping, mu));
    }
  }
  return true;
}

}  // namespace quor
