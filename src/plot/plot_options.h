// What a plot of spectra is asked for: its form, its axes, its curves and
// its title.
#ifndef QUOR_PLOT_PLOT_OPTIONS_H_
#define QUOR_PLOT_PLOT_OPTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/design.h"
#include "core/spectrum.h"
#include "plot/spectrum_table.h"

namespace quor {

enum class PlotForm { Tripartite, Acceleration, Displacement, Adrs };

// Which of each spectrum's curves are drawn, by name; each in the plot's
// own order, whatever the order here.
struct CurveChoice {
  std::vector<std::string> names = {kGroundCurve, kElasticCurve, kMedianCurve, kSigmaCurve};
};
bool curve_chosen(const CurveChoice& choice, std::string_view name);

// Limits asked for along one axis (--xlim, --ylim), in the values that axis
// shows; when none are given, the plot chooses them.
struct AxisLimits {
  bool given = false;
  double low = 0, high = 0;
};

struct PlotOptions {
  UnitSystem units = UnitSystem::English;
  PlotForm form = PlotForm::Tripartite;
  // Logarithmic axes for the acceleration and displacement forms; the
  // tripartite form always has them and the ADRS form never does.
  bool log_axes = false;
  CurveChoice curves;
  AxisLimits xlim, ylim;
  // Empty: "Elastic design spectrum", or "Inelastic design spectrum" when
  // any of the spectra is inelastic.
  std::string title;
  // A line under the title, in a lighter face; none when empty.
  std::string subtitle;
  // The canvas's width for a narrow screen, which shows the plot at one
  // pixel a unit so that its text keeps its size: the area narrows to fit
  // (never wider than the figure's own) and the legend goes below it when
  // it would not fit beside. 0 gives the figure's own layout.
  double narrow_width = 0;
};

// The form named on a command line: tripartite, acceleration, displacement
// or adrs.
bool plot_form_named(const std::string& name, PlotForm& form);

}  // namespace quor

#endif  // QUOR_PLOT_PLOT_OPTIONS_H_
