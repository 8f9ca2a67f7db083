// Where a label can go on the canvas: its box, rotated as the text is, and
// whether a line drawn there or another label's box crosses it.
#ifndef QUOR_PLOT_LABEL_ROOM_H_
#define QUOR_PLOT_LABEL_ROOM_H_

#include <vector>

namespace quor {

struct CanvasPoint {
  double x = 0, y = 0;
};
// A curve as drawn: one polyline for each stroke of its pen.
using Polyline = std::vector<CanvasPoint>;

// The box of a text that runs from `origin` at `angle` degrees (SVG's
// rotate(), clockwise on the canvas), `length` long, reaching `above`
// over the line through origin and `below` under it.
struct LabelBox {
  CanvasPoint origin;
  double angle = 0, length = 0, above = 0, below = 0;
};

// The box with `margin` more on every side.
LabelBox grown(const LabelBox& box, double margin);
// True when any part of segment a–b lies inside the box.
bool segment_crosses(const LabelBox& box, CanvasPoint a, CanvasPoint b);
// True when no segment of the lines crosses the box.
bool clear_of(const LabelBox& box, const std::vector<Polyline>& lines);
// True when the boxes share any area (or touch).
bool boxes_overlap(const LabelBox& a, const LabelBox& b);
// The box's four corners.
std::vector<CanvasPoint> box_corners(const LabelBox& box);

}  // namespace quor

#endif  // QUOR_PLOT_LABEL_ROOM_H_
