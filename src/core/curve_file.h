// Files of one curve for analysis programs: its pseudo-acceleration (for an
// inelastic spectrum, the yield pseudo-acceleration) at period 0 (the peak
// ground acceleration), at each of the 149 periods and at the curve's
// corner periods, or at exactly the periods asked for, every number in its
// shortest exact form, after comment lines that name the site, damping,
// any ductility, curve, units and the corners merged in.
#ifndef QUOR_CORE_CURVE_FILE_H_
#define QUOR_CORE_CURVE_FILE_H_

#include <memory>
#include <string>

#include "core/spectrum_formats.h"

namespace quor {

// The files hold finite numbers only; a curve that is not finite
// everywhere (the amplified curves of a zero damping) must not be written.
// `curve` names the design curve (core/spectrum.h: design_curve).
bool curve_is_finite(const Spectrum& spectrum, const std::string& curve);

// A Tcl script of "#" comments, "set Tn {...}" and "set Sa {...}", ready
// for "responseSpectrumAnalysis $dir -Tn $Tn -Sa $Sa" (which keeps the last
// value past the last period); Sa in the model's
// length per sec^2 (in/sec^2 or m/sec^2).
std::unique_ptr<SpectrumWriter> opensees_writer(const FormatSettings& settings);
// "$" comments, then one "period value" line per period, values in g
// (386 in/sec^2, or 9.80665 m/sec^2 in metric).
std::unique_ptr<SpectrumWriter> csi_writer(const FormatSettings& settings);

}  // namespace quor

#endif  // QUOR_CORE_CURVE_FILE_H_
