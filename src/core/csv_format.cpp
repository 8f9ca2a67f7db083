#include "core/csv_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

enum class Quantity { PseudoVelocity, PseudoAcceleration, PseudoAccelerationInG, Deformation };

// The columns of one quantity of the elastic curves, after each curve's
// name. Metric runs give the pseudo-acceleration in m/sec² and in g.
struct Column {
  const char* suffix;
  Quantity quantity;
};
constexpr Column kEnglishColumns[] = {{"_psv_in_sec", Quantity::PseudoVelocity},
                                      {"_psa_g", Quantity::PseudoAcceleration},
                                      {"_sd_in", Quantity::Deformation}};
constexpr Column kMetricColumns[] = {{"_psv_m_sec", Quantity::PseudoVelocity},
                                     {"_psa_m_sec2", Quantity::PseudoAcceleration},
                                     {"_psa_g", Quantity::PseudoAccelerationInG},
                                     {"_sd_mm", Quantity::Deformation}};

enum class YieldField { Ry, Psv, Psa, PsaInG, Sd, Um };
struct YieldColumn {
  const char* suffix;
  YieldField field;
};
// The yield columns of one reduced curve, after its name.
constexpr YieldColumn kEnglishYield[] = {{"_ry", YieldField::Ry},         {"_psv_y_in_sec", YieldField::Psv},
                                         {"_psa_y_g", YieldField::Psa},   {"_sd_y_in", YieldField::Sd},
                                         {"_um_in", YieldField::Um}};
constexpr YieldColumn kMetricYield[] = {{"_ry", YieldField::Ry},          {"_psv_y_m_sec", YieldField::Psv},
                                        {"_psa_y_m_sec2", YieldField::Psa}, {"_psa_y_g", YieldField::PsaInG},
                                        {"_sd_y_mm", YieldField::Sd},     {"_um_mm", YieldField::Um}};

// The columns of a run's unit system, as a range.
template <typename Column>
struct Columns {
  const Column* first;
  const Column* last;
  const Column* begin() const { return first; }
  const Column* end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
};

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double quantity_of(const Spectrum& spectrum, const Curve& curve, Quantity quantity, std::size_t row) {
  switch (quantity) {
    case Quantity::PseudoVelocity: return curve.psv[row];
    case Quantity::PseudoAcceleration: return curve_psa(spectrum, curve, row);
    case Quantity::PseudoAccelerationInG:
      return curve_psa_per_sec2(spectrum, curve, row) / per_sec2_per_g(spectrum.motion.units);
    default: return curve_sd(spectrum, curve, row);
  }
}

double yield_field(const Spectrum& spectrum, const Curve& curve, YieldField field, std::size_t row) {
  switch (field) {
    case YieldField::Ry: return curve.reduction[row];
    case YieldField::Psv: return quantity_of(spectrum, curve, Quantity::PseudoVelocity, row);
    case YieldField::Psa: return quantity_of(spectrum, curve, Quantity::PseudoAcceleration, row);
    case YieldField::PsaInG: return quantity_of(spectrum, curve, Quantity::PseudoAccelerationInG, row);
    case YieldField::Sd: return quantity_of(spectrum, curve, Quantity::Deformation, row);
    default: return curve.ductility.ductility * curve_sd(spectrum, curve, row);
  }
}

class CsvWriter : public SpectrumWriter {
 public:
  explicit CsvWriter(const FormatSettings& settings) : settings_(settings) {}

  void add(std::string& out, const Spectrum& spectrum) override {
    if (!header_written_) append_header(out, spectrum.curves);
    // The same fields (site, damping, construction and any ductility)
    // start every line of the spectrum.
    std::string key;
    append_csv_field(key, spectrum.request.site);
    append_number(key, spectrum.request.damping);
    key += ',';
    key += construction_name(spectrum.request.construction);
    if (settings_.inelastic) append_number(key, spectrum.request.ductility);
    key += ',';
    elastic_.clear();
    yield_.clear();
    for (const Curve& curve : spectrum.curves) (curve.kind == CurveKind::Yield ? yield_ : elastic_).push_back(&curve);
    const std::size_t rows = spectrum.periods.size();
    const std::size_t fields = columns().size() * elastic_.size() + yield_columns().size() * yield_.size();
    fill_values(spectrum, fields);
    // The whole spectrum is built in a buffer of its own, which only ever
    // grows (so it is not cleared for each spectrum), every line right
    // after the one above, which is thus intact while the next is built,
    // and appended once.
    const std::size_t line_room = key.size() + (fields + 2) * (kLongestShortest + 1);
    if (text_.size() < rows * line_room) text_.resize(rows * line_room);
    above_.assign(fields, RowAbove{});
    if (period_texts_.size() < rows) period_texts_.resize(rows);
    char* const begin = text_.data();
    char* at = begin;
    for (std::size_t i = 0; i < rows; ++i) {
      at = std::copy(key.begin(), key.end(), at);
      at = write_row(at, spectrum, i, &values_[i * fields]);
      *at++ = '\n';
    }
    out.append(begin, static_cast<std::size_t>(at - begin));
  }

  void finish(std::string& out) override {
    if (header_written_) return;
    // No spectrum: the header of the curves every design spectrum has.
    std::vector<Curve> curves;
    const auto add_curve = [&](const char* name, CurveKind kind) {
      curves.emplace_back();
      curves.back().name = name;
      curves.back().kind = kind;
    };
    add_curve(kGroundCurve, CurveKind::GroundMotion);
    add_curve(kMedianCurve, CurveKind::Elastic);
    add_curve(kSigmaCurve, CurveKind::Elastic);
    if (settings_.inelastic) {
      add_curve(kMedianCurve, CurveKind::Yield);
      add_curve(kSigmaCurve, CurveKind::Yield);
    }
    append_header(out, curves);
  }

