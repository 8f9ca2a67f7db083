#include "core/csv_format.h"

#include <cstdint>
#include <cstring>

#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

struct ColumnUnits {
  const char* psv;
  const char* psa;
  const char* sd;
};

constexpr ColumnUnits kEnglishColumns = {"_psv_in_sec", "_psa_g", "_sd_in"};
constexpr ColumnUnits kMetricColumns = {"_psv_m_sec", "_psa_m_sec2", "_sd_mm"};
constexpr SpectrumCurve kCurves[] = {SpectrumCurve::Ground, SpectrumCurve::Median, SpectrumCurve::Sigma};
constexpr SpectrumCurve kYieldCurves[] = {SpectrumCurve::Median, SpectrumCurve::Sigma};

// The yield columns of one curve, after its name.
struct YieldColumns {
  const char* suffixes[5];
};
constexpr YieldColumns kEnglishYield = {{"_ry", "_psv_y_in_sec", "_psa_y_g", "_sd_y_in", "_um_in"}};
constexpr YieldColumns kMetricYield = {{"_ry", "_psv_y_m_sec", "_psa_y_m_sec2", "_sd_y_mm", "_um_mm"}};

void append_column_group(std::string& out, const char* unit_suffix) {
  for (const SpectrumCurve curve : kCurves) {
    out += ',';
    out += curve_name(curve);
    out += unit_suffix;
  }
}

void append_number(std::string& out, double value) {
  out += ',';
  append_shortest(out, value);
}

void append_yield_header(std::string& out, UnitSystem units) {
  const YieldColumns& yield = units == UnitSystem::English ? kEnglishYield : kMetricYield;
  for (const SpectrumCurve curve : kYieldCurves) {
    for (const char* suffix : yield.suffixes) {
      out += ',';
      out += curve_name(curve);
      out += suffix;
    }
  }
}

void append_yield(std::string& out, const YieldValues& y) {
  for (const double value : {y.reduction, y.psv, y.psa, y.deformation, y.peak_deformation}) append_number(out, value);
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Writes ",ground,median,sigma" of one quantity. A curve that is the very
// number of the ground curve (every row of bands 1 and 7) copies its text
// instead of formatting it again: formatting is most of a large table's
// time.
char* write_curves(char* at, double ground, double median, double sigma) {
  *at++ = ',';
  const char* const ground_text = at;
  at = write_shortest(at, ground);
  const auto ground_length = static_cast<std::size_t>(at - ground_text);
  for (const double value : {median, sigma}) {
    *at++ = ',';
    if (bits_of(value) == bits_of(ground)) {
      std::memcpy(at, ground_text, ground_length);
      at += ground_length;
    } else {
      at = write_shortest(at, value);
    }
  }
  return at;
}

// The ten numbers of a row: period, then psv, psa and sd of each curve.
constexpr std::size_t kRowNumbers = 10;

// Built in a buffer of its own and appended once, without its line end,
// which follows the yield values of an inelastic row.
void append_row(std::string& out, UnitSystem units, const SpectrumRow& row) {
  const double t = row.period;
  char line[kRowNumbers * (kLongestShortest + 1) + 1];
  char* at = write_shortest(line, t);
  at = write_curves(at, row.ground, row.median, row.sigma);
  at = write_curves(at, pseudo_acceleration(units, row.ground, t), pseudo_acceleration(units, row.median, t),
                    pseudo_acceleration(units, row.sigma, t));
  at = write_curves(at, deformation(units, row.ground, t), deformation(units, row.median, t),
                    deformation(units, row.sigma, t));
  out.append(line, static_cast<std::size_t>(at - line));
}

}  // namespace

void append_csv_header(std::string& out, UnitSystem units, bool inelastic) {
  const ColumnUnits& columns = units == UnitSystem::English ? kEnglishColumns : kMetricColumns;
  out += inelastic ? "site,damping,ductility,period_sec" : "site,damping,period_sec";
  append_column_group(out, columns.psv);
  append_column_group(out, columns.psa);
  append_column_group(out, columns.sd);
  if (inelastic) append_yield_header(out, units);
  out += '\n';
}

void append_csv_spectrum(std::string& out, const Spectrum& spectrum) {
  // The same fields (site, damping and any ductility) start every line of
  // the spectrum.
  std::string key;
  append_csv_field(key, spectrum.request.site);
  append_number(key, spectrum.request.damping);
  if (spectrum.request.inelastic) append_number(key, spectrum.request.ductility);
  key += ',';
  for (std::size_t i = 0; i < spectrum.rows.size(); ++i) {
    out += key;
    append_row(out, spectrum.units, spectrum.rows[i]);
    if (spectrum.request.inelastic) {
      append_yield(out, spectrum.yield[i].median);
      append_yield(out, spectrum.yield[i].sigma);
    }
    out += '\n';
  }
}

void append_csv_field(std::string& out, std::string_view text) {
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

}  // namespace quor
