// Lines and tables are bounded before anything is kept for them, as the
// csv of quor-spectrum is read (plot/csv_reader.cpp).
#include "plot/record_csv_reader.h"

#include <algorithm>
#include <utility>

#include "core/csv_fields.h"
#include "core/line_reader.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/shortest_number.h"
#include "core/system_error.h"
#include "plot/csv_reader.h"
#include "plot/csv_reading.h"
#include "plot/record_tables.h"
#include "plot/spectrum_plot.h"
#include "record/record_formats.h"

namespace quor {

namespace {

// The largest std::size_t, which is no position in a vector, marks an absent column. Test for it
// before indexing or adding to it: kNone + 1 wraps to 0.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Positions in a line's fields, valid for a line only once add_line has checked its length. Only
// ductility may still be kNone after find_columns succeeds.
struct Columns {
  std::size_t record = 0, measure = 0, damping = 0, period = 0, psv = 0;
  std::size_t ductility = kNone;
  UnitSystem units = UnitSystem::English;
};

// Names must match exactly; of two columns with the same name the first is taken.
std::size_t column(const std::vector<std::string>& names, const std::string& wanted) {
  const auto found = std::find(names.begin(), names.end(), wanted);
  return found == names.end() ? kNone : static_cast<std::size_t>(found - names.begin());
}

bool find_columns(const std::vector<std::string>& names, Columns& c, std::string& missing) {
  // Settled before the search because the units decide which psv column is required. A header with
  // both is read as metric; one with neither is refused for lacking psv_in_sec.
  c.units = column(names, "psv_m_sec") != kNone ? UnitSystem::Metric : UnitSystem::English;
  const std::pair<const char*, std::size_t*> wanted[] = {
      {"record", &c.record}, {"measure", &c.measure}, {"damping", &c.damping}, {"period_sec", &c.period},
      {c.units == UnitSystem::Metric ? "psv_m_sec" : "psv_in_sec", &c.psv}};
  for (const auto& [name, at] : wanted) {
    *at = column(names, name);
    if (*at == kNone) {
      missing = std::string("no column ") + name + " in the header";
      return false;
    }
  }
  // Left as kNone without a fault: every line then counts as part of its curve.
  c.ductility = column(names, "ductility");
  return true;
}

// What the lines read so far have set up: each table's key (record,
// measure and damping), and the first ductility, whose lines are read.
struct Progress {
  // keys[i] belongs to tables[first + i], so a key and its table must be added together.
  std::vector<std::string> keys;
  bool ductility_seen = false;
  std::string ductility;
};

// The newline keeps neighbouring fields apart: records "A" and "AB" with measures "BC" and "C"
// would otherwise share a key. Damping is compared as text, so "0.05" and "0.050" make two tables.
std::string table_key(const std::string& record, const std::string& measure, const std::string& damping) {
  return record + '\n' + measure + '\n' + damping;
}

// The table a line's value goes to, made on its first line; a design
// sigma goes to the table of its median, as a curve of it.
bool table_of(CsvReading& r, const std::vector<std::string>& fields, const Columns& c, double damping,
              std::vector<SpectrumTable>& tables, Progress& progress, std::size_t first, std::size_t& at) {
  const std::string& measure = fields[c.measure];
  const bool sigma = measure == kDesignSigmaMeasure;
  const std::string key = table_key(fields[c.record], sigma ? kDesignMedianMeasure : measure, fields[c.damping]);
  const auto found = std::find(progress.keys.begin(), progress.keys.end(), key);
  if (found != progress.keys.end()) {
    // With two tables present before this csv, the second key found gives 2 + 1 = 3.
    at = first + static_cast<std::size_t>(found - progress.keys.begin());
    return true;
  }
  // A sigma cannot open a table, since its periods are checked against those the median has set.
  if (sigma) return r.fail("a " + std::string(kDesignSigmaMeasure) + " line before its " + kDesignMedianMeasure);
  // Counts the tables of earlier inputs too, as the limit is for the whole plot.
  if (tables.size() >= kMostSpectraPerPlot) {
    return r.fail(too_many_spectra("more than " + std::to_string(kMostSpectraPerPlot)) +
                  ": give fewer records or damping ratios");
  }
  progress.keys.push_back(key);
  SpectrumTable table;
  table.name = record_table_label(fields[c.record], measure, damping);
  table.source = r.name;
  table.curves.push_back({kMedianCurve, {}});
  tables.push_back(std::move(table));
  at = tables.size() - 1;
  return true;
}

// The value of one line added to its table's curve, at the next period.
bool add_value(CsvReading& r, SpectrumTable& table, bool sigma, double period, double psv) {
  // Done before the reference below is taken, as growing the curves may move them. The median
  // stays at 0 and the sigma at 1.
  if (sigma && table.curves.size() == 1) table.curves.push_back({kSigmaCurve, {}});
  std::vector<double>& values = table.curves[sigma ? 1 : 0].psv;
  // The median's lines set the periods; the sigma's follow them.
  if (!sigma) {
    if (table.periods.size() >= kMostRowsPerSpectrum) {
      return r.fail(table.name + " has more than " + std::to_string(kMostRowsPerSpectrum) +
                    " rows, the most a spectrum of the plot may have");
    }
    // Written as a negation so that a repeated period and a NaN are refused along with a smaller
    // one.
    if (!table.periods.empty() && !(period > table.periods.back())) {
      return r.fail(table.name + ": the period " + shortest(period) + " does not follow the period " +
                    shortest(table.periods.back()) + " in increasing order (are two csv files joined here?)");
    }
    // Periods, lines and the median's values grow together, so one row index serves all three.
    table.periods.push_back(period);
    table.lines.push_back(r.line_number);
  } else if (values.size() >= table.periods.size() || table.periods[values.size()] != period) {
    // The count of sigma values is the index of the next period: after one value against periods
    // 0.1 and 0.2, only 0.2 is accepted. Sigma lines may thus alternate with the median's or
    // follow them all, but not run ahead.
    return r.fail(table.name + ": the " + kDesignSigmaMeasure + " period " + shortest(period) +
                  " is not its median's next period");
  }
  values.push_back(psv);
  return true;
}

// Returns true for a line deliberately passed over as well as for one stored; false means that the
// message is set.
bool add_line(CsvReading& r, const std::vector<std::string>& fields, const Columns& c, std::vector<SpectrumTable>& tables,
              Progress& progress, std::size_t first) {
  // Only the columns in use must be present: if the furthest is at index 6, seven fields are
  // needed. An absent ductility counts as 0, since kNone + 1 would wrap and let every line
  // through.
  const std::size_t needed =
      std::max({c.record, c.measure, c.damping, c.period, c.psv, c.ductility == kNone ? 0 : c.ductility}) + 1;
  if (fields.size() < needed) {
    return r.fail(std::to_string(fields.size()) + " fields, expected " + std::to_string(needed));
  }
  // A line with an empty ductility is read whatever the first ductility is.
  if (c.ductility != kNone && !fields[c.ductility].empty()) {
    if (!progress.ductility_seen) {
      progress.ductility_seen = true;
      progress.ductility = fields[c.ductility];
    }
    // Compared as text, so "2" and "2.0" differ. Leaving here means that the numbers of other
    // ductilities' lines are not checked.
    if (fields[c.ductility] != progress.ductility) return true;
  }
  double damping = 0, period = 0, psv = 0;
  const std::pair<std::size_t, double*> numbers[] = {{c.damping, &damping}, {c.period, &period}, {c.psv, &psv}};
  for (const auto& [at, value] : numbers) {
    if (!read_double(fields[at], *value)) return r.fail(quoted_field(fields[at]) + " is not a number");
  }
  // Comes before table_of, so that a curve with no positive period makes no table.
  if (period <= 0) return true;
  std::size_t at = 0;
  // An index is passed back rather than a reference, because adding a table may move the others.
  if (!table_of(r, fields, c, damping, tables, progress, first, at)) return false;
  return add_value(r, tables[at], fields[c.measure] == kDesignSigmaMeasure, period, psv);
}

// Every design table's sigma as long as its median.
bool check_sigmas(CsvReading& r, const std::vector<SpectrumTable>& tables, std::size_t first) {
  for (std::size_t t = first; t < tables.size(); ++t) {
    const SpectrumTable& table = tables[t];
    // A table without sigma lines passes. add_value keeps a sigma from outgrowing its median, so a
    // difference here means it stopped early.
    if (table.curves.size() < 2 || table.curves[1].psv.size() == table.periods.size()) continue;
    // Points the message at the median's last row instead of the last line of the file.
    r.line_number = table.lines.back();
    return r.fail(table.name + ": its " + kDesignSigmaMeasure + " has " + std::to_string(table.curves[1].psv.size()) +
                  " periods, its median " + std::to_string(table.periods.size()));
  }
  return true;
}

}  // namespace

// Tells only the kind of csv; a missing damping, period or psv column is reported later by
// find_columns.
bool is_record_csv_header(const std::vector<std::string>& names) {
  return column(names, "record") != kNone && column(names, "measure") != kNone;
}

bool read_record_csv(std::FILE* in, const std::string& name, const std::vector<std::string>& names,
                     UnitSystem units, std::vector<SpectrumTable>& tables, std::string& error) {
  CsvReading r{name, 1, error};
  Columns c;
  std::string missing;
  if (!find_columns(names, c, missing)) return r.fail(missing);
  if (c.units != units) return r.fail(units_refusal(c.units));
  const std::size_t first = tables.size();
  Progress progress;
  std::vector<std::string> fields;
  for (std::string line;;) {
    const LineStatus status = read_line_prefix(in, kLongestCsvLine, line);
    if (status == LineStatus::End) break;
    // Counted before the status is examined, so that a failed, overlong or blank line has its own
    // number.
    ++r.line_number;
    if (status == LineStatus::Error) return r.fail(error_reason(last_error()));
    if (status == LineStatus::TooLong) return r.fail(csv_line_too_long());
    if (line.empty()) continue;
    std::string fault;
    if (!split_csv_fields(line, CsvBlanks::Kept, fields, fault)) return r.fail(fault);
    if (!add_line(r, fields, c, tables, progress, first)) return false;
  }
  // Also reached when every line was passed over, as when all periods are 0.
  if (tables.size() == first) return r.fail("no spectrum after the header");
  return check_sigmas(r, tables, first);
}

}  // namespace quor
