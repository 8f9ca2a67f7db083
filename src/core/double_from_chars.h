// A double read from characters exactly as std::from_chars reads it in the
// general format, on every standard library: the longest prefix of
// [first, last) that is a decimal number with optional exponent, "inf",
// "infinity" or "nan" with an optional "(chars)", with an optional leading
// minus. No match gives invalid_argument with ptr == first; a value that
// rounds to zero or infinity from a finite non-zero number gives
// result_out_of_range. In both cases value is left as it was.
#ifndef QUOR_CORE_DOUBLE_FROM_CHARS_H_
#define QUOR_CORE_DOUBLE_FROM_CHARS_H_

#include <charconv>

namespace quor {

std::from_chars_result double_from_chars(const char* first, const char* last, double& value);

}  // namespace quor

#endif  // QUOR_CORE_DOUBLE_FROM_CHARS_H_
