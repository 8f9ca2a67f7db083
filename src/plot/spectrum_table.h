// quor's spectrum files read back for drawing.
#ifndef QUOR_PLOT_SPECTRUM_TABLE_H_
#define QUOR_PLOT_SPECTRUM_TABLE_H_

#include <string>
#include <vector>

#include "core/design.h"

// One spectrum file as read. Values that cannot be drawn on logarithmic
// axes (not positive, or not finite) are kept as they are; the plot skips
// them.
struct SpectrumTable {
  std::string name;
  std::vector<SpectrumRow> rows;
};

// Reads a file as quor writes it: exactly kSpectrumRows lines of four
// numbers, out-of-range numbers read as strtod reads them (±inf, ±0).
// False with a message naming the file and line otherwise, the input it
// repeats made printable; reading stops at the first fault, a line too
// long or a row past kSpectrumRows included.
bool read_spectrum_table(const std::string& path, SpectrumTable& table, std::string& error);

// One message for each column of the table that has values the plot must
// skip (see plot/plot_axes.h).
std::vector<std::string> skipped_value_warnings(const SpectrumTable& table);

#endif  // QUOR_PLOT_SPECTRUM_TABLE_H_
