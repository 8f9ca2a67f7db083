/*
 * Builds a spectrum table row by row and finds its curves by name; each row's design values go in
 * before its elastic value, if any.
 */
#include "plot/spectrum_table.h"

#include <algorithm>

#include "core/spectrum.h"

namespace quor {

const TableCurve* find_table_curve(const SpectrumTable& table, std::string_view name) {
  const auto found = std::find_if(table.curves.begin(), table.curves.end(),
                                  [&](const TableCurve& curve) { return curve.name == name; });
  // The pointer leads into the table's own vector, so adding a curve can invalidate it.
  return found != table.curves.end() ? &*found : nullptr;
}

void add_design_row(SpectrumTable& table, const SpectrumRow& row) {
  // Order matters: the pushes below go by position, so this must run before any elastic curve
  // makes the list non-empty.
  if (table.curves.empty()) table.curves = {{kGroundCurve, {}}, {kMedianCurve, {}}, {kSigmaCurve, {}}};
  table.periods.push_back(row.period);
  table.curves[0].psv.push_back(row.ground);
  table.curves[1].psv.push_back(row.median);
  table.curves[2].psv.push_back(row.sigma);
}

void add_elastic_value(SpectrumTable& table, double psv) {
  // Appended last, leaving positions 0 to 2 to the design curves.
  if (find_table_curve(table, kElasticCurve) == nullptr) table.curves.push_back({kElasticCurve, {}});
  for (TableCurve& curve : table.curves) {
    if (curve.name == kElasticCurve) curve.psv.push_back(psv);
  }
}

}  // namespace quor
