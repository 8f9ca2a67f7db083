// Any double, in both formats: the field width, the characters, and a
// value that reads back within the printed precision (half a unit of the
// last printed digit, plus half a unit of the seventeenth significant digit
// from the first rounding).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/number_format.h"

using namespace quor;  // the fuzzer's entry point is C's, outside the namespace

namespace {

// The value is printed with %a, exact in hexadecimal, so a failing double can be reproduced to the
// bit; abort is what makes the fuzzer record the input as a crash.
void require(bool condition, const char* what, double value, const std::string& text) {
  if (condition) return;
  std::fprintf(stderr, "violated: %s for %a: \"%s\"\n", what, value, text.c_str());
  std::abort();
}

// The field, less its padding: padding only when the text is shorter.
std::string unpadded(const std::string& field, std::size_t width, double v) {
  // The width is a minimum: a longer text may overflow the field, but then it must start at column
  // 0.
  require(field.size() >= width, "narrower than the field", v, field);
  const std::size_t start = field.find_first_not_of(' ');
  require(start != std::string::npos, "only blanks", v, field);
  require(field.size() == width || start == 0, "padded beyond the field", v, field);
  return field.substr(start);
}

// NaN is tested first because v < 0 is false for it; its sign bit must not show in the text.
bool non_finite_text_ok(double v, const std::string& text) {
  if (std::isnan(v)) return text == "nan";
  return text == (v < 0 ? "-inf" : "inf");
}

// Decimal exponent of the value's leading digit, from its 17 digits.
int decimal_exponent(double v) {
  // Needs a finite v: "inf" and "nan" contain no 'e' for strchr to find. Zero gives 0.
  char text[40];
  std::snprintf(text, sizeof text, "%.16e", v);
  return std::atoi(std::strchr(text, 'e') + 1);
}

// last_digit_place is the power of ten of the last digit kept, -3 for three decimals.
void check_reads_back(double v, const std::string& text, int last_digit_place) {
  const long double printed = std::strtold(text.c_str(), nullptr);
  // For 1234.5 at four digits the place is 0, so the first term allows 0.5 and the second 0.5e-13;
  // the last term scales with v and covers rounding in the long double arithmetic.
  const long double tolerance =
      0.5L * std::pow(10.0L, last_digit_place) + 0.5L * std::pow(10.0L, decimal_exponent(v) - 16) +
      std::fabs(static_cast<long double>(v)) * 1e-18L;
  require(std::fabs(printed - v) <= tolerance, "reads back too far off", v, text);
}

void check_fixed(double v) {
  const std::string text = unpadded(format_fixed(v, 8, 3), 8, v);
  if (!std::isfinite(v)) return require(non_finite_text_ok(v, text), "non-finite", v, text);
  require(text.find_first_not_of("-0123456789.") == std::string::npos, "a stray character", v, text);
  // The length test comes first so that size() - 4 cannot wrap below zero.
  require(text.size() >= 5 && text[text.size() - 4] == '.', "not three decimals", v, text);
  require(v != 0 || text == "0.000", "zero with a sign", v, text);
  // The sign follows v, not the rounded digits: -0.0001 must print as "-0.000", while negative
  // zero must print without a sign.
  require((text[0] == '-') == (v < 0), "wrong sign", v, text);
  check_reads_back(v, text, -3);
}

void check_general(double v) {
  const std::string text = unpadded(format_general(v, 10, 4), 10, v);
  if (!std::isfinite(v)) return require(non_finite_text_ok(v, text), "non-finite", v, text);
  require(v != 0 || text == "0", "zero with a sign", v, text);
  if (v == 0) return;
  require((text[0] == '-') == (v < 0), "wrong sign", v, text);
  const std::size_t e = text.find('e');
  const std::string mantissa = text.substr(0, e);
  require(mantissa.find_first_not_of("-0123456789.") == std::string::npos, "a stray character", v, text);
  require(mantissa.find('.') == std::string::npos || (mantissa.back() != '0' && mantissa.back() != '.'),
          "trailing zeros", v, text);
  std::size_t digits = 0;
  for (char c : mantissa) digits += c >= '0' && c <= '9';
  int exponent = 0;
  if (e != std::string::npos) {
    require(text.size() == e + 5 && (text[e + 1] == '+' || text[e + 1] == '-'), "exponent not sign and three digits",
            v, text);
    exponent = std::atoi(text.c_str() + e + 1);
    // The printed exponent counts, after rounding: 9999.6 becomes 1e+004, which belongs here.
    require(exponent < -4 || exponent >= 4, "exponent form inside the fixed range", v, text);
    require(digits <= 4, "more than four digits", v, text);
    check_reads_back(v, text, exponent - 3);
  } else {
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    // Taken from the printed text, since rounding can carry: 0.99996 prints as 1, exponent 0.
    exponent = decimal_exponent(std::strtod(mantissa.c_str(), nullptr));
    require(exponent >= -4 && exponent < 4, "fixed form outside its range", v, text);
    // Leading zeros are not significant, so decimals are bounded instead of digits: 0.001234 has
    // exponent -3 and may use six.
    require(decimals <= 3 - exponent, "more than four digits", v, text);
    check_reads_back(v, text, exponent - 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double v = 0;
  if (size < sizeof v) return 0;
  // Bytes past the first eight are ignored.
  std::memcpy(&v, data, sizeof v);
  check_fixed(v);
  check_general(v);
  return 0;
}
