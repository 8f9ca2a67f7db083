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
    // Each line is built whole in one of two buffers, in turn, so that the
    // line above stays intact while the next is built, and appended once.
    const std::size_t fields =
        1 + columns().size() * elastic_.size() + yield_columns().size() * yield_.size();
    for (std::vector<char>& line : lines_) line.resize(key.size() + (fields + 1) * (kLongestShortest + 1));
    above_.assign(fields, RowAbove{});
    if (period_texts_.size() < spectrum.periods.size()) period_texts_.resize(spectrum.periods.size());
    for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
      char* const begin = lines_[i % 2].data();
      char* at = std::copy(key.begin(), key.end(), begin);
      at = write_row(at, spectrum, i);
      *at++ = '\n';
      out.append(begin, static_cast<std::size_t>(at - begin));
    }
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

  // Writes ",first,second,..." of one quantity of the elastic curves. A
  // curve that is the very number of the first (every row of the ground
  // motion's own bands) copies its text instead of formatting it again,
  // and so does a column whose number is the line's above: formatting is
  // most of a large table's time.
  char* write_quantity(char* at, const Spectrum& spectrum, Quantity quantity, std::size_t row,
                       RowAbove* above) const {
    const char* first_text = nullptr;
    std::size_t first_length = 0;
    double first = 0;
    for (std::size_t c = 0; c < elastic_.size(); ++c) {
      const double value = quantity_of(spectrum, *elastic_[c], quantity, row);
      *at++ = ',';
      if (c > 0 && bits_of(value) == bits_of(first)) {
        std::memmove(at, first_text, kLongestShortest);
        above[c] = RowAbove{bits_of(value), at, first_length};
        at += first_length;
        continue;
      }
      const char* const text = at;
      at = write_column(at, value, above[c]);
      if (c == 0) {
        first = value;
        first_text = text;
        first_length = static_cast<std::size_t>(at - text);
      }
    }
    return at;
  }

  // The period, then psv, psa and sd of each elastic curve, then each
  // yield curve's columns. The periods recur in every spectrum of a run:
  // each row keeps its period's text.
  char* write_row(char* at, const Spectrum& spectrum, std::size_t row) {
    at = write_shortest(at, spectrum.periods[row], period_texts_[row]);
    RowAbove* above = above_.data();
    for (const Column& quantity : columns()) {
      at = write_quantity(at, spectrum, quantity.quantity, row, above);
      above += elastic_.size();
    }
    for (const Curve* curve : yield_) {
      for (const YieldColumn& yield : yield_columns()) {
        *at++ = ',';
        at = write_column(at, yield_field(spectrum, *curve, yield.field, row), *above++);
      }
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
  std::vector<char> lines_[2];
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
