// The long csv that quor-record writes (record/record_formats.h), read
// back for drawing: one line per record, measure, damping ratio and
// period; each record's curve a table of its own, labelled as quor-record's
// own plot labels it (plot/record_tables.h), a design spectrum's median and
// sigma in one table.
#ifndef QUOR_PLOT_RECORD_CSV_READER_H_
#define QUOR_PLOT_RECORD_CSV_READER_H_

#include <cstdio>
#include <string>
#include <vector>

#include "core/design.h"
#include "plot/spectrum_table.h"

namespace quor {

// Whether a csv header's column names are those of quor-record's csv: it
// has the columns record and measure.
bool is_record_csv_header(const std::vector<std::string>& names);

// As read_spectrum_csv (plot/csv_reader.h): the rest of `in` after its
// header; only the record, measure, damping, period and pseudo-velocity are
// read, in the units the names give, which must be `units`. The lines of a
// csv with ductilities repeat each curve for each ductility: the curve is
// read from the first ductility's lines. Period 0, which no form of the
// plot draws as a period, is left out. False with a message naming `name`
// and the line.
bool read_record_csv(std::FILE* in, const std::string& name, const std::vector<std::string>& names,
                     UnitSystem units, std::vector<SpectrumTable>& tables, std::string& error);

}  // namespace quor

#endif  // QUOR_PLOT_RECORD_CSV_READER_H_
