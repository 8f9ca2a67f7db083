// The csv that quor-spectrum writes (or quor-record's, which
// plot/record_csv_reader.h reads), read back for drawing: a header naming
// the columns, then one line per period of each spectrum, the spectra one
// after another, each named by its site and damping ratio.
#ifndef QUOR_PLOT_CSV_READER_H_
#define QUOR_PLOT_CSV_READER_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "core/design.h"
#include "plot/quor_file_reader.h"

namespace quor {

// The longest line read; a longer one is refused.
constexpr std::size_t kLongestCsvLine = 4096;

// Reads the rest of the csv from `in`, whose first line, `header`, has
// been read (without its byte order mark): one table per spectrum, added to
// `tables`, labelled by spectrum_label. The columns are found by name in
// any order, others ignored; only the period and the pseudo-velocities are
// read, in the units their names give, which must be `units`. A csv of
// inelastic spectra (with a ductility column) gives a table per spectrum,
// labelled with its μ, whose median and sigma are the yield
// pseudo-velocities. Each spectrum's periods must increase and every
// spectrum have as many rows; the plot's bounds (kMostSpectraPerPlot in
// all the tables, kMostRowsPerSpectrum) hold. False with a message naming
// `name` and the line.
bool read_spectrum_csv(std::FILE* in, const std::string& name, const std::string& header, UnitSystem units,
                       std::vector<SpectrumTable>& tables, std::string& error);

// The reason for a line longer than kLongestCsvLine.
std::string csv_line_too_long();

}  // namespace quor

#endif  // QUOR_PLOT_CSV_READER_H_
