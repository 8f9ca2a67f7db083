// quor-plot: reads quor's spectrum files and writes their tripartite plot.
// Every file is read and checked before anything is written, so that bad
// input leaves no output file, and the output is written so that a failure
// loses nothing (core/safe_output.h).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "core/printable.h"
#include "core/safe_output.h"
#include "core/system_error.h"
#include "plot/spectrum_table.h"
#include "plot/tripartite_plot.h"
#include "quor-plot/plot_command.h"

namespace {

constexpr const char* kVersion = "quor-plot 1.0";
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;

void complain(const std::string& message) { (void)std::fprintf(stderr, "quor-plot: %s\n", message.c_str()); }

// A reader that leaves or a file size limit must make the write fail, to
// be reported, rather than end the program before it can clean up.
void ignore_write_signals() {
#ifdef SIGPIPE
  (void)std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool write_standard_output(const std::string& svg) {
  errno = 0;
  if (std::fwrite(svg.data(), 1, svg.size(), stdout) == svg.size() && std::fflush(stdout) == 0) return true;
  complain("cannot write standard output: " + error_reason(last_error()));
  return false;
}

bool write_file(const std::string& path, const std::string& svg) {
  SafeOutput out;
  if (const int error = open_safe_output(out, path); error != 0) {
    complain("cannot create " + printable(path) + ": " + error_reason(error));
    return false;
  }
  write_safe_output(out, svg);
  if (const int error = commit_safe_output(out); error != 0) {
    complain("cannot write " + printable(path) + ": " + error_reason(error));
    return false;
  }
  return true;
}

// The plot must never replace one of the files it is drawn from.
bool output_is_an_input(const PlotCommandLine& options) {
  if (options.output.empty()) return false;
  for (const std::string& file : options.files) {
    if (!same_file(options.output, file)) continue;
    complain("--output " + printable(options.output) + " is the input file " + printable(file) + "; nothing written");
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  ignore_write_signals();
  PlotCommandLine options;
  std::string error;
  switch (parse_plot_arguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case PlotCommand::Help:
      (void)std::fputs(plot_usage().c_str(), stdout);
      return 0;
    case PlotCommand::Version:
      (void)std::printf("%s\n", kVersion);
      return 0;
    case PlotCommand::UsageError:
      complain(error);
      (void)std::fputs("Try 'quor-plot --help' for more information.\n", stderr);
      return kUsageError;
    case PlotCommand::Draw:
      break;
  }
  if (output_is_an_input(options)) return kBadInput;
  std::vector<SpectrumTable> tables(options.files.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!read_spectrum_table(options.files[i], tables[i], error)) {
      complain(error);
      return kBadInput;
    }
    for (const std::string& warning : skipped_value_warnings(tables[i])) complain("warning: " + warning);
  }
  const std::string svg = tripartite_svg(tables, options.plot);
  const bool written = options.output.empty() ? write_standard_output(svg) : write_file(options.output, svg);
  return written ? 0 : kBadInput;
}
