/*
 * Turns a report held in memory into plot tables, one for each curve except that a design sigma
 * joins the table before it. The labels are built by a function that the csv reader calls too, so
 * a curve has the same name by either route.
 */
#include "plot/record_tables.h"

#include "core/shortest_number.h"
#include "core/spectrum.h"
#include "core/spectrum_model.h"

namespace quor {

namespace {

constexpr const char* kRecordTitle = "Response spectra of records";
constexpr const char* kDesignTitle = "Record spectra and the design spectrum of their peaks";

std::string damping_label(double damping) { return ", damping " + shortest(damping); }

// The curve's pseudo-velocities at the report's positive periods.
void add_curve(SpectrumTable& table, const RecordReport& report, const RecordCurve& curve, const char* name) {
  TableCurve drawn{name, {}};
  // Decided before the loop, which itself fills the periods. A second curve adds only values,
  // which match the rows because the same periods are skipped.
  const bool fill_periods = table.periods.empty();
  for (std::size_t i = 0; i < report.periods.size(); ++i) {
    if (report.periods[i] <= 0) continue;
    if (fill_periods) table.periods.push_back(report.periods[i]);
    drawn.psv.push_back(curve.psv[i]);
  }
  table.curves.push_back(std::move(drawn));
}

}  // namespace

std::string record_table_label(const std::string& record, const std::string& measure, double damping) {
  const std::string whose = measure == kDesignMedianMeasure ? "design of " + record
                            : measure == kComponentMeasure  ? record
                                                            : record + " " + measure;
  return whose + damping_label(damping);
}

void add_record_tables(const RecordReport& report, std::vector<SpectrumTable>& tables) {
  for (const RecordCurve& curve : report.curves) {
    // Relies on the report giving a sigma directly after its median.
    if (curve.measure == kDesignSigmaMeasure && !tables.empty()) {
      add_curve(tables.back(), report, curve, kSigmaCurve);
      continue;
    }
    SpectrumTable table;
    table.name = record_table_label(report.record, curve.measure, curve.damping);
    add_curve(table, report, curve, kMedianCurve);
    tables.push_back(std::move(table));
  }
}

std::string record_plot_title(bool design, Construction construction) {
  // The construction matters only to a design spectrum, so it is ignored here.
  if (!design) return kRecordTitle;
  return std::string(kDesignTitle) + ", " + construction_caption(construction);
}

}  // namespace quor
