// The plots of spectrum tables as SVG documents, in the forms reports use:
// tripartite (pseudo-velocity against period), pseudo-acceleration or
// deformation against period, and pseudo-acceleration against deformation
// (the acceleration–displacement response spectrum).
#ifndef QUOR_PLOT_SPECTRUM_PLOT_H_
#define QUOR_PLOT_SPECTRUM_PLOT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/design.h"
#include "core/spectrum.h"
#include "plot/quor_file_reader.h"

namespace quor {

// What one plot takes. Past some hundreds of spectra a legend is no
// longer a key to the curves; quor writes 149 rows a spectrum. Within
// these bounds the memory a plot needs stays bounded whatever the input.
constexpr std::size_t kMostSpectraPerPlot = 200;
constexpr std::size_t kMostRowsPerSpectrum = 1000;

// The refusal of `count` spectra on one plot (a number, or "more than
// 200"), to which the program adds what to do instead.
std::string too_many_spectra(const std::string& count);

enum class PlotForm { Tripartite, Acceleration, Displacement, Adrs };

// Which of each spectrum's curves are drawn.
struct CurveChoice {
  bool ground = true, median = true, sigma = true;
};

struct PlotOptions {
  UnitSystem units = UnitSystem::English;
  PlotForm form = PlotForm::Tripartite;
  // Logarithmic axes for the acceleration and displacement forms; the
  // tripartite form always has them and the ADRS form never does.
  bool log_axes = false;
  CurveChoice curves;
  // Empty: "Elastic design spectrum", or "Inelastic design spectrum" when
  // any of the spectra is inelastic.
  std::string title;
};

// The form named on a command line: tripartite, acceleration, displacement
// or adrs.
bool plot_form_named(const std::string& name, PlotForm& form);

// A spectrum's label: "SITE, ζ = 5 %" for a damping ratio of 0.05, or
// "ζ = 5 %" when there is no site.
std::string spectrum_label(const std::string& site, double damping);
// An inelastic spectrum's: "SITE, ζ = 5 %, μ = 4".
std::string inelastic_spectrum_label(const std::string& site, double damping, double ductility);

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
// The title the plot of these tables shows.
std::string plot_title(const std::vector<SpectrumTable>& tables, const PlotOptions& options);

// One message for each column of the table that has values the plot skips
// in this form: on logarithmic axes values that are not positive and
// finite, on linear axes values that are not finite.
std::vector<std::string> skipped_value_warnings(const SpectrumTable& table, const PlotOptions& options);

}  // namespace quor

#endif  // QUOR_PLOT_SPECTRUM_PLOT_H_
