// quor-spectrum's command line.
#ifndef QUOR_QUOR_SPECTRUM_SPECTRUM_COMMAND_H_
#define QUOR_QUOR_SPECTRUM_SPECTRUM_COMMAND_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/spectrum_formats.h"
#include "core/spectrum.h"
#include "plot/spectrum_plot.h"
#include "render/svg_render.h"
#include "command/command_answer.h"

namespace quor {

struct SpectrumCommandLine {
  UnitSystem units = UnitSystem::English;
  SpectrumRequest single;  // -a, -v and -d, when there is no sites file
  std::vector<double> dampings = {0.05};
  bool damping_given = false;
  std::vector<double> ductilities;  // none: the elastic spectrum alone
  bool sites_given = false;
  std::string sites;  // the sites file; "-" for standard input
  const SpectrumFormat* format = &quor_format();
  // newmark-hall, but velocity-factor for the quor format, which is the
  // dialogue's file and holds nothing else.
  Construction construction = Construction::NewmarkHall;
  std::vector<double> periods;  // --periods; none: the 149-period grid
  std::string curve = kMedianCurve;  // the curve of a format of one curve
  std::string output;  // empty: standard output
  bool replace = false;  // --replace: the earlier run in the output folder
  std::size_t jobs = 0;  // -j: threads; 0 for every processor the run may use
  // -f svg, png or pdf: every spectrum on one plot, in place of `format`.
  bool draws = false;
  ImageFormat image = ImageFormat::Svg;
  PlotOptions plot;  // in the units of --units
  ImageSize size;
};

// A usage error comes with its message, input quoted through printable().
CommandStep parse_spectrum_arguments(const std::vector<std::string>& arguments, SpectrumCommandLine& command,
                                std::string& error);
std::string spectrum_usage();

// True when the command asks for more than one spectrum: several damping
// ratios or ductilities, or a sites file (whatever number of sites it holds).
bool several_spectra(const SpectrumCommandLine& command);

}  // namespace quor

#endif  // QUOR_QUOR_SPECTRUM_SPECTRUM_COMMAND_H_
