// quor-plot: reads quor's spectrum files and quor-spectrum's csv and writes
// their plot.
// Every file is read and checked before anything is written, so that bad
// input leaves no output file, and the output is written so that a failure
// loses nothing (core/output_target.h).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command/command_answer.h"
#include "core/build_info.h"
#include "core/printable.h"
#include "core/program_start.h"
#include "core/output_target.h"
#include "core/system_error.h"
#include "plot/plot_arguments.h"
#include "plot/quor_file_reader.h"
#include "plot/spectrum_input.h"
#include "plot/spectrum_plot.h"
#include "quor-plot/plot_command.h"
#include "render/svg_render.h"

namespace quor {

namespace {

constexpr const char* kProgram = "quor-plot";

void complain(const std::string& message) { (void)std::fprintf(stderr, "quor-plot: %s\n", message.c_str()); }

// A failed step of the output, with the reason of that step's own call.
void complain_output(const OutputTarget& out, const OutputStatus& status) {
  complain(output_failure(out.shown, status));
}

// To standard output when `path` is empty.
bool write_output(const std::string& path, const std::string& bytes) {
  OutputTarget out;
  const OutputStatus status = write_whole_output(out, path, bytes);
  if (status.error != 0) complain_output(out, status);
  return status.error == 0;
}

const char* const kStandardInput = "standard input";

// The plot must never replace one of the files it is drawn from, standard
// input included.
bool output_is_an_input(const PlotCommandLine& options) {
  for (const std::string& file : options.files) {
    if (!output_is_input(options.output, file)) continue;
    const std::string input = file == kStandardStream ? kStandardInput : "the input file " + printable(file);
    complain("--output " + printable(options.output) + " is " + input + "; nothing written");
    return true;
  }
  return false;
}

// The spectra of one input (plot/spectrum_input.h).
bool read_input(const std::string& path, UnitSystem units, std::vector<SpectrumTable>& tables, std::string& error) {
  const bool standard_input = path == kStandardStream;
  std::FILE* in = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    SpectrumTable unread;
    return read_spectrum_table(path, unread, error);  // for its message
  }
  const bool read = read_spectrum_input(in, standard_input ? kStandardInput : path, units, tables, error);
  if (!standard_input) (void)std::fclose(in);
  return read;
}

// A file's spectra under its --label: the label itself for a file of one
// spectrum, before each spectrum's own name in a csv of several.
void label_tables(const std::string& label, std::vector<SpectrumTable>::iterator first,
                  std::vector<SpectrumTable>::iterator last) {
  if (last - first == 1) {
    first->name = label;
    return;
  }
  for (; first != last; ++first) first->name = label + ", " + first->name;
}

}  // namespace

int run(int argc, char** argv) {
  ignore_write_signals();
  binary_standard_output();
  PlotCommandLine options;
  std::string error;
  const CommandStep step = parse_plot_arguments(std::vector<std::string>(argv + 1, argv + argc), options, error);
  if (step != CommandStep::Run) return answer_command(step, kProgram, plot_usage, error);
  if (options.output.empty() && image_refused_on_terminal(options.format)) {
    complain(terminal_image_refusal(options.format, "--output"));
    return kUsageError;
  }
  if (output_is_an_input(options)) return kBadInput;
  std::vector<SpectrumTable> tables;
  for (std::size_t f = 0; f < options.files.size(); ++f) {
    const std::size_t first = tables.size();
    if (!read_input(options.files[f], options.plot.units, tables, error)) {
      complain(error);
      return kBadInput;
    }
    for (std::size_t i = first; i < tables.size(); ++i) {
      for (const std::string& warning : skipped_value_warnings(tables[i], options.plot)) complain("warning: " + warning);
    }
    // Warnings name the file; the legend names what --label says.
    if (f < options.labels.size()) label_tables(options.labels[f], tables.begin() + static_cast<std::ptrdiff_t>(first), tables.end());
  }
  std::string image;
  if (!render_svg(spectrum_svg(tables, options.plot), options.format, options.size, image, error)) {
    complain("cannot draw the plot: " + error);
    return kBadInput;
  }
  return write_output(options.output, image) ? 0 : kBadInput;
}

}  // namespace quor

int main(int argc, char** argv) { return quor::run_program(quor::kProgram, quor::run, argc, argv); }
