/*
 * Builds the JSON text by appending to the caller's string, so nothing already written is
 * revisited and each comma is put before an item, not after it. The writer must be driven in
 * order: start opens the document and its "spectra" array, add appends one object per spectrum,
 * finish closes both. Within add, append_inputs opens the object, the curve functions fill it and
 * add closes it. Numbers pass through append_number, whose second form reuses the text kept in a
 * ShortestText for values that repeat.
 */
#include "core/json_format.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/build_info.h"
#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

// Selects which of its three lists add asks append_curves to write.
enum class Quantity { PseudoVelocity, PseudoAcceleration, Deformation };

void append_number(std::string& out, double value) {
  if (std::isfinite(value)) {
    append_shortest(out, value);
  } else {
    // JSON has no literal for infinity or NaN, so printing such a value as a number would make the
    // whole document unparsable.
    out += "null";
  }
}

// The same, through a kept text: a list's value that repeats the one
// before it (a plateau), or a period of every spectrum, is copied.
void append_number(std::string& out, double value, ShortestText& last) {
  if (!std::isfinite(value)) {
    // Returning here leaves `last` untouched, so a null in the middle of a list does not discard
    // the kept text.
    out += "null";
    return;
  }
  char text[kLongestShortest];
  // write_shortest returns the end of what it wrote, so the length comes from the pointer
  // difference and no terminating zero is needed.
  out.append(text, static_cast<std::size_t>(write_shortest(text, value, last) - text));
}

// The key goes through the string escaper too, because curve names are used as keys as well as
// literals.
void append_key(std::string& out, const char* key) {
  append_json_string(out, key);
  out += ": ";
}

// Meant for short lists of distinct values, so no text is kept between them; a count of 0 gives
// [].
void append_list(std::string& out, const double* values, std::size_t count) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    append_number(out, values[i]);
  }
  out += ']';
}

// Pseudo-velocity is stored per row, while the other two are derived from the curve on each call.
// The row indexes the curve's values in step with spectrum.periods.
double quantity_value(const Spectrum& spectrum, const Curve& curve, Quantity quantity, std::size_t row) {
  switch (quantity) {
    case Quantity::PseudoVelocity: return curve.psv[row];
    case Quantity::PseudoAcceleration: return curve_psa(spectrum, curve, row);
    default: return curve_sd(spectrum, curve, row);
  }
}

// The unit of each quantity in the run's unit system, as the document's
// "units" object names them.
struct UnitNames {
  const char* system;
  const char* psv;
  const char* psa;
  const char* sd;
  const char* peak_acceleration;
};
constexpr UnitNames kEnglishUnits = {"english", "in/sec", "g", "in", "g"};
// Metric lengths are mixed on purpose of the output: deformation is in mm while pseudo-velocity is
// in m/sec, so the two cannot be combined without a factor of 1000.
constexpr UnitNames kMetricUnits = {"metric", "m/sec", "m/sec^2", "mm", "m/sec^2"};

// The separator comes first, so a call that is not the first in its object needs no argument for
// it.
void append_field(std::string& out, const char* key, const char* value, const char* before = ", ") {
  out += before;
  append_key(out, key);
  append_json_string(out, value);
}

void append_units(std::string& out, UnitSystem units) {
  const UnitNames& u = units == UnitSystem::English ? kEnglishUnits : kMetricUnits;
  out += "{\"system\": ";
  append_json_string(out, u.system);
  append_field(out, "period", "sec");
  append_field(out, "psv", u.psv);
  append_field(out, "psa", u.psa);
  append_field(out, "sd", u.sd);
  // Peak deformation is ductility times sd, so it shares the unit of sd.
  append_field(out, "um", u.sd);
  out += ",\n  \"peak_ground\": {\"acceleration\": ";
  append_json_string(out, u.peak_acceleration);
  append_field(out, "velocity", u.psv);
  append_field(out, "displacement", u.sd);
  // Two braces: one for "peak_ground", one for the units object itself.
  out += "}}";
}

void append_number_field(std::string& out, const char* key, double value, const char* before = ", ") {
  out += before;
  append_key(out, key);
  append_number(out, value);
}

// Each amplified curve's factors and corner periods, Ta to Tf.
void append_design_curves(std::string& out, const Spectrum& spectrum) {
  const PeriodBounds& b = spectrum.motion.bounds;
  out += ",\n   \"design_curves\": {";
  bool first = true;
  for (const Curve& curve : spectrum.curves) {
    // Ground and yield curves have no entry here; the skip comes before the separator, so a
    // skipped curve leaves no stray comma.
    if (curve.kind != CurveKind::Elastic) continue;
    out += first ? "" : ",\n    ";
    first = false;
    append_key(out, curve.name.c_str());
    out += "{\"factors\": {";
    append_number_field(out, "acceleration", curve.factors.acceleration, "");
    append_number_field(out, "velocity", curve.factors.velocity);
    append_number_field(out, "displacement", curve.factors.displacement);
    out += "},\n     \"corner_periods\": {";
    append_number_field(out, "ta", b.ta, "");
    append_number_field(out, "tb", b.tb);
    // Tc and Td belong to the curve, while the other four corners come from the motion's bounds
    // and repeat for each curve.
    append_number_field(out, "tc", curve.tc);
    append_number_field(out, "td", curve.td);
    append_number_field(out, "te", b.te);
    append_number_field(out, "tf", b.tf);
    out += "}}";
  }
  out += '}';
}

