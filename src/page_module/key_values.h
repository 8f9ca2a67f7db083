// The few numbers an engineer reads off a design spectrum, shown on the
// page beside its plot: for each damping ratio and each amplified curve,
// the amplification factors, the plateau ordinates and the corners where
// the velocity plateau starts and ends, in the construction drawn.
#ifndef QUOR_PAGE_MODULE_KEY_VALUES_H_
#define QUOR_PAGE_MODULE_KEY_VALUES_H_

#include <string>
#include <vector>

#include "core/design.h"
#include "core/spectrum_model.h"

namespace quor {

struct CurveKeyValues {
  const char* curve = "";  // "median" or "sigma", the curves' names
  double factor_a = 0, factor_v = 0, factor_d = 0;
  // The plateaus: Sa in g, V in in/sec or m/sec, D in in or mm.
  double plateau_sa_g = 0, plateau_v = 0, plateau_d = 0;
  // Tc and Td of the published construction; T1 and T2 of the dialogue's,
  // whose amplified curve is the ground motion's times αV.
  double start = 0, end = 0;
};

// Both amplified curves of a ground motion that passed the input check, at
// its own damping ratio, in `construction`.
std::vector<CurveKeyValues> key_values(const GroundMotion& ground, Construction construction);

// The key values of each damping ratio as JSON:
//   [{"damping": label, "curves": [{"curve", "factors": [αA, αV, αD],
//     "plateau": [Sa, V, D], "corners": [start, end]}]}]
// numbers in their shortest exact form.
std::string key_values_json(const std::vector<std::string>& labels,
                            const std::vector<std::vector<CurveKeyValues>>& values);

}  // namespace quor

#endif  // QUOR_PAGE_MODULE_KEY_VALUES_H_
