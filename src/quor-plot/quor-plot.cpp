// quor-plot: reads quor's spectrum files and quor-spectrum's csv and writes
// their plot.
// Every file is read and checked before anything is written, so that bad
// input leaves no output file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/line_reader.h"
#include "plot/spectrum_csv.h"
#include "plot/spectrum_plot.h"
#include "plot/spectrum_table.h"
#include "plot/svg_render.h"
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

// A csv header is a short line; reading the first line of a quor file
// this far tells the two apart.
constexpr std::size_t kLongestHeader = 4096;
const char* const kStandardInput = "standard input";

// The spectra of one input: every spectrum of a csv, or one quor file.
bool read_input(const std::string& path, UnitSystem units, std::vector<SpectrumTable>& tables, std::string& error) {
  const bool standard_input = path == "-";
  std::FILE* in = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  std::string first;
  const bool csv = in != nullptr && read_line(in, kLongestHeader, first) == LineStatus::Line &&
                   is_spectrum_csv_header(first);
  bool read = false;
  if (csv) read = read_spectrum_csv(in, standard_input ? kStandardInput : path, first, units, tables, error);
  if (in != nullptr && !standard_input) (void)std::fclose(in);
  if (csv) return read;
  if (standard_input) {
    error = std::string(kStandardInput) + ": only quor-spectrum's csv is read from standard input";
    return false;
  }
  tables.emplace_back();
  return read_spectrum_table(path, tables.back(), error);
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
  std::vector<SpectrumTable> tables;
  for (const std::string& file : options.files) {
    const std::size_t first = tables.size();
    if (!read_input(file, options.plot.units, tables, error)) {
      complain(error);
      return kBadInput;
    }
    for (std::size_t i = first; i < tables.size(); ++i) {
      for (const std::string& warning : skipped_value_warnings(tables[i], options.plot)) complain("warning: " + warning);
    }
  }
  std::string image;
  if (!render_svg(spectrum_svg(tables, options.plot), options.format, options.size, image, error)) {
    complain("cannot draw the plot: " + error);
    return kBadInput;
  }
  return write_output(options.output, image) ? 0 : kBadInput;
}
