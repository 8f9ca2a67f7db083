// The plots of spectrum tables as SVG documents, in the forms reports use:
// tripartite (pseudo-velocity against period), pseudo-acceleration or
// deformation against period, and pseudo-acceleration against deformation
// (the acceleration–displacement response spectrum).
#ifndef QUOR_PLOT_SPECTRUM_PLOT_H_
#define QUOR_PLOT_SPECTRUM_PLOT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/spectrum.h"
#include "plot/plot_labels.h"
#include "plot/plot_options.h"
#include "plot/spectrum_table.h"

namespace quor {

// True for a curve the plot knows how to draw: ground, median or sigma.
bool plot_curve_named(std::string_view name);

// What one plot takes. Past some hundreds of spectra a legend is no
// longer a key to the curves; quor writes 149 rows a spectrum. Within
// these bounds the memory a plot needs stays bounded whatever the input.
constexpr std::size_t kMostSpectraPerPlot = 200;
constexpr std::size_t kMostRowsPerSpectrum = 1000;

// The refusal of `count` spectra on one plot (a number, or "more than
// 200"), to which the program adds what to do instead.
std::string too_many_spectra(const std::string& count);

// A computed spectrum as a table of the plot, labelled as the plot of
// quor-spectrum's csv labels it. An inelastic spectrum's design curves are
// its yield values, as that plot draws them. A warning names the spectrum
// in plain text ("site A, damping 0") and the row of its period.
SpectrumTable computed_spectrum_table(const Spectrum& spectrum);

// The whole SVG document, each table a spectrum labelled by its name.
// Every curve is a path of class "curve" with data-file (the label) and
// data-curve (ground, median or sigma); a ground motion that every table
// shares is drawn once, with data-spectrum="all". Grid lines carry their
// value in data-value, in classes named for the quantity: period-grid,
// velocity-grid, pseudo-acceleration-grid, deformation-grid; the ADRS
// form's lines of constant period are of class period-line.
std::string spectrum_svg(const std::vector<SpectrumTable>& tables, const PlotOptions& options);
// One message for each column of the table that has values the plot skips
// in this form: on logarithmic axes values that are not positive and
// finite, on linear axes values that are not finite.
std::vector<std::string> skipped_value_warnings(const SpectrumTable& table, const PlotOptions& options);

}  // namespace quor

#endif  // QUOR_PLOT_SPECTRUM_PLOT_H_
