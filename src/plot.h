// quor-plot: quor's spectrum files drawn as a tripartite plot in SVG.
#ifndef QUOR_PLOT_H_
#define QUOR_PLOT_H_

#include <string>
#include <vector>

#include "design.h"

// One spectrum file as read. Values that cannot be drawn on logarithmic
// axes (not positive, or not finite) are kept as they are; the plot skips
// them.
struct SpectrumTable {
  std::string name;
  std::vector<SpectrumRow> rows;
};

struct PlotOptions {
  UnitSystem units = UnitSystem::English;
  std::string title = "Elastic design spectrum";
  std::string output;  // empty: standard output
  std::vector<std::string> files;
};

enum class PlotCommand { Draw, Help, Version, UsageError };

PlotCommand parse_plot_arguments(const std::vector<std::string>& arguments, PlotOptions& options,
                                 std::string& error);
std::string plot_usage();

// Reads a file as quor writes it: exactly kSpectrumRows lines of four
// numbers. False with a message naming the file and line otherwise.
constexpr int kSpectrumRows = 149;
bool read_spectrum_table(const std::string& path, SpectrumTable& table, std::string& error);

// Positive and finite: a value the logarithmic axes can show.
bool drawable_on_log_axes(double value);

// One message for each column of each table that has values the plot must
// skip.
std::vector<std::string> skipped_value_warnings(const SpectrumTable& table);

// The whole SVG document; every curve is a path of class "curve" with
// data-file and data-curve attributes, every grid line of the two axes
// carries its value in data-value.
std::string tripartite_svg(const std::vector<SpectrumTable>& tables, const PlotOptions& options);

#endif  // QUOR_PLOT_H_
