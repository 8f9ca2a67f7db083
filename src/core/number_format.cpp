#include "core/number_format.h"

#include <charconv>
#include <cmath>

#include "core/precision_chars.h"

namespace quor {

namespace {

constexpr int kSignificantDigits = 17;
constexpr int kExponentDigits = 3;
// %g switches to exponent form below this decimal exponent.
constexpr int kLowestFixedExponent = -4;

// A finite value as significant digits: the first digit's place is
// 10^exponent. No digits at all means the value rounded to zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The 17 correctly rounded significant digits of a finite non-zero value.
Decimal to_decimal17(double value) {
  // "-d.dddddddddddddddde-ddd" at most.
  char text[32];
  const auto result = to_chars_scientific(text, text + sizeof text, value, kSignificantDigits - 1);
  Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  std::from_chars(p + 1 + (p[1] == '+'), result.ptr, d.exponent);
  return d;
}

// Keeps `count` significant digits, rounding by the first dropped digit
// alone. A count of zero or less leaves either nothing (zero) or a single 1
// one place above the first digit, as the dropped digit decides. Digits past
// the seventeenth are not stored: they are zeros.
void round_digits(Decimal& d, int count) {
  if (count >= static_cast<int>(d.digits.size())) return;
  const bool round_up = count >= 0 && d.digits[count] >= '5';
  d.digits.resize(count > 0 ? count : 0);
  if (!round_up) return;
  int i = static_cast<int>(d.digits.size()) - 1;
  for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
  if (i >= 0) {
    ++d.digits[i];
    return;
  }
  // Every kept digit carried (or none was kept): the value gains a place.
  d.digits.insert(d.digits.begin(), '1');
  d.digits.pop_back();
  if (d.digits.empty()) d.digits = "1";
  ++d.exponent;
}

char digit_at_place(const Decimal& d, int place) {
  const int index = d.exponent - place;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[index];
}

std::string fixed_digits(const Decimal& d, int precision) {
  std::string out;
  if (d.negative) out += '-';
  for (int place = d.exponent > 0 ? d.exponent : 0; place >= 0; --place) {
    out += digit_at_place(d, place);
  }
  if (precision > 0) out += '.';
  for (int place = -1; place >= -precision; --place) out += digit_at_place(d, place);
  return out;
}

// Always a sign and at least three digits.
std::string exponent_suffix(int exponent) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (digits.size() < kExponentDigits) digits.insert(0, kExponentDigits - digits.size(), '0');
  return (exponent < 0 ? "e-" : "e+") + digits;
}

std::string exponent_digits(const Decimal& d, int precision) {
  std::string out;
  if (d.negative) out += '-';
  out += digit_at_place(d, d.exponent);
  if (precision > 0) out += '.';
  for (int i = 1; i <= precision; ++i) out += digit_at_place(d, d.exponent - i);
  return out;
}

// %g drops trailing zeros of a fraction, then a bare point.
void strip_fraction_zeros(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
}

std::string pad_left(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// nan, inf and both zeros have no digits to round; null when value has.
const char* special_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return nullptr;
}

}  // namespace

std::string format_fixed(double value, int width, int precision) {
  if (const char* text = special_text(value)) return pad_left(text, width);
  if (value == 0) return pad_left(fixed_digits(Decimal{}, precision), width);
  Decimal d = to_decimal17(value);
  round_digits(d, d.exponent + 1 + precision);
  return pad_left(fixed_digits(d, precision), width);
}

std::string format_general(double value, int width, int precision) {
  if (const char* text = special_text(value)) return pad_left(text, width);
  if (value == 0) return pad_left("0", width);
  if (precision == 0) precision = 1;
  Decimal d = to_decimal17(value);
  round_digits(d, precision);
  // The form follows the exponent after rounding: 9999.5 is 1e+004.
  std::string text;
  if (d.exponent < kLowestFixedExponent || d.exponent >= precision) {
    text = exponent_digits(d, precision - 1);
    strip_fraction_zeros(text);
    text += exponent_suffix(d.exponent);
  } else {
    text = fixed_digits(d, precision - 1 - d.exponent);
    strip_fraction_zeros(text);
  }
  return pad_left(text, width);
}

}  // namespace quor
