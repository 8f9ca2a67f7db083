/*
 * Writes response-spectrum reports, motion histories and scale factors as CSV or JSON text,
 * appending to a string the caller owns. Spectrum output goes through a table of named formats,
 * each with a start, an add and a finish function, to be called in that order with one add per
 * report. CSV rows are built from small field helpers whose commas have to match the header
 * constants, so a column changed in one place must be changed in the other. The settings choose
 * the units and the ductility columns, and the same settings must reach the start and add calls or
 * the header and rows disagree. Values are written as they come; no unit is converted here.
 */
#include "record/record_formats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/csv_format.h"
#include "core/json_format.h"
#include "core/shortest_number.h"

namespace quor {

namespace {

// The English header has 8 columns and the metric one 9, because the metric curve gives its
// pseudo-acceleration twice, in m/s^2 and in g. append_key and append_elastic fill these columns
// in this order.
constexpr const char* kEnglishCsvHeader = "record,measure,construction,damping,period_sec,psv_in_sec,psa_g,sd_in";
constexpr const char* kMetricCsvHeader =
    "record,measure,construction,damping,period_sec,psv_m_sec,psa_m_sec2,psa_g,sd_mm";
// Appended to the elastic header, hence the leading comma: 5 more columns in English units, 6 in
// metric. append_empty_ductility must write exactly as many commas.
constexpr const char* kEnglishDuctilityColumns = ",ductility,ry,psa_y_g,um_in,design_ry";
constexpr const char* kMetricDuctilityColumns = ",ductility,ry,psa_y_m_sec2,psa_y_g,um_mm,design_ry";
constexpr const char* kEnglishHistoriesHeader = "record,time_sec,acceleration_g,velocity_in_sec,displacement_in\n";
constexpr const char* kMetricHistoriesHeader = "record,time_sec,acceleration_m_sec2,velocity_m_sec,displacement_mm\n";
constexpr const char* kScaleHeader = "record,measure,damping,tmin_sec,tmax_sec,target,scale_factor\n";

bool metric(const RecordOutputSettings& settings) { return settings.units == UnitSystem::Metric; }

// The separator comes first, so this can only follow a field already on the line. Unlike
// append_json_number, it makes no special case of a value that is not finite.
void append_number(std::string& out, double value) {
  out += ',';
  append_shortest(out, value);
}

// The elastic fields of one line, after its record, measure and
// construction.
void append_elastic(std::string& out, bool metric_units, const RecordCurve& curve, double period, std::size_t i) {
  append_number(out, curve.damping);
  append_number(out, period);
  append_number(out, curve.psv[i]);
  append_number(out, curve.psa[i]);
  // In English units psa itself goes under the psa_g column, so a second value in g would shift
  // the rest of the line.
  if (metric_units) append_number(out, curve.psa_g[i]);
  append_number(out, curve.sd[i]);
}

// The fields a line without a ductility leaves empty.
void append_empty_ductility(std::string& out, bool metric_units) {
  out += metric_units ? ",,,,,," : ",,,,,";
}

// A ductility that was not reached still takes up its columns: the ductility is written and the
// results after it stay empty. The design reduction has its own flag, so it can be present when
// the computed results are not, and the reverse.
void append_ductility(std::string& out, bool metric_units, double ductility, const RecordDuctilityValue& value) {
  append_number(out, ductility);
  if (value.reached) {
    append_number(out, value.reduction);
    append_number(out, value.yield_psa);
    if (metric_units) append_number(out, value.yield_psa_g);
    append_number(out, value.peak_deformation);
  } else {
    // One comma for each field skipped: reduction, yield psa and peak deformation, plus the yield
    // psa in g for metric.
    out += metric_units ? ",,,," : ",,,";
  }
  if (value.design_given) {
    append_number(out, value.design_reduction);
  } else {
    out += ',';
  }
}

void append_key(std::string& out, const RecordReport& report, const RecordCurve& curve) {
  append_csv_field(out, report.record);
  out += ',';
  append_csv_field(out, curve.measure);
  out += ',';
  append_csv_field(out, curve.construction);
}

// Writes one line per period, and with inelastic results one block of such lines per ductility,
// the elastic fields repeated in each block. The curve's arrays must hold a value for every period
// of the report.
void append_curve_csv(std::string& out, const RecordOutputSettings& settings, const RecordReport& report,
                      const RecordCurve& curve) {
  const bool metric_units = metric(settings);
  const bool has_ductility = !settings.ductilities.empty();
  const std::size_t periods = report.periods.size();
  // A curve without inelastic results still needs one pass for its elastic lines.
  const std::size_t passes = curve.inelastic.empty() ? 1 : settings.ductilities.size();
  for (std::size_t d = 0; d < passes; ++d) {
    for (std::size_t i = 0; i < periods; ++i) {
      append_key(out, report, curve);
      append_elastic(out, metric_units, curve, report.periods[i], i);
      if (!curve.inelastic.empty()) {
        // The inelastic values lie ductility by ductility, periods running fastest: with 3
        // periods, the second ductility (d = 1) at the third period (i = 2) is element 1 * 3 + 2 =
        // 5.
        append_ductility(out, metric_units, settings.ductilities[d], curve.inelastic[d * periods + i]);
      } else if (has_ductility) {
        // The header already has the ductility columns when any ductility is requested, so an
        // elastic-only curve pads its lines to the same width.
        append_empty_ductility(out, metric_units);
      }
      out += '\n';
    }
  }
}

// JSON members: a number that is not finite is null.
void append_json_number(std::string& out, double value) {
  if (std::isfinite(value)) {
    append_shortest(out, value);
  } else {
    out += "null";
  }
}

void append_json_array(std::string& out, const std::vector<double>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ", ";
    append_json_number(out, values[i]);
  }
  out += ']';
}

// The name is written without escaping, so it must be a plain literal that needs none.
void append_member(std::string& out, const char* name) {
  out += '"';
  out += name;
  out += "\": ";
}

// The ductility results of a curve as arrays, one object per ductility;
// a value not reached or not given is null.
void append_json_inelastic(std::string& out, const RecordOutputSettings& settings, const RecordCurve& curve,
                           std::size_t periods) {
  out += ", ";
  append_member(out, "inelastic");
  out += '[';
  for (std::size_t d = 0; d < settings.ductilities.size(); ++d) {
    std::vector<double> ry, psa, psa_g, um, design;
    for (std::size_t i = 0; i < periods; ++i) {
      const RecordDuctilityValue& value = curve.inelastic[d * periods + i];
      // NaN marks a missing value because append_json_number turns it into null, which keeps every
      // array as long as the periods and aligned with them by index.
      const double none = std::numeric_limits<double>::quiet_NaN();
      ry.push_back(value.reached ? value.reduction : none);
      psa.push_back(value.reached ? value.yield_psa : none);
      psa_g.push_back(value.reached ? value.yield_psa_g : none);
      um.push_back(value.reached ? value.peak_deformation : none);
      design.push_back(value.design_given ? value.design_reduction : none);
    }
    out += d == 0 ? "{" : ", {";
    append_member(out, "ductility");
    append_json_number(out, settings.ductilities[d]);
    const std::pair<const char*, const std::vector<double>*> arrays[] = {
        {"ry", &ry}, {"psa_y", &psa}, {"psa_y_g", &psa_g}, {"um", &um}, {"design_ry", &design}};
    for (const auto& array : arrays) {
      out += ", ";
      append_member(out, array.first);
      append_json_array(out, *array.second);
    }
    out += '}';
  }
  out += ']';
}

void append_json_curve(std::string& out, const RecordOutputSettings& settings, const RecordCurve& curve,
                       std::size_t periods) {
  out += '{';
  append_member(out, "measure");
  append_json_string(out, curve.measure);
  out += ", ";
  append_member(out, "construction");
  if (curve.construction.empty()) {
    out += "null";
  } else {
    append_json_string(out, curve.construction);
  }
  out += ", ";
  append_member(out, "damping");
  append_json_number(out, curve.damping);
  const std::pair<const char*, const std::vector<double>*> arrays[] = {
      {"psv", &curve.psv}, {"psa", &curve.psa}, {"psa_g", &curve.psa_g}, {"sd", &curve.sd}};
  for (const auto& array : arrays) {
    out += ", ";
    append_member(out, array.first);
    append_json_array(out, *array.second);
  }
  // The "inelastic" member is left out altogether for a curve without such results, whereas an
  // empty construction is written as null.
  if (!curve.inelastic.empty()) append_json_inelastic(out, settings, curve, periods);
  out += '}';
}

void append_json_peaks(std::string& out, const RecordOutputSettings& settings, const RecordReport& report) {
  append_member(out, "peaks");
  // A pair has no single set of peaks here, so the member stays present but null. For a single
  // record the member names carry the unit, unlike those of the curves.
  if (report.pair) {
    out += "null";
    return;
  }
  const bool metric_units = metric(settings);
  out += '{';
  append_member(out, metric_units ? "pga_m_sec2" : "pga_g");
  append_json_number(out, report.peaks.acceleration);
  out += ", ";
  append_member(out, metric_units ? "pgv_m_sec" : "pgv_in_sec");
  append_json_number(out, report.peaks.velocity);
  out += ", ";
  append_member(out, metric_units ? "pgd_mm" : "pgd_in");
  append_json_number(out, report.peaks.displacement);
  out += '}';
}

// These three adapt the CSV writers to the signatures the format table shares with JSON. CSV needs
// no separator between reports and no closing text, so the flag for the first report is ignored
// and the finish writes nothing.
void csv_start(std::string& out, const RecordOutputSettings& settings) { append_record_csv_header(out, settings); }
void csv_add(std::string& out, const RecordOutputSettings& settings, const RecordReport& report, bool) {
  append_record_csv(out, settings, report);
}
void csv_finish(std::string&) {}

}  // namespace

