// Spectra as one JSON document, written a spectrum at a time:
//   {"units": "english", "spectra": [ {...}, {...} ]}
// Numbers are in their shortest exact form; one that is not finite (the
// amplified curves of a zero damping) is null.
#ifndef QUOR_CORE_JSON_FORMAT_H_
#define QUOR_CORE_JSON_FORMAT_H_

#include <string>
#include <string_view>

#include "core/spectrum.h"

namespace quor {

void append_json_start(std::string& out, UnitSystem units);
// Each spectrum: site (null for none), damping, the peak ground values as
// given, cross-over and corner periods, velocity factors, the periods, and
// psv, psa and sd, each of ground, median and sigma, in the csv's units.
// An inelastic spectrum adds its ductility and
//   "inelastic": {"median": {"tc_prime": ..., "ry": [...], "psv": [...],
//                            "psa": [...], "sd": [...], "um": [...]},
//                 "sigma": {...}}
// with the yield values and peak deformation of each curve.
void append_json_spectrum(std::string& out, const Spectrum& spectrum, bool first);
void append_json_end(std::string& out);

// A string with its quotes, backslashes and control characters escaped;
// other bytes as they are.
void append_json_string(std::string& out, std::string_view text);

}  // namespace quor

#endif  // QUOR_CORE_JSON_FORMAT_H_
