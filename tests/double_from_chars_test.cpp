// Built with the strtod reading forced (the path the WebAssembly build
// takes), and compared with this host's std::from_chars: the same prefix,
// the same error and the same bits, on edge cases and on a fixed-seed
// random set.
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/double_from_chars.h"

namespace quor {

#ifndef QUOR_DOUBLE_FROM_STRTOD
#error "this test checks the strtod path: build it with QUOR_DOUBLE_FROM_STRTOD"
#endif

namespace {

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A value the reader must never produce: any write to it is seen.
constexpr double kUntouched = -12345.678;

void expect_same_as_from_chars(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  double expected = kUntouched;
  double actual = kUntouched;
  const auto want = std::from_chars(first, last, expected);
  const auto got = double_from_chars(first, last, actual);
  EXPECT_EQ(want.ptr - first, got.ptr - first) << '"' << text << '"';
  EXPECT_EQ(static_cast<int>(want.ec), static_cast<int>(got.ec)) << '"' << text << '"';
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << '"' << text << '"';
    EXPECT_EQ(std::signbit(expected), std::signbit(actual)) << '"' << text << '"';
  } else {
    EXPECT_EQ(bits_of(expected), bits_of(actual)) << '"' << text << "\" read as " << actual;
  }
}

TEST(DoubleFromCharsByStrtod, EdgeCasesReadAsFromCharsReadsThem) {
  const char* const cases[] = {
      // Plain numbers, signs and points.
      "0", "-0", "1", "-1", "1.5", ".5", "5.", "-.5", "0.1", "000123.4500", "12345678901234567890123",
      // Exponents, with and without digits after them.
      "1e3", "1E-3", "1e+3", "1e", "1e+", "1e-", "1.5e", "2.e4", ".1e1", "1e0003", "1e-0",
      // The ends of the range: largest, smallest normal, subnormals,
      // overflow and underflow.
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "-1e309",
      "2.2250738585072014e-308", "1e-310", "4.9e-324", "4e-324", "3e-324", "2.4703282292062328e-324",
      "2.4703282292062327e-324", "2e-324", "1e-400", "-1e-400", "0e999999", "0.000e-99999",
      "1e999999999999999999999", "1e-999999999999999999999",
      // Halfway between two doubles: ties go to even.
      "9007199254740993", "9007199254740995", "0.500000000000000166533453693773481063544750213623046875",
      // Words.
      "inf", "-inf", "INF", "Infinity", "-INFINITY", "infin", "infx", "in", "nan", "-nan", "NaN", "nan(123)",
      "nan(a_B9)", "nan(", "nan(1", "nan()", "nanx",
      // Not numbers at all, or numbers with something after them.
      "", "-", "+1", "+", ".", "-.", "e5", ".e5", " 1", "0x1p3", "1.5x", "1..5", "1e5.5", "--1", "1,5"};
  for (const char* text : cases) expect_same_as_from_chars(text);
}

// Random doubles of every magnitude as 1 to 25 significant digits, and
// random digit strings with exponents around the ends of the range.
TEST(DoubleFromCharsByStrtod, RandomTextsReadAsFromCharsReadsThem) {
  std::mt19937_64 random(20261218);
  char text[128];
  for (int i = 0; i < 20000; ++i) {
    double value = 0;
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const int digits = static_cast<int>(random() % 25);
    std::snprintf(text, sizeof text, "%.*e", digits, value);
    expect_same_as_from_chars(text);
    std::snprintf(text, sizeof text, "%.*g", digits + 1, value);
    expect_same_as_from_chars(text);
  }
  for (int i = 0; i < 20000; ++i) {
    std::string digits;
    const int count = 1 + static_cast<int>(random() % 30);
    for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
    const int point = static_cast<int>(random() % (count + 1));
    digits.insert(static_cast<std::size_t>(point), ".");
    const int exponent = static_cast<int>(random() % 701) - 350;
    expect_same_as_from_chars((random() % 2 ? "-" : "") + digits + "e" + std::to_string(exponent));
  }
}

}  // namespace

}  // namespace quor
