// quor-plot's command line.
#ifndef QUOR_QUOR_PLOT_PLOT_COMMAND_H_
#define QUOR_QUOR_PLOT_PLOT_COMMAND_H_

#include <string>
#include <vector>

#include "plot/spectrum_plot.h"
#include "render/svg_render.h"
#include "command/command_answer.h"

namespace quor {

struct PlotCommandLine {
  PlotOptions plot;
  std::string output;  // empty: standard output
  ImageFormat format = ImageFormat::Svg;  // from --format, else the output's extension
  ImageSize size;
  std::vector<std::string> files;
  // --label: the legend's name for each of the first files' spectra.
  std::vector<std::string> labels;
};

CommandStep parse_plot_arguments(const std::vector<std::string>& arguments, PlotCommandLine& command,
                                std::string& error);
std::string plot_usage();

}  // namespace quor

#endif  // QUOR_QUOR_PLOT_PLOT_COMMAND_H_
