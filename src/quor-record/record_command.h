// quor-record's command line: the options in quor-spectrum's style and
// names where they mean the same, then the record files.
#ifndef QUOR_QUOR_RECORD_RECORD_COMMAND_H_
#define QUOR_QUOR_RECORD_RECORD_COMMAND_H_

#include <cstddef>
#include <string>
#include <vector>

#include "plot/plot_options.h"
#include "record/record_formats.h"
#include "record/record_reader.h"
#include "record/record_report.h"
#include "render/svg_render.h"
#include "command/command_answer.h"

namespace quor {

struct RecordCommandLine {
  RecordSettings settings;
  std::vector<std::string> records;  // the files, in the order given; "-": standard input
  bool step_given = false;
  double step = 0;  // --dt, for files of accelerations alone
  AccelerationUnit record_unit = AccelerationUnit::G;
  const RecordOutputFormat* format = nullptr;  // csv by default
  bool draws = false;  // -f svg, png or pdf: every spectrum on one plot
  ImageFormat image = ImageFormat::Svg;
  PlotOptions plot;
  ImageSize size;
  std::string output;  // empty: standard output
  std::size_t jobs = 0;  // 0: one per core the process may use
  bool histories = false;
  bool scale = false;
  double tmin = 0, tmax = 0;
  std::string target;  // --target FILE; empty: the design spectrum of each record
};

// A usage error comes with its message, input quoted through printable().
CommandStep parse_record_arguments(const std::vector<std::string>& arguments, RecordCommandLine& command,
                                std::string& error);
std::string record_usage();

}  // namespace quor

#endif  // QUOR_QUOR_RECORD_RECORD_COMMAND_H_
