// The csv that quor-spectrum writes, read back for drawing: a header naming
// the columns, then one line per period of each spectrum, the spectra one
// after another, each named by its site and damping ratio.
#ifndef QUOR_PLOT_SPECTRUM_CSV_H_
#define QUOR_PLOT_SPECTRUM_CSV_H_

#include <cstdio>
#include <string>
#include <vector>

#include "core/design.h"
#include "plot/spectrum_table.h"

// True when a file's first line is such a header.
bool is_spectrum_csv_header(const std::string& first_line);

// Reads the lines after the header (already read from `in`) into one table
// per spectrum, labelled "SITE, ζ = 5 %" (without "SITE, " for a spectrum
// of no site). The columns are found by name in any order; only the
// period and the pseudo-velocities are read, in the units their names give,
// which must be `units`. False with a message naming `name` and the line.
bool read_spectrum_csv(std::FILE* in, const std::string& name, const std::string& header, UnitSystem units,
                       std::vector<SpectrumTable>& tables, std::string& error);

#endif  // QUOR_PLOT_SPECTRUM_CSV_H_
