// Fields as RFC 4180 has them: separated by commas, a field in double
// quotes may hold commas, and "" in it is one quote. Lines are bounded, so
// that a file of one endless line cannot exhaust memory.
#include "plot/csv_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/inelastic_spectrum.h"
#include "core/line_reader.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/system_error.h"
#include "plot/spectrum_plot.h"

namespace quor {

namespace {

constexpr std::size_t kLongestLine = 4096;
constexpr std::size_t kQuotedLength = 80;

bool split_fields(const std::string& line, std::vector<std::string>& fields) {
  fields.assign(1, "");
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"' && (quoted || fields.back().empty())) {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return !quoted;
}

// Where each column the plot needs is, and the units the names give.
struct Columns {
  std::size_t site = 0, damping = 0, period = 0, ground = 0, median = 0, sigma = 0;
  UnitSystem units = UnitSystem::English;
  bool inelastic = false;
  std::size_t ductility = 0;
};

bool find_column(const std::vector<std::string>& names, const std::string& wanted, std::size_t& at) {
  const auto found = std::find(names.begin(), names.end(), wanted);
  at = static_cast<std::size_t>(found - names.begin());
  return found != names.end();
}

bool find_columns(const std::string& header, Columns& c, std::string& missing) {
  std::vector<std::string> names;
  split_fields(header, names);
  std::size_t ignored = 0;
  c.units = find_column(names, "median_psv_m_sec", ignored) ? UnitSystem::Metric : UnitSystem::English;
  const std::string unit = c.units == UnitSystem::Metric ? "_m_sec" : "_in_sec";
  // The curves drawn of an inelastic spectrum are its yield values.
  c.inelastic = find_column(names, "ductility", c.ductility);
  if (!c.inelastic) c.ductility = 0;  // no column to read
  const std::string design = c.inelastic ? "_psv_y" + unit : "_psv" + unit;
  const std::pair<std::string, std::size_t*> wanted[] = {
      {"site", &c.site},
      {"damping", &c.damping},
      {"period_sec", &c.period},
      {"ground_psv" + unit, &c.ground},
      {"median" + design, &c.median},
      {"sigma" + design, &c.sigma}};
  for (const auto& [column, at] : wanted) {
    if (!find_column(names, column, *at)) {
      missing = column;
      return false;
    }
  }
  return true;
}

struct Reading {
  const std::string& name;
  int line_number = 1;
  std::string& error;
  bool fail(const std::string& message) {
    error = printable(name) + ":" + std::to_string(line_number) + ": " + message;
    return false;
  }
};

// One data line added to its spectrum: the last one, or a new one when the
// site or damping changes.
bool add_row(Reading& r, const std::vector<std::string>& fields, const Columns& c, std::vector<SpectrumTable>& tables,
             std::vector<std::string>& keys) {
  const std::size_t needed = std::max({c.site, c.damping, c.period, c.ground, c.median, c.sigma, c.ductility}) + 1;
  if (fields.size() < needed) {
    return r.fail(std::to_string(fields.size()) + " fields, expected " + std::to_string(needed));
  }
  double damping = 0;
  if (!read_double(fields[c.damping], damping)) {
    return r.fail("damping \"" + printable(fields[c.damping].substr(0, kQuotedLength)) + "\" is not a number");
  }
  double ductility = 1;
  if (c.inelastic && (!read_double(fields[c.ductility], ductility) || !ductility_accepted(ductility))) {
    return r.fail("ductility \"" + printable(fields[c.ductility].substr(0, kQuotedLength)) + "\" is not " +
                  kDuctilityRequirement);
  }
  SpectrumRow row;
  const std::pair<std::size_t, double*> values[] = {
      {c.period, &row.period}, {c.ground, &row.ground}, {c.median, &row.median}, {c.sigma, &row.sigma}};
  for (const auto& [at, value] : values) {
    if (!read_double(fields[at], *value)) {
      return r.fail("\"" + printable(fields[at].substr(0, kQuotedLength)) + "\" is not a number");
    }
  }
  const std::string key = fields[c.site] + '\n' + fields[c.damping] + (c.inelastic ? '\n' + fields[c.ductility] : "");
  if (keys.empty() || keys.back() != key) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
      const std::string mu = c.inelastic ? " and ductility " + printable(fields[c.ductility]) : "";
      return r.fail("the rows of site \"" + printable(fields[c.site]) + "\" at damping " +
                    printable(fields[c.damping]) + mu + " continue after another spectrum's");
    }
    keys.push_back(key);
    const std::string label = c.inelastic ? inelastic_spectrum_label(fields[c.site], damping, ductility)
                                          : spectrum_label(fields[c.site], damping);
    tables.push_back({label, {}, {}, r.name, {}, c.inelastic, ductility});
  }
  add_design_row(tables.back(), row);
  tables.back().lines.push_back(r.line_number);
  return true;
}

}  // namespace

bool read_spectrum_csv(std::FILE* in, const std::string& name, UnitSystem units, std::vector<SpectrumTable>& tables,
                       std::string& error) {
  Reading r{name, 1, error};
  std::string header;
  const LineStatus read = read_line_prefix(in, kLongestLine, header);
  if (read == LineStatus::Error) return r.fail(error_reason(last_error()));
  if (read == LineStatus::TooLong) return r.fail("line longer than " + std::to_string(kLongestLine) + " bytes");
  Columns c;
  std::string missing;
  if (!find_columns(header, c, missing)) return r.fail("no column " + missing + " in the header");
  if (c.units != units) {
    return r.fail(std::string("the values are in ") + (c.units == UnitSystem::Metric ? "metric" : "english") +
                  " units; give --units " + (c.units == UnitSystem::Metric ? "metric" : "english"));
  }
  const std::size_t first_table = tables.size();
  std::vector<std::string> keys, fields;
  for (std::string line;;) {
    const LineStatus status = read_line_prefix(in, kLongestLine, line);
    if (status == LineStatus::End) break;
    ++r.line_number;
    if (status == LineStatus::Error) return r.fail(error_reason(last_error()));
    if (status == LineStatus::TooLong) return r.fail("line longer than " + std::to_string(kLongestLine) + " bytes");
    if (line.empty()) continue;
    if (!split_fields(line, fields)) return r.fail("a quoted field is not closed");
    if (!add_row(r, fields, c, tables, keys)) return false;
  }
  if (tables.size() == first_table) return r.fail("no spectrum after the header");
  return true;
}

}  // namespace quor
