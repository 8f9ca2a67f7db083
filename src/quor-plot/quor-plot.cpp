// quor-plot: reads quor's spectrum files and writes their tripartite plot.
// Every file is read and checked before anything is written, so that bad
// input leaves no output file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plot/spectrum_table.h"
#include "plot/spectrum_plot.h"
#include "quor-plot/plot_command.h"

namespace {

constexpr const char* kVersion = "quor-plot 1.0";
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;

void complain(const std::string& message) { (void)std::fprintf(stderr, "quor-plot: %s\n", message.c_str()); }

// Writes the whole document; a file that cannot be written completely is
// removed rather than left half written.
bool write_output(const std::string& path, const std::string& svg) {
  if (path.empty()) return std::fwrite(svg.data(), 1, svg.size(), stdout) == svg.size() && std::fflush(stdout) == 0;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    complain("cannot create " + path + ": " + std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
  const int error = errno;
  if (std::fclose(out) == 0 && written) return true;
  complain("cannot write " + path + ": " + std::strerror(written ? errno : error));
  (void)std::remove(path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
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
  std::vector<SpectrumTable> tables(options.files.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!read_spectrum_table(options.files[i], tables[i], error)) {
      complain(error);
      return kBadInput;
    }
    for (const std::string& warning : skipped_value_warnings(tables[i], options.plot)) complain("warning: " + warning);
  }
  return write_output(options.output, spectrum_svg(tables, options.plot)) ? 0 : kBadInput;
}
