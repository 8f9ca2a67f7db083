// The legend: one line for each spectrum, each kind of curve and each note,
// placed beside the plot area or below it so that it always fits, the
// canvas growing to hold it.
#ifndef QUOR_PLOT_PLOT_LEGEND_H_
#define QUOR_PLOT_PLOT_LEGEND_H_

#include <string>
#include <vector>

#include "plot/plot_axes.h"

namespace quor {

// A line of the legend: a swatch of a curve's style and a text, or a text
// alone when colour is null.
struct LegendEntry {
  std::string text;
  std::string css_class;
  const char* colour = nullptr;
  const char* dash = "";
  double width = 0;
};

struct PlacedLegend {
  std::string svg;
  double canvas_width = 0, canvas_height = 0;
};

// Fills columns top to bottom to the right of the area, at most two of
// them; more entries than two columns hold go below the area in as many
// columns as the canvas width takes. Every entry's box is written as a
// rect of class "legend-box" (not painted), and no box overlaps the area,
// another box or the canvas edge. The canvas is at least the size given;
// with `keep_width`, a legend that would widen it beside the area goes
// below the area instead, for a canvas that must fit a narrow screen.
PlacedLegend place_legend(const std::vector<LegendEntry>& entries, const PlotArea& area, double canvas_width,
                          double canvas_height, bool keep_width = false);

}  // namespace quor

#endif  // QUOR_PLOT_PLOT_LEGEND_H_
