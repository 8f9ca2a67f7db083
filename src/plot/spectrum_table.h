// quor's spectrum files read back for drawing.
#ifndef QUOR_PLOT_SPECTRUM_TABLE_H_
#define QUOR_PLOT_SPECTRUM_TABLE_H_

#include <string>
#include <vector>

#include "core/design.h"

// One spectrum as read, labelled by its name. Values that cannot be drawn
// are kept as they are; the plot skips them.
struct SpectrumTable {
  std::string name;
  std::vector<SpectrumRow> rows;
};

// Reads a file as quor writes it: exactly kSpectrumRows lines of four
// numbers. False with a message naming the file and line otherwise.
bool read_spectrum_table(const std::string& path, SpectrumTable& table, std::string& error);

#endif  // QUOR_PLOT_SPECTRUM_TABLE_H_
