/*
 * Pins the exact text, padding included, that format_fixed gives at width 8 with three places and
 * format_general at width 10 with four significant digits. The expected strings follow two
 * roundings: first to 17 significant digits, then by the first dropped digit alone, 5 or more
 * going away from zero. The remaining cases fix the signs of zero and NaN, infinities, and the
 * switch to a three-digit exponent.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/number_format.h"

namespace quor {

namespace {

// Streams the argument's source text, so a failure shows the literal as written, such as 0.0115.
#define EXPECT_FIXED(expected, value) EXPECT_EQ(expected, format_fixed(value, 8, 3)) << #value
#define EXPECT_GENERAL(expected, value) EXPECT_EQ(expected, format_general(value, 10, 4)) << #value

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(FormatFixed, RoundsTheSeventeenDigitString) {
  // 0.0115 is stored a little below 0.0115, but its 17 digits lie on the
  // halfway point, so it rounds up where an exact printf rounds down.
  EXPECT_FIXED("   0.012", 0.0115);
  // 1.0004999999999999: the first dropped digit is 4.
  EXPECT_FIXED("   1.000", 1.0005);
  // An exact tie goes away from zero, not to even.
  EXPECT_FIXED("   0.063", 0.0625);
  EXPECT_FIXED("  -0.063", -0.0625);
  EXPECT_FIXED("1000.000", 999.9995);
  EXPECT_FIXED("   0.001", 0.0005);
  EXPECT_FIXED("   0.781", 0.7813287428617102);
  EXPECT_FIXED("   4.712", 4.71238898038469);
  EXPECT_FIXED("  -1.500", -1.5);
  // The width is a minimum: these twelve characters are neither cut nor padded.
  EXPECT_FIXED("12345678.900", 12345678.9);
}

TEST(FormatFixed, WritesZerosPastTheSeventeenthDigit) {
  // 2^60 is 1152921504606846976; its 17 digits round to 11529215046068470, and zeros fill the two
  // places left.
  EXPECT_FIXED("1152921504606847000.000", std::ldexp(1.0, 60));
  // 1e300 is 1.0000000000000001e300 to 17 digits.
  EXPECT_FIXED("10000000000000001" + std::string(284, '0') + ".000", 1e300);
  EXPECT_FIXED("-100000000000000000000.000", -1e20);
}

TEST(FormatFixed, ZeroAndValuesThatRoundToZero) {
  EXPECT_FIXED("   0.000", 0.0);
  EXPECT_FIXED("   0.000", -0.0);
  // A non-zero negative keeps its sign even when every digit written is zero, whereas -0.0 above
  // loses it.
  EXPECT_FIXED("  -0.000", -0.0004);
  EXPECT_FIXED("   0.000", 0.0004);
  EXPECT_FIXED("  -0.000", -5e-324);
  EXPECT_FIXED("   0.000", 4.9e-5);
}

TEST(FormatFixed, NonFiniteValues) {
  EXPECT_FIXED("     inf", kInf);
  EXPECT_FIXED("    -inf", -kInf);
  EXPECT_FIXED("     nan", kNan);
  EXPECT_FIXED("     nan", -kNan);
}

TEST(FormatGeneral, RoundsTheSeventeenDigitString) {
  EXPECT_GENERAL("     1.007", 1.0065);
  EXPECT_GENERAL("     100.1", 100.05);
  // A tie again: rounding half to even would give 1234.
  EXPECT_GENERAL("      1235", 1234.5);
  EXPECT_GENERAL("    0.6143", 386 * 0.01 / 6.283185307179586);
  EXPECT_GENERAL("        48", 48.0);
  EXPECT_GENERAL("      0.01", 0.01);
  EXPECT_GENERAL("      -0.5", -0.5);
  EXPECT_GENERAL("     51.61", 51.6134);
}

TEST(FormatGeneral, FormFollowsTheExponentAfterRounding) {
  // Rounding gives 1.000e4, whose exponent 4 reaches the precision, so the exponent form is used
  // and the trailing zeros go.
  EXPECT_GENERAL("    1e+004", 9999.5);
  EXPECT_GENERAL("   -1e+004", -9999.5);
  EXPECT_GENERAL("      9999", 9999.4);
  EXPECT_GENERAL("    0.0001", 0.0001);
  EXPECT_GENERAL("9.999e-005", 0.00009999);
  // Rounds up to 1.000e-4, which is written in fixed form.
  EXPECT_GENERAL("    0.0001", 0.000099999);
  EXPECT_GENERAL("    1e+005", 99995.0);
  EXPECT_GENERAL("1.235e+005", 123456.0);
  EXPECT_GENERAL("    1e-005", 1e-5);
  EXPECT_GENERAL("    8e-005", 8e-5);
  EXPECT_GENERAL("    1e+300", 1e300);
  EXPECT_GENERAL("1.798e+308", std::numeric_limits<double>::max());
  EXPECT_GENERAL("4.941e-324", 5e-324);
  // Eleven characters, one more than the width.
  EXPECT_GENERAL("-2.225e-308", -std::numeric_limits<double>::min());
}

TEST(FormatGeneral, ZeroAndNonFiniteValues) {
  EXPECT_GENERAL("         0", 0.0);
  EXPECT_GENERAL("         0", -0.0);
  EXPECT_GENERAL("       inf", kInf);
  EXPECT_GENERAL("      -inf", -kInf);
  EXPECT_GENERAL("       nan", kNan);
  EXPECT_GENERAL("       nan", -kNan);
}

}  // namespace

}  // namespace quor
