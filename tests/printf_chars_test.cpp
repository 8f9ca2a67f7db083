// The precision forms through snprintf (core/printf_chars.h), which the
// page's module uses, against std::to_chars, which every other build uses:
// cases worked out by hand, where the two could part (ties, signs, the
// exponent's digits, the general form's zeros, the room a text needs), then
// seeded random doubles at the precisions the program uses and at every
// precision a double has. bench/precision_chars.cpp runs the random part
// over a hundred million doubles; web/tests/module.test.js runs it inside
// the module.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/printf_chars.h"
#include "double_bits.h"

namespace quor {

namespace {

enum class Form { fixed, scientific, general };

// Only the page's module takes these forms from printf; the Windows C
// library's printf is not among those that convert exactly.
#ifdef _WIN32
#define QUOR_SKIP_WITHOUT_EXACT_PRINTF() GTEST_SKIP() << "the Windows C library's printf is not exact"
#else
#define QUOR_SKIP_WITHOUT_EXACT_PRINTF() static_cast<void>(0)
#endif

// Enough for every finite double in fixed notation at precision 17 (the
// integer part of the largest has 309 digits).
constexpr std::size_t kRoom = 400;

std::string with_printf(Form form, double value, int precision) {
  char text[kRoom];
  std::to_chars_result r{};
  switch (form) {
    case Form::fixed: r = printf_chars_fixed(text, text + kRoom, value, precision); break;
    case Form::scientific: r = printf_chars_scientific(text, text + kRoom, value, precision); break;
    case Form::general: r = printf_chars_general(text, text + kRoom, value, precision); break;
  }
  return r.ec == std::errc() ? std::string(text, r.ptr) : "(too large)";
}

std::chars_format chars_format_of(Form form) {
  switch (form) {
    case Form::fixed: return std::chars_format::fixed;
    case Form::scientific: return std::chars_format::scientific;
    case Form::general: return std::chars_format::general;
  }
  return std::chars_format::general;
}

std::string with_to_chars(Form form, double value, int precision) {
  char text[kRoom];
  const auto r = std::to_chars(text, text + kRoom, value, chars_format_of(form), precision);
  return r.ec == std::errc() ? std::string(text, r.ptr) : "(too large)";
}

struct HandCase {
  Form form;
  double value;
  int precision;
  const char* text;
};

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const HandCase kHandCases[] = {
    // Exact ties of the binary value round to even; a near-tie by its
    // exact value (0.15 is 0.1499999999999999944...).
    {Form::fixed, 0.125, 2, "0.12"},
    {Form::fixed, 0.375, 2, "0.38"},
    {Form::fixed, 2.5, 0, "2"},
    {Form::fixed, 3.5, 0, "4"},
    {Form::fixed, -1.5, 0, "-2"},
    {Form::fixed, 0.15, 1, "0.1"},
    // The exact digits past the seventeenth, and a large integer whole.
    {Form::fixed, 0.1, 20, "0.10000000000000000555"},
    {Form::fixed, 1e21, 0, "1000000000000000000000"},
    {Form::fixed, 1.2345678901234568e20, 1, "123456789012345683968.0"},
    {Form::fixed, -0.0, 2, "-0.00"},
    {Form::fixed, 0.0, 0, "0"},
    {Form::fixed, kInf, 2, "inf"},
    {Form::fixed, -kInf, 2, "-inf"},
    {Form::fixed, kNan, 2, "nan"},
    {Form::fixed, -kNan, 2, "-nan"},
    // Two exponent digits at least, three when needed.
    {Form::scientific, 1e-5, 0, "1e-05"},
    {Form::scientific, 123456.0, 2, "1.23e+05"},
    {Form::scientific, 1e300, 1, "1.0e+300"},
    {Form::scientific, -0.0, 3, "-0.000e+00"},
    {Form::scientific, 5e-324, 16, "4.9406564584124654e-324"},
    {Form::scientific, 0.125, 1, "1.2e-01"},
    // The general form: exponent below -4 or from the precision up,
    // trailing zeros and a bare point dropped, precision 0 taken as 1.
    {Form::general, 1e-5, 6, "1e-05"},
    {Form::general, 0.0001, 6, "0.0001"},
    {Form::general, 123456.0, 6, "123456"},
    {Form::general, 1234567.0, 6, "1.23457e+06"},
    {Form::general, 100.0, 0, "1e+02"},
    {Form::general, 9999.5, 4, "1e+04"},
    {Form::general, 1.1, 4, "1.1"},
    {Form::general, 2.5, 1, "2"},
    {Form::general, -0.0, 6, "-0"},
    {Form::general, 0.05, 12, "0.05"},
    {Form::general, -kInf, 6, "-inf"},
};

TEST(PrintfChars, HandCasesAreToCharsBytes) {
  QUOR_SKIP_WITHOUT_EXACT_PRINTF();
  for (const HandCase& c : kHandCases) {
    const std::string context = std::to_string(static_cast<int>(c.form)) + " " + std::to_string(c.precision);
    EXPECT_EQ(with_to_chars(c.form, c.value, c.precision), c.text) << context;
    EXPECT_EQ(with_printf(c.form, c.value, c.precision), c.text) << context;
  }
}

// A text that fills its room exactly is written whole, nothing past it;
// one byte less is value_too_large with ptr at the end, as to_chars says.
TEST(PrintfChars, RoomAsToChars) {
  QUOR_SKIP_WITHOUT_EXACT_PRINTF();
  for (const std::size_t room : {std::size_t{4}, std::size_t{3}}) {
    std::array<char, 8> text{};
    text.fill('#');
    const auto r = printf_chars_fixed(text.data(), text.data() + room, 0.125, 2);
    const auto expected = std::to_chars(text.data(), text.data() + room, 0.125, std::chars_format::fixed, 2);
    EXPECT_EQ(r.ptr, expected.ptr) << room;
    EXPECT_EQ(r.ec, expected.ec) << room;
    EXPECT_EQ(text[room], '#') << room;
    if (room == 4) {
      EXPECT_EQ(std::string(text.data(), r.ptr), "0.12");
    } else {
      EXPECT_EQ(r.ec, std::errc::value_too_large);
      EXPECT_EQ(r.ptr, text.data() + room);
    }
  }
}

constexpr std::uint64_t kSeed = 20270104;

// Half any bits at all (every exponent, the infinities and not-a-numbers
// of both signs), half log-uniform between 1e-8 and 1e8, where a
// spectrum's numbers and a plot's coordinates are; every fourth of those
// is a multiple of 1/1024, on the ties of the short fixed forms.
double random_double(std::mt19937_64& random, std::size_t i) {
  if (i % 2 == 0) return from_bits(random());
  std::uniform_real_distribution<double> exponent(-8.0, 8.0);
  if (i % 8 == 1) return std::floor(std::ldexp(std::pow(10.0, exponent(random)), 10)) / 1024;
  return std::pow(10.0, exponent(random));
}

struct Use {
  Form form;
  int precision;
};
// The forms the core and the plot write: the plot's coordinates and sizes,
// the messages' periods and seconds, the labels, the dialogue's 17 digits.
constexpr Use kUses[] = {{Form::fixed, 0},   {Form::fixed, 1},   {Form::fixed, 2},       {Form::fixed, 3},
                         {Form::general, 4}, {Form::general, 6}, {Form::general, 12}, {Form::scientific, 16}};

TEST(PrintfChars, RandomDoublesAtThePrecisionsUsed) {
  QUOR_SKIP_WITHOUT_EXACT_PRINTF();
  std::mt19937_64 random(kSeed);
  constexpr std::size_t kValues = 300000;
  for (std::size_t i = 0; i < kValues; ++i) {
    const double value = random_double(random, i);
    for (const Use& use : kUses) {
      ASSERT_EQ(with_printf(use.form, value, use.precision), with_to_chars(use.form, value, use.precision))
          << std::hexfloat << value << " form " << static_cast<int>(use.form) << " precision " << use.precision;
    }
  }
}

TEST(PrintfChars, RandomDoublesAtEveryPrecision) {
  QUOR_SKIP_WITHOUT_EXACT_PRINTF();
  std::mt19937_64 random(kSeed + 1);
  constexpr std::size_t kValues = 10000;
  constexpr int kMostPrecision = 17;
  for (std::size_t i = 0; i < kValues; ++i) {
    const double value = random_double(random, i);
    for (const Form form : {Form::fixed, Form::scientific, Form::general}) {
      for (int precision = 0; precision <= kMostPrecision; ++precision) {
        ASSERT_EQ(with_printf(form, value, precision), with_to_chars(form, value, precision))
            << std::hexfloat << value << " form " << static_cast<int>(form) << " precision " << precision;
      }
    }
  }
}

}  // namespace

}  // namespace quor