// {"ground": [...], "median": [...], "sigma": [...]} of one quantity, for
// every curve that is not a yield curve.
void append_curves(std::string& out, const Spectrum& spectrum, Quantity quantity) {
  out += '{';
  bool first = true;
  for (const Curve& curve : spectrum.curves) {
    if (curve.kind == CurveKind::Yield) continue;
    if (!first) out += ", ";
    first = false;
    append_key(out, curve.name.c_str());
    out += '[';
    // Starts afresh for each curve, since repeats are expected between neighbouring values of one
    // list.
    ShortestText last;
    for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
      if (i > 0) out += ", ";
      append_number(out, quantity_value(spectrum, curve, quantity, i), last);
    }
    out += ']';
  }
  out += '}';
}

// Leaves the spectrum's object open: add appends the lists after it and writes the closing brace.
void append_inputs(std::string& out, const Spectrum& spectrum) {
  const SpectrumRequest& request = spectrum.request;
  const PeriodBounds& b = spectrum.motion.bounds;
  const double crossover[] = {b.t1, b.t2};
  const double corners[] = {b.ta, b.tb, b.te, b.tf};
  out += "{\"site\": ";
  // The key is written even without a site, so a reader can tell "none" from a name.
  if (request.site.empty()) {
    out += "null";
  } else {
    append_json_string(out, request.site);
  }
  out += ", \"damping\": ";
  append_number(out, request.damping);
  append_field(out, "construction", construction_name(request.construction));
  // An elastic spectrum has no "ductility" key at all, matching the absent "inelastic" object.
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
  append_number(out, spectrum.motion.factors.velocity_median);
  out += ", \"sigma\": ";
  append_number(out, spectrum.motion.factors.velocity_sigma);
  out += '}';
  append_design_curves(out, spectrum);
}

// The yield values of one reduced curve at every period.
void append_yield_curve(std::string& out, const Spectrum& spectrum, const Curve& curve) {
  enum class Field { Ry, Psv, Psa, Sd, Um };
  // The order of this table is the order of the keys in the output.
  static constexpr std::pair<const char*, Field> kFields[] = {
      {"ry", Field::Ry}, {"psv", Field::Psv}, {"psa", Field::Psa}, {"sd", Field::Sd}, {"um", Field::Um}};
  const auto value = [&](Field field, std::size_t i) {
    switch (field) {
      case Field::Ry: return curve.reduction[i];
      case Field::Psv: return curve.psv[i];
      case Field::Psa: return curve_psa(spectrum, curve, i);
      case Field::Sd: return curve_sd(spectrum, curve, i);
      // The peak deformation um is the yield deformation times the ductility: an sd of 2 with a
      // ductility of 4 gives 8.
      default: return curve.ductility.ductility * curve_sd(spectrum, curve, i);
    }
  };
  append_key(out, curve.name.c_str());
  out += "{\"tc\": ";
  append_number(out, curve.ductility.tc);
  append_number_field(out, "tc_prime", curve.ductility.tc_prime);
  for (const auto& [key, field] : kFields) {
    out += ",\n     ";
    append_key(out, key);
    out += '[';
    ShortestText last;
    for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
      if (i > 0) out += ", ";
      append_number(out, value(field, i), last);
    }
    out += ']';
  }
  out += '}';
}

void append_inelastic(std::string& out, const Spectrum& spectrum) {
  out += ",\n   \"inelastic\": {";
  bool first = true;
  for (const Curve& curve : spectrum.curves) {
    // A flag and not the index decides the comma, because the first yield curve need not be the
    // first curve.
    if (curve.kind != CurveKind::Yield) continue;
    if (!first) out += ",\n    ";
    first = false;
    append_yield_curve(out, spectrum, curve);
  }
  out += '}';
}

// One writer serves one document: first_ is cleared by the first add and never set again. The kept
// period texts last across spectra, unlike those of the curve lists.
class JsonWriter : public SpectrumWriter {
 public:
  explicit JsonWriter(const FormatSettings& settings) : units_(settings.units) {}

  void start(std::string& out) override {
    out += "{\"program\": \"quor-spectrum\", \"version\": ";
    append_json_string(out, program_version());
    out += ",\n \"units\": ";
    append_units(out, units_);
    out += ",\n \"spectra\": [";
  }

  void add(std::string& out, const Spectrum& spectrum) override {
    // The first spectrum follows the opening bracket directly, and later ones bring their own
    // comma.
    out += first_ ? "\n  " : ",\n  ";
    first_ = false;
    append_inputs(out, spectrum);
    out += ",\n   \"periods\": [";
    // Grows but never shrinks, so a shorter period list keeps the texts of later positions for the
    // next long one. The text is kept per position, so it helps when spectra share the same period
    // at the same index.
    if (period_texts_.size() < spectrum.periods.size()) period_texts_.resize(spectrum.periods.size());
    for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
      if (i > 0) out += ", ";
      append_number(out, spectrum.periods[i], period_texts_[i]);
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

  // Closes the array and the document; with no spectrum added the array is empty and the text
  // still valid JSON.
  void finish(std::string& out) override { out += "\n]}\n"; }

 private:
  UnitSystem units_;
  bool first_ = true;
  std::vector<ShortestText> period_texts_;  // of each period, the last written: the periods recur
};

}  // namespace

std::unique_ptr<SpectrumWriter> json_writer(const FormatSettings& settings) {
  return std::make_unique<JsonWriter>(settings);
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test below
    // 0x20; as unsigned it is 195 and is copied unchanged.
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
