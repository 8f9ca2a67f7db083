// The tripartite plot of spectrum tables, as an SVG document.
#ifndef QUOR_PLOT_TRIPARTITE_PLOT_H_
#define QUOR_PLOT_TRIPARTITE_PLOT_H_

#include <string>
#include <vector>

#include "core/design.h"
#include "plot/spectrum_table.h"

struct PlotOptions {
  UnitSystem units = UnitSystem::English;
  std::string title = "Elastic design spectrum";
};

// The whole SVG document; every curve is a path of class "curve" with
// data-file and data-curve attributes, every grid line of the two axes
// carries its value in data-value.
std::string tripartite_svg(const std::vector<SpectrumTable>& tables, const PlotOptions& options);

#endif  // QUOR_PLOT_TRIPARTITE_PLOT_H_
