// The precision forms of std::to_chars through snprintf's "%.*f", "%.*e"
// and "%.*g": the same bytes wherever the C library converts exactly
// (glibc and musl, hence wasi-libc, do), the C locale is in force and the
// precision is not negative. Both round the exact binary value to nearest,
// ties to even; both keep the sign of -0 and of a not-a-number ("-0.00",
// "-nan"); both write at least two exponent digits ("1e-05"); and the
// general form is defined as printf's %g, trailing zeros dropped. Results
// as std::to_chars gives them: the end of the text, or value_too_large with
// ptr == last when it does not fit.
#ifndef QUOR_CORE_PRINTF_CHARS_H_
#define QUOR_CORE_PRINTF_CHARS_H_

#include <charconv>

namespace quor {

std::to_chars_result printf_chars_fixed(char* first, char* last, double value, int precision);
std::to_chars_result printf_chars_scientific(char* first, char* last, double value, int precision);
std::to_chars_result printf_chars_general(char* first, char* last, double value, int precision);

}  // namespace quor

#endif  // QUOR_CORE_PRINTF_CHARS_H_
