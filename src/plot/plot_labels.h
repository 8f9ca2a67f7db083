// The words a plot shows for its spectra: each spectrum's label in the
// legend and the title above the plot.
#ifndef QUOR_PLOT_PLOT_LABELS_H_
#define QUOR_PLOT_PLOT_LABELS_H_

#include <string>
#include <vector>

#include "plot/plot_options.h"
#include "plot/spectrum_table.h"

namespace quor {

// A number as a label shows it: to twelve digits, so that a damping of
// 0.07 shows as 7 % and not as 7.000000000000001 %.
std::string label_number(double value);

// "SITE, ζ = RATIO", or "ζ = RATIO" when there is no site: every label of
// a spectrum names its damping ratio so, RATIO as the caller shows it.
std::string damping_label(const std::string& site, const std::string& ratio);
// A spectrum's label: "SITE, ζ = 5 %" for a damping ratio of 0.05, or
// "ζ = 5 %" when there is no site.
std::string spectrum_label(const std::string& site, double damping);
// An inelastic spectrum's: "SITE, ζ = 5 %, μ = 4".
std::string inelastic_spectrum_label(const std::string& site, double damping, double ductility);

// The title the plot of these tables shows.
std::string plot_title(const std::vector<SpectrumTable>& tables, const PlotOptions& options);

}  // namespace quor

#endif  // QUOR_PLOT_PLOT_LABELS_H_
