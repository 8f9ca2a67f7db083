// Fields as RFC 4180 has them (core/csv_fields.h). Lines, spectra and
// their rows are bounded before anything is kept for them, so that no file,
// an endless one included, can exhaust memory.
#include "plot/csv_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/csv_fields.h"
#include "core/inelastic_spectrum.h"
#include "core/line_reader.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/shortest_number.h"
#include "core/system_error.h"
#include "plot/csv_reading.h"
#include "plot/record_csv_reader.h"
#include "plot/spectrum_plot.h"

namespace quor {

namespace {


// Where each column the plot needs is, and the units the names give.
struct Columns {
  std::size_t site = 0, damping = 0, period = 0, ground = 0, median = 0, sigma = 0;
  UnitSystem units = UnitSystem::English;
  bool inelastic = false;
  std::size_t ductility = 0;
  // An inelastic csv's elastic median, when it has the column.
  bool has_elastic = false;
  std::size_t elastic = 0;
};

bool find_column(const std::vector<std::string>& names, const std::string& wanted, std::size_t& at) {
  const auto found = std::find(names.begin(), names.end(), wanted);
  at = static_cast<std::size_t>(found - names.begin());
  return found != names.end();
}

// False with the names of the columns missing, or the header's fault.
bool find_columns(const std::string& header, Columns& c, std::string& missing) {
  std::vector<std::string> names;
  if (!split_csv_fields(header, CsvBlanks::Kept, names, missing)) return false;
  std::size_t ignored = 0;
  c.units = find_column(names, "median_psv_m_sec", ignored) ? UnitSystem::Metric : UnitSystem::English;
  const std::string unit = c.units == UnitSystem::Metric ? "_m_sec" : "_in_sec";
  // The curves drawn of an inelastic spectrum are its yield values.
  c.inelastic = find_column(names, "ductility", c.ductility);
  if (!c.inelastic) c.ductility = 0;  // no column to read
  const std::string design = c.inelastic ? "_psv_y" + unit : "_psv" + unit;
  c.has_elastic = c.inelastic && find_column(names, "median_psv" + unit, c.elastic);
  const std::pair<std::string, std::size_t*> wanted[] = {
      {"site", &c.site},
      {"damping", &c.damping},
      {"period_sec", &c.period},
      {"ground_psv" + unit, &c.ground},
      {"median" + design, &c.median},
      {"sigma" + design, &c.sigma}};
  std::vector<std::string> absent;
  for (const auto& [column, at] : wanted) {
    if (!find_column(names, column, *at)) absent.push_back(column);
  }
  if (absent.empty()) return true;
  missing = "no column";
  for (std::size_t i = 0; i < absent.size(); ++i) {
    missing += (i == 0 ? " " : i + 1 == absent.size() ? " or " : ", ") + absent[i];
  }
  missing += " in the header";
  return false;
}

// The fields that tell one spectrum from another, each after a line feed.
std::string spectrum_key(const std::vector<std::string>& fields, const Columns& c) {
  return fields[c.site] + '\n' + fields[c.damping] + (c.inelastic ? '\n' + fields[c.ductility] : "");
}

// `site "A" at damping 0.05`, and its ductility, from its key.
std::string spectrum_named(const std::string& key) {
  const std::size_t site_end = key.find('\n'), damping_end = key.find('\n', site_end + 1);
  const auto shown = [&key](std::size_t from, std::size_t to) {
    return printable(key.substr(from, to - from).substr(0, kQuotedLength));
  };
  const std::string mu = damping_end == std::string::npos ? "" : " and ductility " + shown(damping_end + 1, key.size());
  return "site \"" + shown(0, site_end) + "\" at damping " + shown(site_end + 1, std::min(damping_end, key.size())) + mu;
}

// Room for one more row, of a new spectrum or of the last: within the
// bounds of one plot, checked before the row is kept.
bool room_for_row(CsvReading& r, const std::vector<SpectrumTable>& tables, bool new_spectrum, const std::string& key) {
  if (new_spectrum && tables.size() >= kMostSpectraPerPlot) {
    return r.fail(too_many_spectra("more than " + std::to_string(kMostSpectraPerPlot)) +
                  ": give fewer files, or a csv of fewer sites, damping ratios or ductilities");
  }
  if (!new_spectrum && tables.back().periods.size() >= kMostRowsPerSpectrum) {
    return r.fail(spectrum_named(key) + " has more than " + std::to_string(kMostRowsPerSpectrum) +
                  " rows, the most a spectrum of the plot may have");
  }
  return true;
}

// One data line added to its spectrum: the last one, or a new one when the
// site or damping changes.
bool add_row(CsvReading& r, const std::vector<std::string>& fields, const Columns& c, std::vector<SpectrumTable>& tables,
             std::vector<std::string>& keys) {
  const std::size_t needed =
      std::max({c.site, c.damping, c.period, c.ground, c.median, c.sigma, c.ductility, c.has_elastic ? c.elastic : 0}) + 1;
  if (fields.size() < needed) {
    return r.fail(std::to_string(fields.size()) + " fields, expected " + std::to_string(needed));
  }
  double damping = 0;
  if (!read_double(fields[c.damping], damping)) {
    return r.fail("damping " + quoted_field(fields[c.damping]) + " is not a number");
  }
  double ductility = 1;
  if (c.inelastic && (!read_double(fields[c.ductility], ductility) || !ductility_accepted(ductility))) {
    return r.fail("ductility " + quoted_field(fields[c.ductility]) + " is not " +
                  kDuctilityRequirement);
  }
  SpectrumRow row;
  const std::pair<std::size_t, double*> values[] = {
      {c.period, &row.period}, {c.ground, &row.ground}, {c.median, &row.median}, {c.sigma, &row.sigma}};
  double elastic = 0;
  for (const auto& [at, value] : values) {
    if (!read_double(fields[at], *value)) {
      return r.fail(quoted_field(fields[at]) + " is not a number");
    }
  }
  if (c.has_elastic && !read_double(fields[c.elastic], elastic)) {
    return r.fail(quoted_field(fields[c.elastic]) + " is not a number");
  }
  const std::string key = spectrum_key(fields, c);
  const bool new_spectrum = keys.empty() || keys.back() != key;
  if (!room_for_row(r, tables, new_spectrum, key)) return false;
  if (new_spectrum) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
      return r.fail("the rows of " + spectrum_named(key) + " continue after another spectrum's");
    }
    keys.push_back(key);
    const std::string label = c.inelastic ? inelastic_spectrum_label(fields[c.site], damping, ductility)
                                          : spectrum_label(fields[c.site], damping);
    tables.push_back({label, {}, {}, r.name, {}, c.inelastic, ductility, true, fields[c.site], damping});
  }
  add_design_row(tables.back(), row);
  if (c.has_elastic) add_elastic_value(tables.back(), elastic);
  tables.back().lines.push_back(r.line_number);
  return true;
}

