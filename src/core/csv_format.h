// Spectra as one csv table in long form: a header line, then one line per
// period of each spectrum, every number in its shortest exact form and
// the infinities and not-a-number of a zero damping as inf, -inf and nan.
// Lines end in "\n".
#ifndef QUOR_CORE_CSV_FORMAT_H_
#define QUOR_CORE_CSV_FORMAT_H_

#include <string>
#include <string_view>

#include "core/spectrum.h"

namespace quor {

// site,damping,period_sec, then pseudo-velocity, pseudo-acceleration and
// deformation of the ground, median and sigma curves, named with their
// units: in/sec, g and in (English), m/sec, m/sec^2 and mm (metric).
// Inelastic spectra add a ductility column after damping and, after the
// elastic columns, for each of median and sigma: the reduction factor
// (median_ry), the yield pseudo-velocity, pseudo-acceleration and
// deformation (median_psv_y_in_sec, median_psa_y_g, median_sd_y_in) and
// the peak deformation (median_um_in). Every spectrum of one table is
// then inelastic.
void append_csv_header(std::string& out, UnitSystem units, bool inelastic = false);
void append_csv_spectrum(std::string& out, const Spectrum& spectrum);
// Quoted, with its quotes doubled, when it holds a comma, a quote or a
// line break; as it is otherwise.
void append_csv_field(std::string& out, std::string_view text);

}  // namespace quor

#endif  // QUOR_CORE_CSV_FORMAT_H_
