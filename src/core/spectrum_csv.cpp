/*
 * Appends spectra to a string as CSV: a header line for the unit system, then one line per period
 * row of a spectrum. The header and the rows are built by separate code, yet their columns must
 * agree. Both walk kCurves, and both put the psv group before psa and sd; changing that order in
 * one place alone would put numbers under the wrong names.
 */
#include "core/spectrum_csv.h"

#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace {

struct ColumnUnits {
  const char* psv;
  const char* psa;
  const char* sd;
};

constexpr ColumnUnits kEnglishColumns = {"_psv_in_sec", "_psa_g", "_sd_in"};
constexpr ColumnUnits kMetricColumns = {"_psv_m_sec", "_psa_m_sec2", "_sd_mm"};
constexpr SpectrumCurve kCurves[] = {SpectrumCurve::Ground, SpectrumCurve::Median, SpectrumCurve::Sigma};

void append_column_group(std::string& out, const char* unit_suffix) {
  for (const SpectrumCurve curve : kCurves) {
    out += ',';
    out += curve_name(curve);
    out += unit_suffix;
  }
}

// The comma comes first, so a number can follow whatever the line already holds. The period in
// append_row goes without it because the key before it ends in a comma.
void append_number(std::string& out, double value) {
  out += ',';
  append_shortest(out, value);
}

void append_row(std::string& out, UnitSystem units, const SpectrumRow& row) {
  append_shortest(out, row.period);
  for (const SpectrumCurve curve : kCurves) append_number(out, curve_value(row, curve));
  for (const SpectrumCurve curve : kCurves) {
    append_number(out, pseudo_acceleration(units, curve_value(row, curve), row.period));
  }
  for (const SpectrumCurve curve : kCurves) append_number(out, deformation(units, curve_value(row, curve), row.period));
  out += '\n';
}

}  // namespace

void append_csv_header(std::string& out, UnitSystem units) {
  const ColumnUnits& columns = units == UnitSystem::English ? kEnglishColumns : kMetricColumns;
  out += "site,damping,period_sec";
  append_column_group(out, columns.psv);
  append_column_group(out, columns.psa);
  append_column_group(out, columns.sd);
  out += '\n';
}

void append_csv_spectrum(std::string& out, const Spectrum& spectrum) {
  // The same two fields start every line of the spectrum.
  std::string key;
  // Site A,B with damping 0.05 makes the key "A,B",0.05, with the quotes kept.
  append_csv_field(key, spectrum.request.site);
  append_number(key, spectrum.request.damping);
  key += ',';
  for (const SpectrumRow& row : spectrum.rows) {
    out += key;
    append_row(out, spectrum.units, row);
  }
}

void append_csv_field(std::string& out, std::string_view text) {
  // Text without a comma, quote or line break goes out as it is, empty text included. Otherwise it
  // is wrapped in quotes and its own quotes are doubled, so 5" pipe, B becomes "5"" pipe, B".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}
