// Each test works in the box's own frame, where it is the rectangle
// [0, length] × [−above, below]: a segment is clipped to it as Liang and
// Barsky do.
#include "plot/label_room.h"

#include <cmath>

#include "core/portable_math.h"

namespace quor {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// A canvas point in the box's frame: along the text, and down from it.
CanvasPoint local(const LabelBox& box, CanvasPoint p) {
  const double c = portable_cos(box.angle * kDegree), s = portable_sin(box.angle * kDegree);
  const double dx = p.x - box.origin.x, dy = p.y - box.origin.y;
  return {dx * c + dy * s, -dx * s + dy * c};
}

// Narrows [t0, t1] of the segment's parameter to where p·t ≤ q holds.
bool clip(double p, double q, double& t0, double& t1) {
  if (p == 0) return q >= 0;
  const double t = q / p;
  if (p < 0) {
    if (t > t1) return false;
    if (t > t0) t0 = t;
  } else {
    if (t < t0) return false;
    if (t < t1) t1 = t;
  }
  return true;
}

}  // namespace

LabelBox grown(const LabelBox& box, double margin) {
  const double c = portable_cos(box.angle * kDegree), s = portable_sin(box.angle * kDegree);
  return {{box.origin.x - margin * c, box.origin.y - margin * s}, box.angle, box.length + 2 * margin,
          box.above + margin, box.below + margin};
}

bool segment_crosses(const LabelBox& box, CanvasPoint a, CanvasPoint b) {
  const CanvasPoint la = local(box, a), lb = local(box, b);
  const double du = lb.x - la.x, dv = lb.y - la.y;
  double t0 = 0, t1 = 1;
  return clip(-du, la.x, t0, t1) && clip(du, box.length - la.x, t0, t1) && clip(-dv, la.y + box.above, t0, t1) &&
         clip(dv, box.below - la.y, t0, t1);
}

bool clear_of(const LabelBox& box, const std::vector<Polyline>& lines) {
  for (const Polyline& line : lines) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (segment_crosses(box, line[i - 1], line[i])) return false;
    }
  }
  return true;
}

std::vector<CanvasPoint> box_corners(const LabelBox& box) {
  const double c = portable_cos(box.angle * kDegree), s = portable_sin(box.angle * kDegree);
  const auto at = [&](double u, double v) { return CanvasPoint{box.origin.x + u * c - v * s, box.origin.y + u * s + v * c}; };
  return {at(0, -box.above), at(box.length, -box.above), at(box.length, box.below), at(0, box.below)};
}

bool boxes_overlap(const LabelBox& a, const LabelBox& b) {
  // Boxes whose origins are further apart than both can reach cannot meet.
  const double reach_a = a.length + a.above + a.below, reach_b = b.length + b.above + b.below;
  const double dx = a.origin.x - b.origin.x, dy = a.origin.y - b.origin.y;
  if (std::sqrt(dx * dx + dy * dy) > reach_a + reach_b) return false;
  const auto edges_cross = [](const LabelBox& box, const LabelBox& other) {
    const std::vector<CanvasPoint> c = box_corners(other);
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (segment_crosses(box, c[i], c[(i + 1) % c.size()])) return true;
    }
    return false;
  };
  return edges_cross(a, b) || edges_cross(b, a);
}

}  // namespace quor