std::string rotd_measure(double percentile) { return "rotd" + shortest(percentile); }

void append_record_csv_header(std::string& out, const RecordOutputSettings& settings) {
  const bool metric_units = metric(settings);
  out += metric_units ? kMetricCsvHeader : kEnglishCsvHeader;
  if (!settings.ductilities.empty()) out += metric_units ? kMetricDuctilityColumns : kEnglishDuctilityColumns;
  out += '\n';
}

void append_record_csv(std::string& out, const RecordOutputSettings& settings, const RecordReport& report) {
  for (const RecordCurve& curve : report.curves) append_curve_csv(out, settings, report, curve);
}

// Opens an object and its "records" array, which stay open until append_record_json_finish. The
// units are stated here because curve members such as "psv" and "sd" do not name theirs.
void append_record_json_start(std::string& out, const RecordOutputSettings& settings) {
  out += "{\"units\": ";
  out += metric(settings) ? "\"metric\"" : "\"english\"";
  out += ", \"records\": [";
}

void append_record_json(std::string& out, const RecordOutputSettings& settings, const RecordReport& report,
                        bool first) {
  // `first` must be true for the first report only: it decides whether a comma separates this
  // object from the one before, and a wrong value makes the JSON invalid.
  out += first ? "\n{" : ",\n{";
  append_member(out, "record");
  append_json_string(out, report.record);
  out += ", ";
  append_member(out, "pair");
  out += report.pair ? "true" : "false";
  out += ", ";
  append_member(out, "time_step");
  append_json_number(out, report.step);
  out += ", ";
  append_member(out, "points");
  out += std::to_string(report.points);
  out += ", ";
  append_member(out, "record_units");
  append_json_string(out, acceleration_unit_name(report.record_unit));
  out += ", ";
  append_member(out, "baseline");
  append_json_string(out, report.baseline);
  out += ", ";
  append_json_peaks(out, settings, report);
  out += ", ";
  append_member(out, "periods");
  append_json_array(out, report.periods);
  out += ", ";
  append_member(out, "curves");
  out += '[';
  for (std::size_t c = 0; c < report.curves.size(); ++c) {
    if (c != 0) out += ", ";
    append_json_curve(out, settings, report.curves[c], report.periods.size());
  }
  out += "]}";
}

