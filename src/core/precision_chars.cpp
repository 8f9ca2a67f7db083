// The build of the page's module defines QUOR_PRECISION_FROM_PRINTF, so
// that no call to these forms of std::to_chars, and none of their tables,
// is linked into it; every other build keeps std::to_chars, the faster.
//
// libc++'s shortest form, which the module keeps (core/shortest_number.h),
// still names the exact fixed digits of the precision forms: a value it
// writes in fixed notation whose integer part has more digits than the
// shortest, such as 1.2345678901234568e20, is written with all its exact
// digits, as "%.0f" writes it. That one call would bring every table back,
// so the module's link wraps it (web-module.cmake) and it lands here, in
// printf's "%.*f", which writes the same exact digits.
#include "core/precision_chars.h"

#ifdef QUOR_PRECISION_FROM_PRINTF

#include "core/printf_chars.h"

namespace quor {

std::to_chars_result to_chars_fixed(char* first, char* last, double value, int precision) {
  return printf_chars_fixed(first, last, value, precision);
}

std::to_chars_result to_chars_scientific(char* first, char* last, double value, int precision) {
  return printf_chars_scientific(first, last, value, precision);
}

std::to_chars_result to_chars_general(char* first, char* last, double value, int precision) {
  return printf_chars_general(first, last, value, precision);
}

}  // namespace quor

#ifdef QUOR_LIBCXX_FIXED_DIGITS
// libc++'s std::__2::__d2fixed_buffered_n(char*, char*, double, unsigned),
// whose symbol the build names, as the link's --wrap renames the shortest
// form's call to it.
std::to_chars_result libcxx_fixed_digits(char* first, char* last, double value, unsigned precision) __asm__(
    "__wrap_" QUOR_LIBCXX_FIXED_DIGITS);
std::to_chars_result libcxx_fixed_digits(char* first, char* last, double value, unsigned precision) {
  return quor::printf_chars_fixed(first, last, value, static_cast<int>(precision));
}
#endif

#else

namespace quor {

std::to_chars_result to_chars_fixed(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}

std::to_chars_result to_chars_scientific(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::scientific, precision);
}

std::to_chars_result to_chars_general(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::general, precision);
}

}  // namespace quor

#endif