 private:
  static void append_number(std::string& out, double value) {
    out += ',';
    append_shortest(out, value);
  }

  void append_header(std::string& out, const std::vector<Curve>& curves) {
    out += settings_.inelastic ? "site,damping,construction,ductility,period_sec" : "site,damping,construction,period_sec";
    for (const Column& column : columns()) {
      for (const Curve& curve : curves) {
        if (curve.kind == CurveKind::Yield) continue;
        out += ',';
        out += curve.name;
        out += column.suffix;
      }
    }
    for (const Curve& curve : curves) {
      if (curve.kind != CurveKind::Yield) continue;
      for (const YieldColumn& column : yield_columns()) {
        out += ',';
        out += curve.name;
        out += column.suffix;
      }
    }
    out += '\n';
    header_written_ = true;
  }

  // A column's text in the line above, and the bits it is the text of.
  struct RowAbove {
    std::uint64_t bits = 0;
    const char* text = nullptr;  // none yet
    std::size_t length = 0;
  };

  // Writes the value at `at`: the text of the line above when the value
  // has its bits (a plateau), else formatted; `above` then names this
  // line's text. Every field has room for kLongestShortest characters, so
  // the copy is of that fixed size, a few moves.
  static char* write_column(char* at, double value, RowAbove& above) {
    const std::uint64_t bits = bits_of(value);
    char* end = nullptr;
    if (above.text != nullptr && bits == above.bits) {
      std::memcpy(at, above.text, kLongestShortest);
      end = at + above.length;
    } else {
      end = write_shortest(at, value);
    }
    above = RowAbove{bits, at, static_cast<std::size_t>(end - at)};
    return end;
  }

  // Every value of the spectrum after the period, row by row in the
  // order of the columns: computed column by column first, so that the
  // divisions of one row do not wait on the formatting of the one before.
  void fill_values(const Spectrum& spectrum, std::size_t fields) {
    const std::size_t rows = spectrum.periods.size();
    values_.resize(rows * fields);
    std::size_t f = 0;
    const auto fill = [&](const auto& value_at) {
      for (std::size_t i = 0; i < rows; ++i) values_[i * fields + f] = value_at(i);
      ++f;
    };
    for (const Column& column : columns()) {
      for (const Curve* curve : elastic_) fill([&](std::size_t i) { return quantity_of(spectrum, *curve, column.quantity, i); });
    }
    for (const Curve* curve : yield_) {
      for (const YieldColumn& column : yield_columns()) {
        fill([&](std::size_t i) { return yield_field(spectrum, *curve, column.field, i); });
      }
    }
  }

  // Writes ",first,second,..." of one quantity of the elastic curves. A
  // curve that is the very number of the first (every row of the ground
  // motion's own bands) copies its text instead of formatting it again,
  // and so does a column whose number is the line's above: formatting is
  // most of a large table's time.
  char* write_quantity(char* at, const double* values, RowAbove* above) const {
    const char* first_text = nullptr;
    std::size_t first_length = 0;
    for (std::size_t c = 0; c < elastic_.size(); ++c) {
      const double value = values[c];
      *at++ = ',';
      if (c > 0 && bits_of(value) == bits_of(values[0])) {
        std::memmove(at, first_text, kLongestShortest);
        above[c] = RowAbove{bits_of(value), at, first_length};
        at += first_length;
        continue;
      }
      const char* const text = at;
      at = write_column(at, value, above[c]);
      if (c == 0) {
        first_text = text;
        first_length = static_cast<std::size_t>(at - text);
      }
    }
    return at;
  }

  // The period, then psv, psa and sd of each elastic curve, then each
  // yield curve's columns, from the row's values. The periods recur in
  // every spectrum of a run: each row keeps its period's text.
  char* write_row(char* at, const Spectrum& spectrum, std::size_t row, const double* values) {
    at = write_shortest(at, spectrum.periods[row], period_texts_[row]);
    RowAbove* above = above_.data();
    for (std::size_t q = 0; q < columns().size(); ++q) {
      at = write_quantity(at, values, above);
      values += elastic_.size();
      above += elastic_.size();
    }
    for (std::size_t y = 0; y < yield_.size() * yield_columns().size(); ++y) {
      *at++ = ',';
      at = write_column(at, *values++, *above++);
    }
    return at;
  }

  Columns<Column> columns() const {
    if (settings_.units == UnitSystem::English) return {std::begin(kEnglishColumns), std::end(kEnglishColumns)};
    return {std::begin(kMetricColumns), std::end(kMetricColumns)};
  }

  Columns<YieldColumn> yield_columns() const {
    if (settings_.units == UnitSystem::English) return {std::begin(kEnglishYield), std::end(kEnglishYield)};
    return {std::begin(kMetricYield), std::end(kMetricYield)};
  }

  FormatSettings settings_;
  bool header_written_ = false;
  std::vector<const Curve*> elastic_, yield_;
  std::vector<char> text_;     // of the spectrum being written
  std::vector<double> values_;  // of its rows, after the period
  std::vector<ShortestText> period_texts_;  // of each row's period, the last written
  std::vector<RowAbove> above_;             // of each column after the period
};

}  // namespace

std::unique_ptr<SpectrumWriter> csv_writer(const FormatSettings& settings) {
  return std::make_unique<CsvWriter>(settings);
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
