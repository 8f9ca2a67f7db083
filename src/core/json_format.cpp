#include "core/json_format.h"

#include <cmath>
#include <cstdio>

#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

constexpr SpectrumCurve kCurves[] = {SpectrumCurve::Ground, SpectrumCurve::Median, SpectrumCurve::Sigma};

enum class Quantity { PseudoVelocity, PseudoAcceleration, Deformation };

void append_number(std::string& out, double value) {
  if (std::isfinite(value)) {
    append_shortest(out, value);
  } else {
    out += "null";
  }
}

void append_key(std::string& out, const char* key) {
  append_json_string(out, key);
  out += ": ";
}

void append_list(std::string& out, const double* values, std::size_t count) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    append_number(out, values[i]);
  }
  out += ']';
}

double quantity_value(const Spectrum& spectrum, Quantity quantity, SpectrumCurve curve, const SpectrumRow& row) {
  const double psv = curve_value(row, curve);
  switch (quantity) {
    case Quantity::PseudoVelocity: return psv;
    case Quantity::PseudoAcceleration: return pseudo_acceleration(spectrum.units, psv, row.period);
    default: return deformation(spectrum.units, psv, row.period);
  }
}

// {"ground": [...], "median": [...], "sigma": [...]} of one quantity.
void append_curves(std::string& out, const Spectrum& spectrum, Quantity quantity) {
  out += '{';
  for (const SpectrumCurve curve : kCurves) {
    if (curve != SpectrumCurve::Ground) out += ", ";
    append_key(out, curve_name(curve));
    out += '[';
    for (std::size_t i = 0; i < spectrum.rows.size(); ++i) {
      if (i > 0) out += ", ";
      append_number(out, quantity_value(spectrum, quantity, curve, spectrum.rows[i]));
    }
    out += ']';
  }
  out += '}';
}

void append_inputs(std::string& out, const Spectrum& spectrum) {
  const SpectrumRequest& request = spectrum.request;
  const PeriodBounds& b = spectrum.design.bounds;
  const double crossover[] = {b.t1, b.t2};
  const double corners[] = {b.ta, b.tb, b.te, b.tf};
  out += "{\"site\": ";
  if (request.site.empty()) {
    out += "null";
  } else {
    append_json_string(out, request.site);
  }
  out += ", \"damping\": ";
  append_number(out, request.damping);
  if (request.inelastic) {
    out += ", \"ductility\": ";
    append_number(out, request.ductility);
  }
  out += ",\n   \"peak_ground\": {\"acceleration\": ";
  append_number(out, request.acceleration);
  out += ", \"velocity\": ";
  append_number(out, request.velocity);
  out += ", \"displacement\": ";
  append_number(out, request.displacement);
  out += "},\n   \"crossover_periods\": ";
  append_list(out, crossover, 2);
  out += ", \"corner_periods\": ";
  append_list(out, corners, 4);
  out += ",\n   \"velocity_factors\": {\"median\": ";
  append_number(out, spectrum.design.factors.velocity_median);
  out += ", \"sigma\": ";
  append_number(out, spectrum.design.factors.velocity_sigma);
  out += '}';
}

// One quantity of the yield values of one curve, at every period.
void append_yield_list(std::string& out, const Spectrum& spectrum, SpectrumCurve curve, double YieldValues::*value) {
  out += '[';
  for (std::size_t i = 0; i < spectrum.yield.size(); ++i) {
    if (i > 0) out += ", ";
    const InelasticRow& row = spectrum.yield[i];
    append_number(out, (curve == SpectrumCurve::Median ? row.median : row.sigma).*value);
  }
  out += ']';
}

void append_inelastic(std::string& out, const Spectrum& spectrum) {
  struct Field {
    const char* key;
    double YieldValues::*value;
  };
  static constexpr Field kFields[] = {{"ry", &YieldValues::reduction},
                                      {"psv", &YieldValues::psv},
                                      {"psa", &YieldValues::psa},
                                      {"sd", &YieldValues::deformation},
                                      {"um", &YieldValues::peak_deformation}};
  out += ",\n   \"inelastic\": {";
  for (const SpectrumCurve curve : {SpectrumCurve::Median, SpectrumCurve::Sigma}) {
    if (curve != SpectrumCurve::Median) out += ",\n    ";
    append_key(out, curve_name(curve));
    out += "{\"tc_prime\": ";
    append_number(out, spectrum.ductility.tc_prime);
    for (const Field& field : kFields) {
      out += ",\n     ";
      append_key(out, field.key);
      append_yield_list(out, spectrum, curve, field.value);
    }
    out += '}';
  }
  out += '}';
}

}  // namespace

void append_json_start(std::string& out, UnitSystem units) {
  out += "{\"units\": ";
  append_json_string(out, units == UnitSystem::English ? "english" : "metric");
  out += ", \"spectra\": [";
}

void append_json_spectrum(std::string& out, const Spectrum& spectrum, bool first) {
  out += first ? "\n  " : ",\n  ";
  append_inputs(out, spectrum);
  out += ",\n   \"periods\": [";
  for (std::size_t i = 0; i < spectrum.rows.size(); ++i) {
    if (i > 0) out += ", ";
    append_number(out, spectrum.rows[i].period);
  }
  out += "],\n   \"psv\": ";
  append_curves(out, spectrum, Quantity::PseudoVelocity);
  out += ",\n   \"psa\": ";
  append_curves(out, spectrum, Quantity::PseudoAcceleration);
  out += ",\n   \"sd\": ";
  append_curves(out, spectrum, Quantity::Deformation);
  if (spectrum.request.inelastic) append_inelastic(out, spectrum);
  out += '}';
}

void append_json_end(std::string& out) { out += "\n]}\n"; }

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      (void)std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace quor
