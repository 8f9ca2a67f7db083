#include "record/rotd.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "core/design.h"
#include "core/portable_math.h"
#include "core/shortest_number.h"
#include "record/oscillator_lanes.h"
#include "record/response_spectrum.h"

namespace quor {

namespace {

// Sub-steps of history held at a time for each group of lanes (a block
// of 512 record steps of one sub-step each, fewer steps of more): the
// memory stays bounded whatever the record, and the hulls, merged block by
// block, stay close enough to the motion to turn most points away.
constexpr std::size_t kBlockRows = 512;

// The inner disc is shrunk by this much, so that its rounding can never
// let it reach outside the hull.
constexpr double kDiscMargin = 1 - 1e-12;

// Sectors of the plane about the origin, each pointing to a vertex at or
// before it, so that the wedge of a point is found in a step or two.
constexpr std::size_t kSectors = 128;

struct Point {
  double x = 0;
  double y = 0;
};

// The order of the monotone chain: by x, then y. A type rather than a
// function, so that the sorts and merges inline it.
struct Before {
  bool operator()(const Point& a, const Point& b) const { return a.x < b.x || (a.x == b.x && a.y < b.y); }
};
constexpr Before before;

// Positive when o, a, b turn counter-clockwise.
double turn(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Positive when the origin, a, b turn counter-clockwise.
double cross(const Point& a, const Point& b) { return a.x * b.y - a.y * b.x; }

// The convex hull's vertices of points sorted by `before`, into `hull`,
// counter-clockwise from the first, by Andrew's monotone chain: collinear
// and repeated points are left out.
void hull_of_sorted(const std::vector<Point>& points, std::vector<Point>& hull) {
  if (points.size() < 3) {
    hull = points;
    return;
  }
  hull.resize(2 * points.size());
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
}

// A pseudo-angle from 0 to 4 that grows with the angle of (x, y) about
// the origin: a division where the angle would need atan2.
double pseudo_angle(const Point& p) {
  const double size = std::fabs(p.x) + std::fabs(p.y);
  if (size == 0) return 0;
  if (p.y >= 0) return p.x >= 0 ? p.y / size : 1 - p.x / size;
  return p.x < 0 ? 2 - p.y / size : 3 + p.x / size;
}

std::size_t sector_of(const Point& p) {
  const auto sector = static_cast<std::size_t>(pseudo_angle(p) * (kSectors / 4.0));
  return std::min(sector, kSectors - 1);
}

// The hull of the points so far and their mirror images through the
// origin, which has the same support |p . d| in every direction and holds
// the origin: a point strictly inside it can raise no angle's peak. The
// disc about the origin that fits inside answers most points at the cost
// of two products and a sum; the others are placed in the wedge from the
// origin that holds them, found from their sector.
struct MirroredHull {
  std::vector<Point> vertices;  // counter-clockwise; fewer than 3 hold nothing inside
  double disc = 0;              // the squared radius of the disc inside
  std::size_t sector_vertex[kSectors] = {};
};

void index_hull(MirroredHull& hull, std::vector<std::size_t>& sectors) {
  const std::vector<Point>& v = hull.vertices;
  hull.disc = 0;
  if (v.size() < 3) return;
  // The disc: the smallest squared distance from the origin to an edge's
  // line, (twice the triangle's area)^2 / length^2, compared as fractions.
  double area2 = std::numeric_limits<double>::infinity();
  double length2 = 1;
  sectors.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Point& a = v[i];
    const Point& b = v[(i + 1) % v.size()];
    const double twice_area = cross(a, b);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double edge2 = dx * dx + dy * dy;
    if (twice_area * twice_area * length2 < area2 * edge2) {
      area2 = twice_area * twice_area;
      length2 = edge2;
    }
    sectors[i] = sector_of(a);
  }
  hull.disc = area2 / length2 * kDiscMargin;
  // Each sector points to the vertex whose wedge holds the sector's start:
  // wedge i spans the sectors after v[i]'s up to v[i + 1]'s.
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::size_t to = sectors[(i + 1) % v.size()];
    for (std::size_t s = sectors[i]; s != to;) {
      s = (s + 1) % kSectors;
      hull.sector_vertex[s] = i;
    }
  }
}

// For a point outside the hull's disc.
bool strictly_inside(const MirroredHull& hull, const Point& p) {
  const std::vector<Point>& v = hull.vertices;
  const std::size_t count = v.size();
  if (count < 3) return false;
  const auto at = [&v, count](std::size_t i) -> const Point& { return v[i % count]; };
  // The wedge between the rays to v[i] and v[i + 1] that holds p: p is
  // not clockwise of the first ray and is clockwise of the second. It is
  // one of the wedges of p's sector, found by bisection; the walks
  // correct what the pseudo-angle's rounding misplaces.
  const std::size_t sector = sector_of(p);
  std::size_t low = hull.sector_vertex[sector];
  std::size_t high = hull.sector_vertex[(sector + 1) % kSectors];
  if (high < low) high += count;
  ++high;
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (cross(at(middle), p) >= 0) {
      low = middle;
    } else {
      high = middle;
    }
  }
  std::size_t i = low % count;
  for (std::size_t steps = 0; steps < count && cross(v[i], p) < 0; ++steps) i = (i + count - 1) % count;
  for (std::size_t steps = 0; steps < count && cross(at(i + 1), p) >= 0; ++steps) i = (i + 1) % count;
  return turn(v[i], at(i + 1), p) > 0;
}

