// What the plot's axes can show.
#ifndef QUOR_PLOT_PLOT_AXES_H_
#define QUOR_PLOT_PLOT_AXES_H_

#include <cmath>

// Positive and finite: a value the logarithmic axes can show.
inline bool drawable_on_log_axes(double value) { return std::isfinite(value) && value > 0; }

#endif  // QUOR_PLOT_PLOT_AXES_H_
