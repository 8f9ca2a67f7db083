// Doubles in the precision forms of std::to_chars (fixed, scientific and
// general with a precision), byte for byte what std::to_chars writes, on
// every build. The page's module takes them from the C library's snprintf
// instead (core/printf_chars.h): libc++'s tables behind these forms are a
// third of the module, and both write the correctly rounded digits of the
// exact binary value. Results as std::to_chars gives them: the end of the
// text, or value_too_large with ptr == last when it does not fit.
#ifndef QUOR_CORE_PRECISION_CHARS_H_
#define QUOR_CORE_PRECISION_CHARS_H_

#include <charconv>

namespace quor {

std::to_chars_result to_chars_fixed(char* first, char* last, double value, int precision);
std::to_chars_result to_chars_scientific(char* first, char* last, double value, int precision);
std::to_chars_result to_chars_general(char* first, char* last, double value, int precision);

}  // namespace quor

#endif  // QUOR_CORE_PRECISION_CHARS_H_
