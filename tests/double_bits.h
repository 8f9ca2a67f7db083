// A double's bits, and the comparison of two doubles bit for bit, for the
// tests of the portable math functions.
#ifndef QUOR_TESTS_DOUBLE_BITS_H_
#define QUOR_TESTS_DOUBLE_BITS_H_

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace quor {

inline std::uint64_t bits(double value) {
  std::uint64_t b = 0;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

inline double from_bits(std::uint64_t b) {
  double value = 0;
  std::memcpy(&value, &b, sizeof value);
  return value;
}

// Equal bits, so that -0 differs from +0; any NaN equals any NaN.
inline ::testing::AssertionResult same_double(double expected, double actual) {
  if (bits(expected) == bits(actual) || (std::isnan(expected) && std::isnan(actual))) {
    return ::testing::AssertionSuccess();
  }
  char text[96];
  std::snprintf(text, sizeof text, "expected %a, got %a", expected, actual);
  return ::testing::AssertionFailure() << text;
}

}  // namespace quor

#endif  // QUOR_TESTS_DOUBLE_BITS_H_
