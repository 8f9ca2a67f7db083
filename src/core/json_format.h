// Spectra as one JSON document, written a spectrum at a time:
//   {"units": "english", "spectra": [ {...}, {...} ]}
// Numbers are in their shortest exact form; one that is not finite (the
// amplified curves of a zero damping) is null.
#ifndef QUOR_CORE_JSON_FORMAT_H_
#define QUOR_CORE_JSON_FORMAT_H_

#include <memory>
#include <string>
#include <string_view>

#include "core/spectrum_formats.h"

namespace quor {

// Each spectrum: site (null for none), damping, the peak ground values as
// given, cross-over and corner periods, velocity factors, the periods, and
// psv, psa and sd, each of ground, median and sigma, in the csv's units.
// An inelastic spectrum adds its ductility and
//   "inelastic": {"median": {"tc_prime": ..., "ry": [...], "psv": [...],
//                            "psa": [...], "sd": [...], "um": [...]},
//                 "sigma": {...}}
// with the yield values and peak deformation of each curve.
std::unique_ptr<SpectrumWriter> json_writer(const FormatSettings& settings);

// A string with its quotes, backslashes and control characters escaped;
// other bytes as they are.
void append_json_string(std::string& out, std::string_view text);

}  // namespace quor

#endif  // QUOR_CORE_JSON_FORMAT_H_
