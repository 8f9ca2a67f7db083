#include "page_module/key_values.h"

#include "core/newmark_hall.h"
#include "core/shortest_number.h"
#include "core/spectrum.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

// A run's displacement as typed: inches, or mm from the computing metres.
double typed_displacement(UnitSystem units, double computing) {
  return units == UnitSystem::Metric ? computing * kMillimetresPerMetre : computing;
}

CurveKeyValues published_values(const GroundMotion& ground, DesignCurve which, const char* name) {
  const NewmarkHallCurve c = newmark_hall_curve(ground, which);
  return {name,
          c.factors.acceleration,
          c.factors.velocity,
          c.factors.displacement,
          c.acceleration / per_sec2_per_g(ground.units),
          c.velocity,
          typed_displacement(ground.units, c.displacement),
          c.tc,
          c.td};
}

// The dialogue's construction scales the whole ground motion by αV, so its
// plateau runs between the ground motion's own cross-over periods.
CurveKeyValues velocity_factor_values(const GroundMotion& ground, DesignCurve which, const char* name) {
  const double alpha = newmark_hall_factors(ground.damping, which).velocity;
  return {name,
          alpha,
          alpha,
          alpha,
          alpha * ground.acceleration / per_sec2_per_g(ground.units),
          alpha * ground.velocity,
          alpha * typed_displacement(ground.units, ground.displacement),
          ground.bounds.t1,
          ground.bounds.t2};
}

std::string json_numbers(double a, double b, double c) {
  return "[" + shortest(a) + "," + shortest(b) + "," + shortest(c) + "]";
}

// A label as a JSON string: labels are the damping ratios as typed, whose
// characters a number allows, so only the quotes need care.
std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::vector<CurveKeyValues> key_values(const GroundMotion& ground, Construction construction) {
  const auto values = construction == Construction::NewmarkHall ? published_values : velocity_factor_values;
  return {values(ground, DesignCurve::Median, kMedianCurve), values(ground, DesignCurve::Sigma, kSigmaCurve)};
}

std::string key_values_json(const std::vector<std::string>& labels,
                            const std::vector<std::vector<CurveKeyValues>>& values) {
  std::string json = "[";
  for (std::size_t i = 0; i < labels.size() && i < values.size(); ++i) {
    json += (i == 0 ? "{\"damping\":" : ",{\"damping\":") + json_string(labels[i]) + ",\"curves\":[";
    for (std::size_t j = 0; j < values[i].size(); ++j) {
      const CurveKeyValues& v = values[i][j];
      json += (j == 0 ? "{\"curve\":\"" : ",{\"curve\":\"") + std::string(v.curve) + "\",\"factors\":" +
              json_numbers(v.factor_a, v.factor_v, v.factor_d) + ",\"plateau\":" +
              json_numbers(v.plateau_sa_g, v.plateau_v, v.plateau_d) + ",\"corners\":[" + shortest(v.start) + "," +
              shortest(v.end) + "]}";
    }
    json += "]}";
  }
  return json + "]";
}

}  // namespace quor