void append_record_json_finish(std::string& out) { out += "\n]}\n"; }

const std::vector<RecordOutputFormat>& record_output_formats() {
  // Built once, on first use, and kept until the program ends, so the pointers
  // find_record_output_format returns into it stay valid.
  static const std::vector<RecordOutputFormat> formats = {
      {"csv", "csv", csv_start, csv_add, csv_finish},
      {"json", "json", append_record_json_start, append_record_json, append_record_json_finish}};
  return formats;
}

// The match is exact, case included; an unknown name gives a null pointer, which the caller must
// check.
const RecordOutputFormat* find_record_output_format(std::string_view name) {
  const std::vector<RecordOutputFormat>& formats = record_output_formats();
  const auto found = std::find_if(formats.begin(), formats.end(),
                                  [&](const RecordOutputFormat& format) { return name == format.name; });
  return found == formats.end() ? nullptr : &*found;
}

void append_histories_csv_header(std::string& out, const RecordOutputSettings& settings) {
  out += metric(settings) ? kMetricHistoriesHeader : kEnglishHistoriesHeader;
}

void append_histories_csv(std::string& out, const RecordHistories& histories) {
  std::string key;
  // The record name is the same on every row, so it is turned into a CSV field once and reused.
  append_csv_field(key, histories.record);
  for (std::size_t i = 0; i < histories.acceleration.size(); ++i) {
    out += key;
    // Time is computed from the index rather than by adding the step repeatedly, so rounding does
    // not build up along the record; the first sample is at 0. The loop runs over the
    // acceleration's length, so velocity and displacement must be at least as long.
    append_number(out, static_cast<double>(i) * histories.step);
    append_number(out, histories.acceleration[i]);
    append_number(out, histories.velocity[i]);
    append_number(out, histories.displacement[i]);
    out += '\n';
  }
}

