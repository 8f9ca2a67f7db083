// The csv table of any number of spectra: a header naming the columns,
// then one line per period of each spectrum. The columns of each quantity
// are named after the curves, in the run's units: ground_psv_in_sec,
// median_psa_g, sigma_sd_mm and so on, and for an inelastic spectrum the
// yield values of each reduced curve (median_ry, median_psv_y_in_sec, ...).
#ifndef QUOR_CORE_CSV_FORMAT_H_
#define QUOR_CORE_CSV_FORMAT_H_

#include <memory>
#include <string>
#include <string_view>

#include "core/spectrum_formats.h"

namespace quor {

std::unique_ptr<SpectrumWriter> csv_writer(const FormatSettings& settings);

// One field, quoted as RFC 4180 asks when it holds a comma, a quote or a
// line end.
void append_csv_field(std::string& out, std::string_view text);

}  // namespace quor

#endif  // QUOR_CORE_CSV_FORMAT_H_
