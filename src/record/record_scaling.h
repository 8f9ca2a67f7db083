// Scaling a record to a target spectrum: the one factor that brings the
// record's spectral accelerations closest to the target's over a range of
// periods, closest in ln Sa, where spectra are compared (a record twice
// the target misses as far as one half of it).
#ifndef QUOR_RECORD_RECORD_SCALING_H_
#define QUOR_RECORD_RECORD_SCALING_H_

#include <string>
#include <string_view>
#include <vector>

namespace quor {

// The factor f minimising the sum over periods in [tmin, tmax] of
// (ln(f record) - ln(target))^2, that is exp(mean(ln target - ln record)),
// for values given at the same periods. False with a message when the
// lists differ in length, tmin > tmax, the range holds no period, or a
// value in range is not positive and finite.
bool scale_factor(const std::vector<double>& periods, const std::vector<double>& record,
                  const std::vector<double>& target, double tmin, double tmax, double& factor, std::string& error);

// "TMIN,TMAX" in seconds, 0 <= TMIN < TMAX, both finite; false with a
// message naming the text otherwise.
bool parse_scale_range(std::string_view text, double& tmin, double& tmax, std::string& error);

// A target spectrum's values at other periods: linear in ln Sa against
// ln T between its periods (a design spectrum's branches are straight
// lines there), a period equal to one of the target's taking its value
// as it is (0 among them). The target's periods must ascend strictly and
// its values be positive and finite; a period outside the target's
// positive periods, or between 0 and the first of them, is refused, as
// the logarithms give nothing there. False with a message naming the
// period or value.
bool target_at_periods(const std::vector<double>& target_periods, const std::vector<double>& target_values,
                       const std::vector<double>& periods, std::vector<double>& values, std::string& error);

}  // namespace quor

#endif  // QUOR_RECORD_RECORD_SCALING_H_
