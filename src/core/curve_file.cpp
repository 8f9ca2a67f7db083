#include "core/curve_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/printable.h"
#include "core/shortest_number.h"
#include "core/spectrum_values.h"

namespace quor {

namespace {

struct CurvePoint {
  double period;
  double acceleration;  // in the run's length per sec^2
};

struct Corner {
  const char* name;
  double period;
};

// The periods where the written curve bends, so that an analysis that
// interpolates linearly between the periods is exact there: the ground
// motion's T1 and T2; an amplified curve's Ta to Tf; and for a yield curve
// also Tc', where Ry leaves its plateau.
std::vector<Corner> curve_corners(const Spectrum& spectrum, const Curve& curve) {
  const PeriodBounds& b = spectrum.motion.bounds;
  if (curve.kind == CurveKind::GroundMotion) return {{"T1", b.t1}, {"T2", b.t2}};
  std::vector<Corner> corners = {{"Ta", b.ta}, {"Tb", b.tb}, {"Tc", curve.tc},
                                 {"Td", curve.td}, {"Te", b.te}, {"Tf", b.tf}};
  if (curve.kind == CurveKind::Yield) corners.insert(corners.begin() + 2, {"Tc'", curve.ductility.tc_prime});
  return corners;
}

// Period 0 (the peak ground acceleration, which no ductility reduces: Ry
// is 1 up to Ta), the 149-period grid and the corners, in increasing order
// with exact repeats removed: corners often coincide (Tb = T1 = Tc for
// velocity-factor when T1 < 1/8 s), and OpenSees takes periods that
// strictly increase only.
std::vector<double> grid_with_corners(const std::vector<Corner>& corners) {
  const std::array<double, kSpectrumRows> grid = spectrum_periods();
  std::vector<double> periods(1, 0.0);
  periods.insert(periods.end(), grid.begin(), grid.end());
  std::transform(corners.begin(), corners.end(), std::back_inserter(periods),
                 [](const Corner& corner) { return corner.period; });
  std::sort(periods.begin(), periods.end());
  periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
  return periods;
}

// What a file of one curve holds: the spectrum at exactly the periods
// asked for, or on the grid with the curve's corners merged in (the
// corners then set).
struct WrittenCurve {
  Spectrum spectrum;
  std::vector<Corner> corners;  // empty for periods asked for
};

void set_written_curve(const Spectrum& spectrum, const std::string& name, WrittenCurve& written) {
  const Curve* curve = design_curve(spectrum, name);
  written.corners.clear();
  if (!spectrum.request.periods.empty() || curve == nullptr) {
    written.spectrum = spectrum;
    return;
  }
  written.corners = curve_corners(spectrum, *curve);
  SpectrumRequest request = spectrum.request;
  request.periods = grid_with_corners(written.corners);
  (void)compute_spectrum(spectrum_units(spectrum), request, written.spectrum);
}

CurvePoint curve_point(const Spectrum& spectrum, const Curve& curve, std::size_t row) {
  return {spectrum.periods[row], curve_psa_per_sec2(spectrum, curve, row)};
}

const char* length_per_sec2(UnitSystem units) { return units == UnitSystem::English ? "in/sec^2" : "m/sec^2"; }

// The comment lines both files start with, each after `mark`.
void append_description(std::string& out, const char* mark, const WrittenCurve& written, const Curve& curve) {
  const Spectrum& spectrum = written.spectrum;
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
  if (written.corners.empty()) return;
  std::string corners;
  for (const Corner& corner : written.corners) {
    corners += (corners.empty() ? "" : ", ") + std::string(corner.name) + " = " + shortest(corner.period);
  }
  line("the periods include the corners, for an exact linear interpolation there (sec): " + corners);
}

void append_opensees_curve(std::string& out, const WrittenCurve& written, const Curve& curve) {
  const Spectrum& spectrum = written.spectrum;
  append_description(out, "#", written, curve);
  out += std::string("# units: Tn in sec, Sa in ") + length_per_sec2(spectrum_units(spectrum)) + "\n";
  out += "# use: responseSpectrumAnalysis $dir -Tn $Tn -Sa $Sa\n";
  out += "set Tn {";
  for (std::size_t point = 0; point < spectrum.periods.size(); ++point) {
    if (point > 0) out += ' ';
    append_shortest(out, curve_point(spectrum, curve, point).period);
  }
  out += "}\nset Sa {";
  for (std::size_t point = 0; point < spectrum.periods.size(); ++point) {
    if (point > 0) out += ' ';
    append_shortest(out, curve_point(spectrum, curve, point).acceleration);
  }
  out += "}\n";
}

void append_csi_curve(std::string& out, const WrittenCurve& written, const Curve& curve) {
  const Spectrum& spectrum = written.spectrum;
  const double g = per_sec2_per_g(spectrum_units(spectrum));
  append_description(out, "$", written, curve);
  out += "$ units: period in sec, values in g; 1 g = " + shortest(g) + " " + length_per_sec2(spectrum_units(spectrum)) +
         "\n";
  for (std::size_t point = 0; point < spectrum.periods.size(); ++point) {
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
  using Append = void (*)(std::string&, const WrittenCurve&, const Curve&);
  CurveWriter(const FormatSettings& settings, Append append) : curve_(settings.curve), append_(append) {}
  void add(std::string& out, const Spectrum& spectrum) override {
    set_written_curve(spectrum, curve_, written_);
    append_(out, written_, *design_curve(written_.spectrum, curve_));
  }

 private:
  std::string curve_;
  Append append_;
  WrittenCurve written_;  // reused from one spectrum to the next
};

}  // namespace

bool curve_is_finite(const Spectrum& computed, const std::string& name) {
  WrittenCurve written;
  set_written_curve(computed, name, written);
  const Spectrum& spectrum = written.spectrum;
  const Curve* curve = design_curve(spectrum, name);
  if (curve == nullptr) return false;
  for (std::size_t point = 0; point < spectrum.periods.size(); ++point) {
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
