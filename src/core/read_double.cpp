// std::from_chars rounds correctly, subnormals included, but leaves the
// value untouched when the result is out of range. Out of range then
// means a magnitude that rounds to zero or beyond the largest double, and
// which of the two follows from the decimal exponent of the first
// significant digit alone.
#include "core/read_double.h"

#include <algorithm>
#include <limits>

#include "core/double_from_chars.h"

namespace quor {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The exponent after "e", saturated far beyond any double's range.
long long exponent_of(std::string_view text) {
  constexpr long long kSaturated = 1'000'000'000;
  const bool negative = !text.empty() && text[0] == '-';
  std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  long long exponent = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (exponent < kSaturated) exponent = exponent * 10 + (text[i] - '0');
  }
  return negative ? -exponent : exponent;
}

// True when a decimal number that from_chars found out of range is too
// large rather than too small: its first significant digit stands at a
// positive power of ten once the exponent is applied.
bool overflows(std::string_view magnitude) {
  const std::size_t mantissa_end = std::min(magnitude.find_first_of("eE"), magnitude.size());
  const std::string_view mantissa = magnitude.substr(0, mantissa_end);
  const auto whole_digits = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
  const auto first = static_cast<long long>(mantissa.find_first_of("123456789"));
  const long long power = first < whole_digits ? whole_digits - 1 - first : whole_digits - first;
  const long long exponent = mantissa_end < magnitude.size() ? exponent_of(magnitude.substr(mantissa_end + 1)) : 0;
  return power + exponent > 0;
}

}  // namespace

bool read_double(std::string_view text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  double parsed = 0;
  const auto result = double_from_chars(begin, end, parsed);
  if (result.ptr != end || text.empty()) return false;
  if (result.ec == std::errc()) {
    value = parsed;
    return true;
  }
  if (result.ec != std::errc::result_out_of_range) return false;
  const bool negative = text[0] == '-';
  const std::string_view magnitude = negative ? text.substr(1) : text;
  const double size = overflows(magnitude) ? std::numeric_limits<double>::infinity() : 0.0;
  value = negative ? -size : size;
  return true;
}

bool read_signed_double(std::string_view text, double& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-') text.remove_prefix(1);
  return read_double(text, value);
}

}  // namespace quor
