// The csv that quor-spectrum writes, read back for drawing: a header naming
// the columns, then one line per period of each spectrum, the spectra one
// after another, each named by its site and damping ratio.
#ifndef QUOR_PLOT_CSV_READER_H_
#define QUOR_PLOT_CSV_READER_H_

#include <cstdio>
#include <string>
#include <vector>

#include "core/design.h"
#include "plot/quor_file_reader.h"

namespace quor {

// Reads the whole csv from `in`: one table per spectrum, labelled by
// spectrum_label. The columns are found by name in any order; only the
// period and the pseudo-velocities are read, in the units their names
// give, which must be `units`. A csv of inelastic spectra (with a
// ductility column) gives a table per spectrum, labelled with its μ, whose
// median and sigma are the yield pseudo-velocities. False with a message
// naming `name` and the line.
bool read_spectrum_csv(std::FILE* in, const std::string& name, UnitSystem units, std::vector<SpectrumTable>& tables,
                       std::string& error);

}  // namespace quor

#endif  // QUOR_PLOT_CSV_READER_H_
