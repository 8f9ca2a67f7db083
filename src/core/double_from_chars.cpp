// Some standard libraries (the WebAssembly build's libc++ among them) have
// std::from_chars for integers only. There the build defines
// QUOR_DOUBLE_FROM_STRTOD: this file then matches the prefix itself and
// lets strtod convert it, which is correctly rounded in glibc and musl, and
// locale-free wherever only the C locale exists (WASI) or none was set.
#include "core/double_from_chars.h"

#ifndef QUOR_DOUBLE_FROM_STRTOD

namespace quor {

std::from_chars_result double_from_chars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

}  // namespace quor

#else

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace quor {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when [p, last) begins with `word`, in any case.
bool starts_with_word(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (p == last || lower(*p) != *word) return false;
  }
  return true;
}

const char* skip_digits(const char* p, const char* last) {
  while (p != last && is_digit(*p)) ++p;
  return p;
}

// The end of "(chars)" after a "nan", or p itself when there is none.
const char* skip_nan_payload(const char* p, const char* last) {
  if (p == last || *p != '(') return p;
  const char* q = p + 1;
  while (q != last && (is_digit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
  return q != last && *q == ')' ? q + 1 : p;
}

// The end of a decimal number at p, or p when there is none.
const char* skip_decimal(const char* p, const char* last) {
  const char* q = skip_digits(p, last);
  bool any_digit = q != p;
  if (q != last && *q == '.') {
    const char* fraction = q + 1;
    q = skip_digits(fraction, last);
    any_digit = any_digit || q != fraction;
  }
  if (!any_digit) return p;
  if (q != last && (*q == 'e' || *q == 'E')) {
    const char* exponent = q + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* end = skip_digits(exponent, last);
    if (end != exponent) q = end;
  }
  return q;
}

std::from_chars_result special(const char* end, bool negative, double magnitude, double& value) {
  value = negative ? -magnitude : magnitude;
  return {end, std::errc()};
}

}  // namespace

std::from_chars_result double_from_chars(const char* first, const char* last, double& value) {
  const bool negative = first != last && *first == '-';
  const char* p = first + negative;
  if (starts_with_word(p, last, "inf")) {
    const char* end = starts_with_word(p, last, "infinity") ? p + 8 : p + 3;
    return special(end, negative, std::numeric_limits<double>::infinity(), value);
  }
  if (starts_with_word(p, last, "nan")) {
    return special(skip_nan_payload(p + 3, last), negative, std::numeric_limits<double>::quiet_NaN(), value);
  }
  const char* end = skip_decimal(p, last);
  if (end == p) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  const double result = std::strtod(text.c_str(), nullptr);
  const bool non_zero = text.find_first_of("123456789") < text.find_first_of("eE");
  if (std::isinf(result) || (result == 0 && non_zero)) return {end, std::errc::result_out_of_range};
  value = result;
  return {end, std::errc()};
}

}  // namespace quor

#endif
