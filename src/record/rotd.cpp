#include "record/rotd.h"

#include <algorithm>
#include <cmath>

#include "core/design.h"
#include "core/portable_math.h"
#include "core/shortest_number.h"
#include "record/oscillator_lanes.h"
#include "record/response_spectrum.h"

namespace quor {

namespace {

// Record steps of history held at a time for each group of lanes: the
// memory stays bounded (8 lanes, two components, up to a few sub-steps)
// and the hulls are merged block by block.
constexpr std::size_t kBlockSteps = 2048;

struct Point {
  double x = 0;
  double y = 0;
};

bool before(const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Positive when o, a, b turn counter-clockwise.
double turn(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull's vertices of `points` (which it reorders), by Andrew's
// monotone chain: collinear and repeated points are left out.
std::vector<Point> convex_hull(std::vector<Point>& points) {
  std::sort(points.begin(), points.end(), before);
  if (points.size() < 3) return points;
  std::vector<Point> hull(2 * points.size());
  std::size_t k = 0;
  for (const Point& p : points) {  // the lower chain
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  const std::size_t lower = k + 1;
  for (std::size_t i = points.size() - 1; i-- > 0;) {  // the upper chain
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);  // the last point is the first
  return hull;
}

// The hull so far and a block of new points, merged.
void extend_hull(std::vector<Point>& hull, std::vector<Point>& points) {
  points.insert(points.end(), hull.begin(), hull.end());
  hull = convex_hull(points);
}

std::array<double, kRotationAngles> hull_peaks(const std::vector<Point>& hull,
                                               const std::array<RotationDirection, kRotationAngles>& directions) {
  std::array<double, kRotationAngles> peaks{};
  for (std::size_t k = 0; k < kRotationAngles; ++k) {
    double peak = 0;
    for (const Point& p : hull) {
      peak = std::max(peak, std::fabs(p.x * directions[k].cosine + p.y * directions[k].sine));
    }
    peaks[k] = peak;
  }
  return peaks;
}

bool components_match(const GroundMotion& first, const GroundMotion& second, std::string& error) {
  if (first.step != second.step) {
    error = "the components' time steps differ: " + shortest(first.step) + " s and " + shortest(second.step) + " s";
  } else if (first.acceleration.size() != second.acceleration.size()) {
    error = "the components' lengths differ: " + std::to_string(first.acceleration.size()) + " and " +
            std::to_string(second.acceleration.size()) + " samples";
  } else if (first.unit != second.unit) {
    error = std::string("the components' units differ: ") + acceleration_unit_name(first.unit) + " and " +
            acceleration_unit_name(second.unit);
  } else {
    return true;
  }
  return false;
}

bool percentiles_accepted(const std::vector<double>& percentiles, std::string& error) {
  for (const double p : percentiles) {
    if (!(p >= 0 && p <= 100)) {
      error = "percentile " + shortest(p) + " is not from 0 to 100";
      return false;
    }
  }
  return true;
}

// What one group of lanes gives: the peaks at each angle of each lane.
std::vector<std::array<double, kRotationAngles>> group_peaks(const LaneGroup& group, const GroundMotion& first,
                                                             const GroundMotion& second,
                                                             const std::array<RotationDirection, kRotationAngles>& d) {
  const std::size_t last = first.acceleration.size() - 1;
  const std::size_t n = static_cast<std::size_t>(group.substeps);
  std::vector<double> history1(kBlockSteps * n * kLanes);
  std::vector<double> history2(history1.size());
  std::vector<std::vector<Point>> hulls(group.used, std::vector<Point>(1));  // the start at rest, (0, 0)
  std::vector<Point> points;
  LaneState state1;
  LaneState state2;
  for (std::size_t begin = 0; begin < last; begin += kBlockSteps) {
    const std::size_t end = std::min(begin + kBlockSteps, last);
    advance_lanes_recording(group.coefficients, state1, first.acceleration.data(), begin, end, group.substeps,
                            history1.data());
    advance_lanes_recording(group.coefficients, state2, second.acceleration.data(), begin, end, group.substeps,
                            history2.data());
    const std::size_t rows = (end - begin) * n;
    for (std::size_t l = 0; l < group.used; ++l) {
      points.resize(rows);
      for (std::size_t r = 0; r < rows; ++r) points[r] = {history1[r * kLanes + l], history2[r * kLanes + l]};
      extend_hull(hulls[l], points);
    }
  }
  std::vector<std::array<double, kRotationAngles>> peaks;
  for (const std::vector<Point>& hull : hulls) peaks.push_back(hull_peaks(hull, d));
  return peaks;
}

void store_percentiles(std::array<double, kRotationAngles> peaks, double period, std::size_t oscillator,
                       RotDSpectrum& spectrum) {
  std::sort(peaks.begin(), peaks.end());
  const std::size_t count = spectrum.percentiles.size();
  for (std::size_t q = 0; q < count; ++q) {
    const double value = percentile_of_sorted(peaks.data(), peaks.size(), spectrum.percentiles[q]);
    const std::size_t at = oscillator * count + q;
    if (period == 0) {
      spectrum.pseudo_acceleration[at] = value;
      continue;
    }
    spectrum.displacement[at] = value;
    spectrum.pseudo_velocity[at] = pseudo_velocity(period, value);
    spectrum.pseudo_acceleration[at] = pseudo_acceleration(period, value);
  }
}

}  // namespace

std::array<RotationDirection, kRotationAngles> rotation_directions() {
  std::array<RotationDirection, kRotationAngles> directions{};
  const double degree = kTwoPi / 360;
  for (std::size_t k = 0; k < kRotationAngles; ++k) {
    const double angle = static_cast<double>(k) * degree;
    directions[k] = {portable_cos(angle), portable_sin(angle)};
  }
  return directions;
}

std::array<double, kRotationAngles> rotated_peaks(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<Point> points(std::min(x.size(), y.size()));
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {x[i], y[i]};
  return hull_peaks(convex_hull(points), rotation_directions());
}

double percentile_of_sorted(const double* sorted, std::size_t count, double percentile) {
  const double position = static_cast<double>(count - 1) * (percentile / 100);
  const double below = std::floor(position);
  const auto low = static_cast<std::size_t>(below);
  const std::size_t high = std::min(low + 1, count - 1);
  const double fraction = position - below;
  const double a = sorted[low];
  const double b = sorted[high];
  // numpy's lerp: from the nearer end, so that the ends come out exact.
  const double difference = b - a;
  return fraction >= 0.5 ? b - difference * (1 - fraction) : a + difference * fraction;
}

bool rotd_spectrum(const GroundMotion& first, const GroundMotion& second, const std::vector<double>& periods,
                   const std::vector<double>& dampings, const std::vector<double>& percentiles, RotDSpectrum& spectrum,
                   std::string& error) {
  spectrum = RotDSpectrum{};
  if (!spectrum_request_accepted(first, periods, dampings, error) || !components_match(first, second, error) ||
      !percentiles_accepted(percentiles, error)) {
    return false;
  }
  spectrum.periods = periods;
  spectrum.dampings = dampings;
  spectrum.percentiles = percentiles;
  const std::size_t values = periods.size() * dampings.size() * percentiles.size();
  spectrum.displacement.assign(values, 0);
  spectrum.pseudo_velocity.assign(values, 0);
  spectrum.pseudo_acceleration.assign(values, 0);
  const std::array<RotationDirection, kRotationAngles> directions = rotation_directions();
  std::vector<Point> ground(first.acceleration.size());
  for (std::size_t i = 0; i < ground.size(); ++i) ground[i] = {first.acceleration[i], second.acceleration[i]};
  const std::array<double, kRotationAngles> ground_peaks = hull_peaks(convex_hull(ground), directions);
  for (std::size_t k = 0; k < periods.size() * dampings.size(); ++k) {
    if (periods[k % periods.size()] == 0) store_percentiles(ground_peaks, 0, k, spectrum);
  }
  for (const LaneGroup& group : lane_groups(periods, dampings, first.step)) {
    const std::vector<std::array<double, kRotationAngles>> peaks = group_peaks(group, first, second, directions);
    for (std::size_t l = 0; l < group.used; ++l) {
      const std::size_t k = group.oscillator[l];
      store_percentiles(peaks[l], periods[k % periods.size()], k, spectrum);
    }
  }
  return true;
}

}  // namespace quor
