// What the ADRS form draws besides the curves: the lines of constant
// period, and an inelastic spectrum's median at its peak deformation.
#ifndef QUOR_PLOT_ADRS_EXTRAS_H_
#define QUOR_PLOT_ADRS_EXTRAS_H_

#include <string>
#include <utility>
#include <vector>

#include "core/design.h"
#include "plot/plot_frame.h"
#include "plot/plot_options.h"
#include "plot/spectrum_table.h"

namespace quor {

// In the ADRS form an inelastic spectrum's median is drawn a second time at
// its peak deformation μ·Dy, so that the yield point (Dy, Ay) of each period
// and the deformation the structure reaches (μ·Dy, Ay) show side by side.
bool draws_peak(const PlotOptions& o, const SpectrumTable& table);
// μ·Dy as the core forms it for the peak deformation, of the median's
// value `psv` at `period`.
std::pair<double, double> peak_point(const PlotOptions& o, const SpectrumTable& table, double period, double psv);
bool peak_drawable(const PlotOptions& o, const SpectrumTable& table, double period, double psv);

// How the median at its peak deformation is drawn, in the spectrum's colour:
// dash and dot, apart from the one-sigma curve's dots.
inline constexpr const char* kPeakDash = "8 3 1 3";
inline constexpr double kPeakWidth = 1.6;

// The median at its peak deformation, of data-curve "median-peak"; only of
// a table draws_peak holds for.
std::string peak_path(const Frame& f, const PlotOptions& o, const SpectrumTable& table, const char* colour,
                      const std::string& data, std::vector<Polyline>& drawn);

// Lines through the origin of the ADRS form along which the period is
// constant: Sa/Sd = (2π/T)², in the run's units. Each runs through the
// point of a pseudo-velocity of 1 at its period, so that it follows the
// core's conversions exactly. Only lines far enough apart to be told
// apart, and not lying along an edge, are drawn.
std::string period_lines(const Frame& f, UnitSystem units);

}  // namespace quor

#endif  // QUOR_PLOT_ADRS_EXTRAS_H_