void append_scale_csv_header(std::string& out) { out += kScaleHeader; }

void append_scale_csv(std::string& out, const ScaleFactorRow& row) {
  append_csv_field(out, row.record);
  out += ',';
  append_csv_field(out, row.measure);
  append_number(out, row.damping);
  append_number(out, row.tmin);
  append_number(out, row.tmax);
  out += ',';
  append_csv_field(out, row.target);
  append_number(out, row.factor);
  out += '\n';
}

// Unlike the record writers, this produces the whole document in one call; with no rows it is
// still valid JSON with an empty array.
void append_scale_json(std::string& out, const std::vector<ScaleFactorRow>& rows) {
  out += "{\"scale_factors\": [";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ScaleFactorRow& row = rows[i];
    out += i == 0 ? "\n{" : ",\n{";
    append_member(out, "record");
    append_json_string(out, row.record);
    out += ", ";
    append_member(out, "measure");
    append_json_string(out, row.measure);
    const std::pair<const char*, double> numbers[] = {
        {"damping", row.damping}, {"tmin_sec", row.tmin}, {"tmax_sec", row.tmax}};
    for (const auto& number : numbers) {
      out += ", ";
      append_member(out, number.first);
      append_json_number(out, number.second);
    }
    out += ", ";
    append_member(out, "target");
    append_json_string(out, row.target);
    out += ", ";
    append_member(out, "scale_factor");
    append_json_number(out, row.factor);
    out += '}';
  }
  out += "\n]}\n";
}

}  // namespace quor
