#include "core/curve_file.h"

#include <cmath>

#include "core/printable.h"
#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

struct CurvePoint {
  double period;
  double acceleration;  // in the run's length per sec^2
};

// On the 149-period grid point 0 is period 0 at the peak ground
// acceleration, which no ductility reduces (Ry is 1 up to Ta), and point
// i + 1 is row i; periods asked for are written exactly, one point a row.
std::size_t first_row_point(const Spectrum& spectrum) { return spectrum.request.periods.empty() ? 1 : 0; }

CurvePoint curve_point(const Spectrum& spectrum, const Curve& curve, std::size_t point) {
  if (point < first_row_point(spectrum)) return {0, spectrum.motion.acceleration};
  const std::size_t row = point - first_row_point(spectrum);
  return {spectrum.periods[row], curve_psa_per_sec2(spectrum, curve, row)};
}

std::size_t curve_points(const Spectrum& spectrum) { return spectrum.periods.size() + first_row_point(spectrum); }

const char* length_per_sec2(UnitSystem units) { return units == UnitSystem::English ? "in/sec^2" : "m/sec^2"; }

// The comment lines both files start with, each after `mark`.
void append_description(std::string& out, const char* mark, const Spectrum& spectrum, const Curve& curve) {
  const auto line = [&](const std::string& text) {
    out += mark;
    out += ' ';
    out += text;
    out += '\n';
  };
  if (spectrum.request.inelastic) {
    line("Inelastic design spectrum: yield pseudo-acceleration of one curve");
  } else {
    line("Elastic design spectrum: pseudo-acceleration of one curve");
  }
  if (!spectrum.request.site.empty()) line("site: " + printable(spectrum.request.site));
  line(std::string("construction: ") + construction_name(spectrum.request.construction));
  line("damping: " + shortest(spectrum.request.damping) + " (the damping ratio to give the analysis)");
  if (spectrum.request.inelastic) {
    line("ductility: " + shortest(spectrum.request.ductility));
    line("displacements of an analysis with this spectrum are yield displacements: multiply them by " +
         shortest(spectrum.request.ductility) + " for the peak");
  }
  line("curve: " + curve.name);
}

void append_opensees_curve(std::string& out, const Spectrum& spectrum, const Curve& curve) {
  append_description(out, "#", spectrum, curve);
  out += std::string("# units: Tn in sec, Sa in ") + length_per_sec2(spectrum_units(spectrum)) + "\n";
  out += "# use: responseSpectrumAnalysis $dir -Tn $Tn -Sa $Sa\n";
  out += "set Tn {";
  for (std::size_t point = 0; point < curve_points(spectrum); ++point) {
    if (point > 0) out += ' ';
    append_shortest(out, curve_point(spectrum, curve, point).period);
  }
  out += "}\nset Sa {";
  for (std::size_t point = 0; point < curve_points(spectrum); ++point) {
    if (point > 0) out += ' ';
    append_shortest(out, curve_point(spectrum, curve, point).acceleration);
  }
  out += "}\n";
}

void append_csi_curve(std::string& out, const Spectrum& spectrum, const Curve& curve) {
  const double g = per_sec2_per_g(spectrum_units(spectrum));
  append_description(out, "$", spectrum, curve);
  out += "$ units: period in sec, values in g; 1 g = " + shortest(g) + " " + length_per_sec2(spectrum_units(spectrum)) +
         "\n";
  for (std::size_t point = 0; point < curve_points(spectrum); ++point) {
    const CurvePoint p = curve_point(spectrum, curve, point);
    append_shortest(out, p.period);
    out += ' ';
    append_shortest(out, p.acceleration / g);
    out += '\n';
  }
}

// A writer of one curve of each spectrum it is given.
class CurveWriter : public SpectrumWriter {
 public:
  using Append = void (*)(std::string&, const Spectrum&, const Curve&);
  CurveWriter(const FormatSettings& settings, Append append) : curve_(settings.curve), append_(append) {}
  void add(std::string& out, const Spectrum& spectrum) override { append_(out, spectrum, *design_curve(spectrum, curve_)); }

 private:
  std::string curve_;
  Append append_;
};

}  // namespace

bool curve_is_finite(const Spectrum& spectrum, const std::string& name) {
  const Curve* curve = design_curve(spectrum, name);
  if (curve == nullptr) return false;
  for (std::size_t point = 0; point < curve_points(spectrum); ++point) {
    if (!std::isfinite(curve_point(spectrum, *curve, point).acceleration)) return false;
  }
  return true;
}

std::unique_ptr<SpectrumWriter> opensees_writer(const FormatSettings& settings) {
  return std::make_unique<CurveWriter>(settings, append_opensees_curve);
}

std::unique_ptr<SpectrumWriter> csi_writer(const FormatSettings& settings) {
  return std::make_unique<CurveWriter>(settings, append_csi_curve);
}

}  // namespace quor