// The rows of each spectrum of the file, once all are read, as
// quor-spectrum writes them: periods that increase, so that a curve runs one
// way (two files joined into one would run from the longest period back to
// the shortest), and as many rows in every spectrum (fewer in the last when
// the file is cut off). Each fault is named at the line that shows it.
bool check_spectrum_rows(CsvReading& r, const std::vector<SpectrumTable>& tables, std::size_t first,
                         const std::vector<std::string>& keys) {
  for (std::size_t t = first; t < tables.size(); ++t) {
    const std::vector<double>& periods = tables[t].periods;
    for (std::size_t i = 1; i < periods.size(); ++i) {
      if (periods[i] > periods[i - 1]) continue;
      r.line_number = tables[t].lines[i];
      return r.fail(spectrum_named(keys[t - first]) + ": the period " + shortest(periods[i]) +
                    " does not follow the period " + shortest(periods[i - 1]) + " of line " +
                    std::to_string(tables[t].lines[i - 1]) +
                    " in increasing order (are two csv files joined here?)");
    }
    const std::size_t expected = tables[first].periods.size();
    if (periods.size() == expected) continue;
    const std::size_t shorter = periods.size() < expected ? t : first, longer = shorter == t ? first : t;
    r.line_number = tables[shorter].lines.back();
    const std::size_t rows = tables[shorter].periods.size();
    return r.fail(spectrum_named(keys[shorter - first]) + " ends after " + std::to_string(rows) +
                  (rows == 1 ? " row" : " rows") + ", where " + spectrum_named(keys[longer - first]) + " has " +
                  std::to_string(tables[longer].periods.size()) +
                  ": every spectrum of a csv has as many rows (is the file cut off?)");
  }
  return true;
}

}  // namespace

bool read_spectrum_csv(std::FILE* in, const std::string& name, const std::string& header, UnitSystem units,
                       std::vector<SpectrumTable>& tables, std::string& error) {
  CsvReading r{name, 1, error};
  // quor-record's long csv names its record and measure on every line.
  std::vector<std::string> names;
  std::string header_fault;
  if (split_csv_fields(header, CsvBlanks::Kept, names, header_fault) && is_record_csv_header(names)) {
    return read_record_csv(in, name, names, units, tables, error);
  }
  Columns c;
  std::string missing;
  if (!find_columns(header, c, missing)) return r.fail(missing);
  if (c.units != units) return r.fail(units_refusal(c.units));
  const std::size_t first_table = tables.size();
  std::vector<std::string> keys, fields;
  for (std::string line;;) {
    const LineStatus status = read_line_prefix(in, kLongestCsvLine, line);
    if (status == LineStatus::End) break;
    ++r.line_number;
    if (status == LineStatus::Error) return r.fail(error_reason(last_error()));
    if (status == LineStatus::TooLong) return r.fail(csv_line_too_long());
    if (line.empty()) continue;
    if (line == header) return r.fail("the header again: are two csv files joined here?");
    std::string fault;
    if (!split_csv_fields(line, CsvBlanks::Kept, fields, fault)) return r.fail(fault);
    if (!add_row(r, fields, c, tables, keys)) return false;
  }
  if (tables.size() == first_table) return r.fail("no spectrum after the header");
  return check_spectrum_rows(r, tables, first_table, keys);
}

std::string csv_line_too_long() { return "line longer than " + std::to_string(kLongestCsvLine) + " bytes"; }

}  // namespace quor
