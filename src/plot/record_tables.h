// A record's report as tables of the plot (plot/spectrum_table.h): each
// curve of a record or a pair drawn as a spectrum of its own, the design
// spectrum of its peaks with its median and sigma together.
#ifndef QUOR_PLOT_RECORD_TABLES_H_
#define QUOR_PLOT_RECORD_TABLES_H_

#include <string>
#include <vector>

#include "core/spectrum_model.h"
#include "plot/spectrum_table.h"
#include "record/record_formats.h"

namespace quor {

// The report's curves added to `tables`, each labelled "RECORD, damping
// Z" (a pair's "FIRST+SECOND rotdNN, damping Z", a design spectrum's
// "design of RECORD, damping Z"); the period 0, which no axis of the
// plot's forms shows as a period, is left out. A record's own curve is
// drawn as the plot draws a median.
void add_record_tables(const RecordReport& report, std::vector<SpectrumTable>& tables);

// The label of a table of one curve: its record (a pair's FIRST+SECOND
// with its measure), or "design of RECORD", and the damping ratio.
std::string record_table_label(const std::string& record, const std::string& measure, double damping);

// "Response spectra of records"; with the design spectrum, a title that
// says so and names the construction it is built by.
std::string record_plot_title(bool design, Construction construction);

}  // namespace quor

#endif  // QUOR_PLOT_RECORD_TABLES_H_
