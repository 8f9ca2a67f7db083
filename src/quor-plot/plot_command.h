// quor-plot's command line.
#ifndef QUOR_QUOR_PLOT_PLOT_COMMAND_H_
#define QUOR_QUOR_PLOT_PLOT_COMMAND_H_

#include <string>
#include <vector>

#include "plot/spectrum_plot.h"
#include "plot/svg_render.h"

struct PlotCommandLine {
  PlotOptions plot;
  bool title_given = false;  // else the title says whether the spectra are elastic
  std::string output;  // empty: standard output
  ImageFormat format = ImageFormat::Svg;  // from --format, else the output's extension
  ImageSize size;
  std::vector<std::string> files;
};

enum class PlotCommand { Draw, Help, Version, UsageError };

PlotCommand parse_plot_arguments(const std::vector<std::string>& arguments, PlotCommandLine& command,
                                 std::string& error);
std::string plot_usage();

#endif  // QUOR_QUOR_PLOT_PLOT_COMMAND_H_
