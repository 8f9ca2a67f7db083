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

// The yield columns of one reduced curve, after its name.
struct YieldColumns {
  const char* suffixes[5];
};
constexpr YieldColumns kEnglishYield = {{"_ry", "_psv_y_in_sec", "_psa_y_g", "_sd_y_in", "_um_in"}};
constexpr YieldColumns kMetricYield = {{"_ry", "_psv_y_m_sec", "_psa_y_m_sec2", "_sd_y_mm", "_um_mm"}};

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

enum class Quantity { PseudoVelocity, PseudoAcceleration, Deformation };

double quantity_of(UnitSystem units, Quantity quantity, double psv, double period) {
  switch (quantity) {
    case Quantity::PseudoVelocity: return psv;
    case Quantity::PseudoAcceleration: return pseudo_acceleration(units, psv, period);
    default: return deformation(units, psv, period);
  }
}

class CsvWriter : public SpectrumWriter {
 public:
  explicit CsvWriter(const FormatSettings& settings) : settings_(settings) {}

  void add(std::string& out, const Spectrum& spectrum) override {
    if (!header_written_) append_header(out, spectrum.curves);
    // The same fields (site, damping and any ductility) start every line of
    // the spectrum.
    std::string key;
    append_csv_field(key, spectrum.request.site);
    append_number(key, spectrum.request.damping);
    if (settings_.inelastic) append_number(key, spectrum.request.ductility);
    key += ',';
    elastic_.clear();
    yield_.clear();
    for (const Curve& curve : spectrum.curves) (curve.kind == CurveKind::Yield ? yield_ : elastic_).push_back(&curve);
    for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
      out += key;
      append_row(out, spectrum.periods[i], i);
      for (const Curve* curve : yield_) append_yield(out, spectrum, *curve, i);
      out += '\n';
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
    const bool english = settings_.units == UnitSystem::English;
    const ColumnUnits& units = english ? kEnglishColumns : kMetricColumns;
    out += settings_.inelastic ? "site,damping,ductility,period_sec" : "site,damping,period_sec";
    for (const char* suffix : {units.psv, units.psa, units.sd}) {
      for (const Curve& curve : curves) {
        if (curve.kind == CurveKind::Yield) continue;
        out += ',';
        out += curve.name;
        out += suffix;
      }
    }
    const YieldColumns& yield = english ? kEnglishYield : kMetricYield;
    for (const Curve& curve : curves) {
      if (curve.kind != CurveKind::Yield) continue;
      for (const char* suffix : yield.suffixes) {
        out += ',';
        out += curve.name;
        out += suffix;
      }
    }
    out += '\n';
    header_written_ = true;
  }

  // Writes ",first,second,..." of one quantity of the elastic curves. A
  // curve that is the very number of the first (every row of the ground
  // motion's own bands) copies its text instead of formatting it again:
  // formatting is most of a large table's time.
  char* write_quantity(char* at, Quantity quantity, double period, std::size_t row) const {
    const char* first_text = nullptr;
    std::size_t first_length = 0;
    double first = 0;
    for (std::size_t c = 0; c < elastic_.size(); ++c) {
      const double value = quantity_of(settings_.units, quantity, elastic_[c]->psv[row], period);
      *at++ = ',';
      if (c > 0 && bits_of(value) == bits_of(first)) {
        std::memcpy(at, first_text, first_length);
        at += first_length;
        continue;
      }
      const char* const text = at;
      at = write_shortest(at, value);
      if (c == 0) {
        first = value;
        first_text = text;
        first_length = static_cast<std::size_t>(at - text);
      }
    }
    return at;
  }

  // The period, then psv, psa and sd of each elastic curve, built in a
  // buffer and appended once.
  void append_row(std::string& out, double period, std::size_t row) {
    line_.resize((3 * elastic_.size() + 1) * (kLongestShortest + 1) + 1);
    char* const begin = line_.data();
    char* at = write_shortest(begin, period);
    for (const Quantity q : {Quantity::PseudoVelocity, Quantity::PseudoAcceleration, Quantity::Deformation}) {
      at = write_quantity(at, q, period, row);
    }
    out.append(begin, static_cast<std::size_t>(at - begin));
  }

  // Ry, then the yield pseudo-velocity, pseudo-acceleration and deformation,
  // and the peak deformation μ·Dy.
  void append_yield(std::string& out, const Spectrum& spectrum, const Curve& curve, std::size_t row) const {
    const double t = spectrum.periods[row];
    const double psv = curve.psv[row];
    const double dy = deformation(settings_.units, psv, t);
    for (const double value : {curve.reduction[row], psv, pseudo_acceleration(settings_.units, psv, t), dy,
                               curve.ductility.ductility * dy}) {
      append_number(out, value);
    }
  }

  FormatSettings settings_;
  bool header_written_ = false;
  std::vector<const Curve*> elastic_, yield_;
  std::vector<char> line_;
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
