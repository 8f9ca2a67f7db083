// Any bytes as one input of quor-plot, which its first line makes a csv of
// quor-spectrum or a quor file: reading must end within the plot's bounds;
// a refusal names the input in printable text; what is accepted holds what
// the readers promise: a quor file's 149 rows, or csv spectra of as many
// rows each, periods increasing, each row's line after the last.
#include <stdio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/spectrum_model.h"
#include "plot/spectrum_input.h"
#include "plot/spectrum_plot.h"

using namespace quor;  // the fuzzer's entry point is C's, outside the namespace

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "violated: %s\n", what);
  std::abort();
}

void check_csv_spectra(const std::vector<SpectrumTable>& tables) {
  int last_line = 1;  // the header's
  for (const SpectrumTable& table : tables) {
    require(table.periods.size() == tables.front().periods.size(), "spectra of a csv with different row counts");
    require(table.lines.size() == table.periods.size(), "a row without its line");
    for (const TableCurve& curve : table.curves) {
      require(curve.psv.size() == table.periods.size(), "a curve of other than one value a period");
    }
    for (std::size_t i = 0; i < table.periods.size(); ++i) {
      require(i == 0 || table.periods[i] > table.periods[i - 1], "periods that do not increase");
      require(table.lines[i] > last_line, "rows out of line order");
      last_line = table.lines[i];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) bytes = "\n";  // fmemopen takes no empty buffer
  FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
  require(in != nullptr, "fmemopen failed");
  std::vector<SpectrumTable> tables;
  std::string error;
  const bool read = read_spectrum_input(in, "input", UnitSystem::English, tables, error);
  (void)std::fclose(in);
  if (!read) {
    require(error.rfind("input", 0) == 0 || error.rfind("cannot read input", 0) == 0, "a refusal without the name");
    require(std::all_of(error.begin(), error.end(), [](char c) { return c >= 0x20 && c < 0x7f; }),
            "a refusal with a byte that is not printable");
    return 0;
  }
  require(error.empty(), "accepted with a message");
  require(!tables.empty() && tables.size() <= kMostSpectraPerPlot, "spectra beyond the plot's bound");
  for (const SpectrumTable& table : tables) {
    require(!table.periods.empty() && table.periods.size() <= kMostRowsPerSpectrum, "rows beyond the plot's bound");
  }
  if (tables.front().lines.empty()) {
    require(tables.size() == 1 && tables.front().periods.size() == static_cast<std::size_t>(kSpectrumRows),
            "a quor file of other than 149 rows");
  } else {
    check_csv_spectra(tables);
  }
  return 0;
}
