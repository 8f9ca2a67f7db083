// The tripartite form: period and pseudo-velocity on logarithmic axes with
// the same length per decade, crossed by the diagonal lines of constant
// displacement and constant pseudo-acceleration.
#ifndef QUOR_PLOT_TRIPARTITE_PLOT_H_
#define QUOR_PLOT_TRIPARTITE_PLOT_H_

#include <string>
#include <vector>

#include "core/design.h"
#include "plot/label_room.h"
#include "plot/plot_axes.h"

namespace quor {

// The largest area within `room` (same top left corner) at equal length per
// decade on both axes.
PlotArea tripartite_area(const AxisRange& period, const AxisRange& velocity, const PlotArea& room);

// Both families of diagonals inside the area of decade axes, in the units
// of the run, of classes "displacement-grid" and "acceleration-grid" with
// the labelled value in data-value. Each labelled line's label (of class
// "diagonal-label", on a white halo) goes where none of `curves` crosses
// it, nor another label, and inside the area; a line with no such place
// along it is left unlabelled. The labels are drawn over the axes' grid,
// so that their halo keeps them readable.
struct TripartiteGrid {
  std::string lines, labels;
};
TripartiteGrid tripartite_diagonals(const PlotAxis& period, const PlotAxis& velocity, UnitSystem units,
                                    const std::vector<Polyline>& curves);

// What the diagonals show, for the legend.
std::vector<std::string> tripartite_notes(UnitSystem units);

}  // namespace quor

#endif  // QUOR_PLOT_TRIPARTITE_PLOT_H_
