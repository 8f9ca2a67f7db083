#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/read_double.h"

namespace quor {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kSmallestSubnormal = std::ldexp(1.0, -1074);

struct Case {
  std::string text;
  double expected;
};

TEST(ReadDouble, ReadsWholeFieldsCorrectlyRounded) {
  const Case cases[] = {
      {"1.5", 1.5},
      {"-0.25", -0.25},
      {"1e3", 1000},
      {"5.", 5},
      {".5", 0.5},
      {"0.1", 0.1},
      {"1.7976931348623157e308", DBL_MAX},
      // Just below the halfway point between DBL_MAX and the next power
      // of two (1.797693134862315807...e308): still DBL_MAX.
      {"1.7976931348623158e308", DBL_MAX},
      {"2.2250738585072014e-308", DBL_MIN},
      {"1e-310", 1e-310},
      // 4e-324 is 0.81 of the smallest subnormal: rounds up to it.
      {"4e-324", kSmallestSubnormal},
      {"inf", kInf},
      {"-INF", -kInf},
      {"Infinity", kInf},
  };
  for (const Case& c : cases) {
    double value = -7;
    EXPECT_TRUE(read_double(c.text, value)) << c.text;
    EXPECT_EQ(c.expected, value) << c.text;
  }
}

TEST(ReadDouble, OutOfRangeGivesInfinityOrZero) {
  // Each decided by the power of ten of the first significant digit.
  const Case cases[] = {
      {"1e999", kInf},
      {"1E+999", kInf},
      {"1.7976931348623159e308", kInf},  // past the halfway point above DBL_MAX
      {"1234e306", kInf},                // 1.234e309
      {"0.001e312", kInf},               // 1e309
      {std::string(400, '9'), kInf},
      {"1e99999999999999999999", kInf},
      {"1e-999", 0},
      {"2e-324", 0},  // 0.405 of the smallest subnormal
      {"100000e-330", 0},  // 1e-325
      {".1e-323", 0},      // 1e-324
      {"0." + std::string(400, '0') + "1", 0},
      {"1e-99999999999999999999", 0},
      {"9999e-328", 0},  // 9.999e-325
  };
  for (const Case& c : cases) {
    double value = -7;
    EXPECT_TRUE(read_double(c.text, value)) << c.text;
    EXPECT_EQ(c.expected, value) << c.text;
    EXPECT_FALSE(std::signbit(value)) << c.text;
    value = 7;
    EXPECT_TRUE(read_double("-" + c.text, value)) << c.text;
    EXPECT_EQ(-c.expected, value) << "-" << c.text;
    EXPECT_TRUE(std::signbit(value)) << "-" << c.text;
  }
}

TEST(ReadDouble, NotANumber) {
  for (const char* text : {"nan", "NaN", "-nan"}) {
    double value = 0;
    EXPECT_TRUE(read_double(text, value)) << text;
    EXPECT_TRUE(std::isnan(value)) << text;
  }
}

TEST(ReadDouble, RefusesAnythingButTheWholeNumber) {
  for (const char* text : {"", "+1", " 1", "1 ", "0x10", "1,5", "e5", "1e", "--1", "abc", ".", "-", "1.5.2", "inf1"}) {
    double value = 42;
    EXPECT_FALSE(read_double(text, value)) << '"' << text << '"';
    EXPECT_EQ(42, value) << '"' << text << '"';
  }
}

// What people type may carry a '+'; one sign only, and the rest read as
// read_double reads it.
TEST(ReadSignedDouble, TakesOnePlusSign) {
  const struct {
    const char* text;
    bool read;
    double value;
  } cases[] = {
      {"+1", true, 1},       {"+0.05", true, 0.05}, {"+2.5e-3", true, 0.0025}, {"+.5", true, 0.5},
      {"-1", true, -1},      {"1", true, 1},        {"+", false, 0},           {"++1", false, 0},
      {"+-1", false, 0},     {"-+1", false, 0},     {"+ 1", false, 0},         {" +1", false, 0},
      {"+1e", false, 0},     {"", false, 0},
  };
  for (const auto& c : cases) {
    double value = 42;
    EXPECT_EQ(c.read, read_signed_double(c.text, value)) << '"' << c.text << '"';
    EXPECT_EQ(c.read ? c.value : 42, value) << '"' << c.text << '"';
  }
  double value = 0;
  ASSERT_TRUE(read_signed_double("+inf", value));
  EXPECT_EQ(HUGE_VAL, value);
}

#ifdef __GLIBC__
// glibc's strtod is correctly rounded; random decimal texts of every
// magnitude, out-of-range ones included, must give its value exactly.
TEST(ReadDouble, AgreesWithStrtodOnRandomTexts) {
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 2 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 25);
    const int point = static_cast<int>(random() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point && d > 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    text += "e" + std::to_string(static_cast<int>(random() % 760) - 380);
    double value = 0;
    ASSERT_TRUE(read_double(text, value)) << text;
    const double expected = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(expected, value) << text;
    ASSERT_EQ(std::signbit(expected), std::signbit(value)) << text;
  }
}
#endif

}  // namespace

}  // namespace quor