// Buffers that the merges of one group of lanes reuse.
struct HullScratch {
  std::vector<Point> mirrored;
  std::vector<Point> added;
  std::vector<Point> kept;
  std::vector<Point> all;
  std::vector<std::size_t> sectors;
};

// Points outside the hull, and their mirror images, merged into it. The
// hull's vertices are already in order along its lower and upper chains,
// and the mirror images of sorted points are sorted backwards, so only
// the new points are sorted.
void extend_hull(MirroredHull& hull, std::vector<Point>& outside, HullScratch& scratch) {
  if (outside.empty()) return;
  std::sort(outside.begin(), outside.end(), before);
  scratch.mirrored.clear();
  for (auto p = outside.rbegin(); p != outside.rend(); ++p) scratch.mirrored.push_back({-p->x, -p->y});
  scratch.added.resize(2 * outside.size());
  std::merge(outside.begin(), outside.end(), scratch.mirrored.begin(), scratch.mirrored.end(), scratch.added.begin(),
             before);
  const std::vector<Point>& v = hull.vertices;
  const auto rightmost = std::max_element(v.begin(), v.end(), before);
  scratch.kept.resize(v.size());
  std::merge(v.begin(), rightmost, v.rbegin(), std::make_reverse_iterator(rightmost), scratch.kept.begin(), before);
  scratch.all.resize(scratch.kept.size() + scratch.added.size());
  std::merge(scratch.kept.begin(), scratch.kept.end(), scratch.added.begin(), scratch.added.end(),
             scratch.all.begin(), before);
  hull_of_sorted(scratch.all, hull.vertices);
  index_hull(hull, scratch.sectors);
}

// |p . d| at each angle, the largest over the vertices.
std::array<double, kRotationAngles> hull_peaks(const std::vector<Point>& vertices,
                                               const std::array<RotationDirection, kRotationAngles>& directions) {
  std::array<double, kRotationAngles> peaks{};
  for (std::size_t k = 0; k < kRotationAngles; ++k) {
    double peak = 0;
    for (const Point& p : vertices) {
      peak = std::max(peak, std::fabs(p.x * directions[k].cosine + p.y * directions[k].sine));
    }
    peaks[k] = peak;
  }
  return peaks;
}

// The mirrored hull of a whole set of points at once.
std::vector<Point> mirrored_hull(std::vector<Point> points) {
  MirroredHull hull;  // empty: every point is outside
  HullScratch scratch;
  extend_hull(hull, points, scratch);
  return hull.vertices;
}

bool components_match(const RecordedMotion& first, const RecordedMotion& second, std::string& error) {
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
  const auto refused = std::find_if(percentiles.begin(), percentiles.end(), [](double p) { return !(p >= 0 && p <= 100); });
  if (refused == percentiles.end()) return true;
  error = "percentile " + shortest(*refused) + " is not from 0 to 100";
  return false;
}

// What one group of lanes gives: the peaks at each angle of each lane.
std::vector<std::array<double, kRotationAngles>> group_peaks(const LaneGroup& group, const RecordedMotion& first,
                                                             const RecordedMotion& second,
                                                             const std::array<RotationDirection, kRotationAngles>& d) {
  const std::size_t last = first.acceleration.size() - 1;
  const std::size_t n = static_cast<std::size_t>(group.substeps);
  const std::size_t block = std::max<std::size_t>(1, kBlockRows / n);
  std::vector<double> history1(block * n * kLanes);
  std::vector<double> history2(history1.size());
  std::vector<MirroredHull> hulls(group.used);
  std::vector<std::vector<Point>> outside(group.used);
  HullScratch scratch;
  double discs[kLanes] = {};
  LaneState state1;
  LaneState state2;
  for (std::size_t begin = 0; begin < last; begin += block) {
    const std::size_t end = std::min(begin + block, last);
    advance_lanes_recording(group.coefficients, state1, first.acceleration.data(), begin, end, group.substeps,
                            history1.data());
    advance_lanes_recording(group.coefficients, state2, second.acceleration.data(), begin, end, group.substeps,
                            history2.data());
    const std::size_t rows = (end - begin) * n;
    // A row at a time, all lanes together: the discs' tests are vector
    // arithmetic and each row of history is read once.
    for (std::size_t r = 0; r < rows; ++r) {
      const double* x = &history1[r * kLanes];
      const double* y = &history2[r * kLanes];
      bool in_disc[kLanes] = {};
      for (std::size_t l = 0; l < kLanes; ++l) in_disc[l] = x[l] * x[l] + y[l] * y[l] < discs[l];
      for (std::size_t l = 0; l < group.used; ++l) {
        if (!in_disc[l] && !strictly_inside(hulls[l], {x[l], y[l]})) outside[l].push_back({x[l], y[l]});
      }
    }
    for (std::size_t l = 0; l < group.used; ++l) {
      extend_hull(hulls[l], outside[l], scratch);
      discs[l] = hulls[l].disc;
      outside[l].clear();
    }
  }
  std::vector<std::array<double, kRotationAngles>> peaks(hulls.size());
  std::transform(hulls.begin(), hulls.end(), peaks.begin(),
                 [&d](const MirroredHull& hull) { return hull_peaks(hull.vertices, d); });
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
  return hull_peaks(mirrored_hull(std::move(points)), rotation_directions());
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

bool rotd_spectrum(const RecordedMotion& first, const RecordedMotion& second, const std::vector<double>& periods,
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
  const std::array<double, kRotationAngles> ground_peaks = hull_peaks(mirrored_hull(std::move(ground)), directions);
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
