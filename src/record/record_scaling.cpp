/*
 * Finds the single factor that fits a record's spectrum to a target, and prepares its inputs: a
 * period range read from text, and a target interpolated to the periods in use. The comparison and
 * the interpolation both work in logarithms, so values are checked to be positive and finite
 * before a logarithm is taken. Each public function returns false with a message on refusal, and
 * writes its results only once everything has passed.
 */
#include "record/record_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/portable_math.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/shortest_number.h"

namespace quor {

namespace {

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

std::string seconds(double period) { return shortest(period) + " s"; }

bool positive_finite(double value) { return std::isfinite(value) && value > 0; }

// The first value of `values` in [tmin, tmax] that is not positive and
// finite, as a message, or empty.
std::string refused_value(const char* whose, const std::vector<double>& periods, const std::vector<double>& values,
                          double tmin, double tmax) {
  for (std::size_t i = 0; i < periods.size(); ++i) {
    // Values outside the range are passed over, so a zero there does not stop the scaling.
    if (periods[i] >= tmin && periods[i] <= tmax && !positive_finite(values[i])) {
      return std::string(whose) + " Sa at " + seconds(periods[i]) + " is " + shortest(values[i]) +
             ", not a positive finite number";
    }
  }
  return std::string();
}

// Establishes what target_at_periods relies on: lists of equal length that are not empty,
// ascending periods for the binary search, and values that have a logarithm.
std::string target_refusal(const std::vector<double>& periods, const std::vector<double>& values) {
  if (periods.empty() || periods.size() != values.size()) {
    return "the target spectrum has " + std::to_string(periods.size()) + " periods and " +
           std::to_string(values.size()) + " values";
  }
  for (std::size_t i = 0; i < periods.size(); ++i) {
    // A first period of 0 is allowed. A repeated period is refused, because the interpolation
    // divides by the difference of two neighbouring ln T.
    if (!std::isfinite(periods[i]) || periods[i] < 0 || (i > 0 && !(periods[i] > periods[i - 1]))) {
      return "the target spectrum's period " + seconds(periods[i]) + " does not follow " +
             (i > 0 ? seconds(periods[i - 1]) : std::string("0 s")) + " in ascending order";
    }
    if (!positive_finite(values[i])) {
      return "the target spectrum's Sa at " + seconds(periods[i]) + " is " + shortest(values[i]) +
             ", not a positive finite number";
    }
  }
  return std::string();
}

}  // namespace

bool scale_factor(const std::vector<double>& periods, const std::vector<double>& record,
                  const std::vector<double>& target, double tmin, double tmax, double& factor, std::string& error) {
  // The loops below index all three lists by period, so the lengths must agree first.
  if (record.size() != periods.size() || target.size() != periods.size()) {
    error = "the record's spectrum and the target have " + std::to_string(record.size()) + " and " +
            std::to_string(target.size()) + " values at " + std::to_string(periods.size()) + " periods";
    return false;
  }
  // Written as a negation so that a NaN bound is refused too. Equal bounds pass and select a
  // single period.
  if (!(tmin <= tmax)) {
    error = "the scaling range " + seconds(tmin) + " to " + seconds(tmax) + " is empty";
    return false;
  }
  error = refused_value("the record's", periods, record, tmin, tmax);
  if (error.empty()) error = refused_value("the target's", periods, target, tmin, tmax);
  if (!error.empty()) return false;
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (periods[i] >= tmin && periods[i] <= tmax) {
      // The mean of these differences is the log of the geometric mean ratio. Targets of 0.4 and
      // 0.8 over a record at 0.2 and 0.2 have ratios 2 and 4, so the factor is the square root of
      // 8, about 2.83.
      sum += portable_log(target[i]) - portable_log(record[i]);
      ++count;
    }
  }
  if (count == 0) {
    error = "no period of the spectrum lies in the scaling range " + seconds(tmin) + " to " + seconds(tmax);
    return false;
  }
  factor = portable_exp(sum / static_cast<double>(count));
  return true;
}

bool parse_scale_range(std::string_view text, double& tmin, double& tmax, std::string& error) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    error = quoted(text) + " is not TMIN,TMAX (two periods in seconds)";
    return false;
  }
  // Both bounds are held here until they pass, so a refused text leaves tmin and tmax as they
  // were.
  double bounds[2] = {};
  // The split is at the first comma; any further comma stays in the second field.
  const std::string_view fields[2] = {text.substr(0, comma), text.substr(comma + 1)};
  for (int k = 0; k < 2; ++k) {
    if (!read_signed_double(fields[k], bounds[k]) || !std::isfinite(bounds[k])) {
      error = quoted(text) + ": " + quoted(fields[k]) + " is not a finite decimal number";
      return false;
    }
  }
  if (bounds[0] < 0) {
    error = quoted(text) + ": the shortest period must not be negative";
    return false;
  }
  // Stricter than scale_factor, which accepts equal bounds.
  if (!(bounds[0] < bounds[1])) {
    error = quoted(text) + ": the shortest period must be less than the longest";
    return false;
  }
  tmin = bounds[0];
  tmax = bounds[1];
  return true;
}

bool target_at_periods(const std::vector<double>& target_periods, const std::vector<double>& target_values,
                       const std::vector<double>& periods, std::vector<double>& values, std::string& error) {
  error = target_refusal(target_periods, target_values);
  if (!error.empty()) return false;
  std::vector<double> found;
  found.reserve(periods.size());
  for (const double period : periods) {
    // Finds the first target period not below the wanted one, so that i - 1 and i enclose it when
    // there is no exact match.
    const auto at = std::lower_bound(target_periods.begin(), target_periods.end(), period);
    const std::size_t i = static_cast<std::size_t>(at - target_periods.begin());
    // Tested before any logarithm, which is what lets a period of 0 take the target's value at 0.
    if (at != target_periods.end() && *at == period) {
      found.push_back(target_values[i]);
      continue;
    }
    // The test of i comes first so that i - 1 is a valid index. The last condition catches a
    // period between 0 and the first positive one, where ln T has no lower end.
    if (i == 0 || at == target_periods.end() || !(target_periods[i - 1] > 0)) {
      // The range in the message starts at the first positive period, skipping a leading 0 unless
      // it is the only period.
      error = "the period " + seconds(period) + " lies outside the target spectrum's periods " +
              seconds(target_periods[target_periods[0] > 0 || target_periods.size() == 1 ? 0 : 1]) + " to " +
              seconds(target_periods.back());
      return false;
    }
    const double t0 = portable_log(target_periods[i - 1]);
    const double t1 = portable_log(target_periods[i]);
    const double v0 = portable_log(target_values[i - 1]);
    const double v1 = portable_log(target_values[i]);
    // With Sa 0.8 at 1 s and 0.2 at 4 s, a period of 2 s lies halfway in ln T and gets the
    // geometric mean, 0.4.
    found.push_back(portable_exp(v0 + (v1 - v0) * ((portable_log(period) - t0) / (t1 - t0))));
  }
  values = found;
  return true;
}

}  // namespace quor
