// What the plot's axes can show.
#ifndef QUOR_PLOT_PLOT_AXES_H_
#define QUOR_PLOT_PLOT_AXES_H_

// The values the axes may span: every grid value (1 to 9 times a power of
// ten) of the decades they cover, and every position computed from one,
// is then a finite normal double, however extreme the values drawn.
constexpr double kSmallestDrawable = 1e-300;
constexpr double kLargestDrawable = 1e300;  // itself not drawn
// The two as the warnings name them.
constexpr const char* kDrawableRange = "1e-300 to below 1e+300";

// A value the logarithmic axes can show: within their span, so positive
// and finite.
inline bool drawable_on_log_axes(double value) { return value >= kSmallestDrawable && value < kLargestDrawable; }

#endif  // QUOR_PLOT_PLOT_AXES_H_
