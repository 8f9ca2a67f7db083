// The number rules against the C library's printf, over a million seeded
// random values and the values next to every halfway point of a range.
// printf rounds the exact binary value; the rules round its 17-digit string
// first. The two agree except where that string lies exactly on a halfway
// point, and for "%8.3lf" of 10^14 or more, where printf writes exact digits
// past the seventeenth. There the module is checked against a derivation
// from the value's full decimal expansion.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/number_format.h"

namespace quor {

namespace {

constexpr std::uint64_t kSeed = 20261218;
constexpr int kRandomValues = 1000000;
// Also checked against the exact derivation where printf would do.
constexpr int kReferenceSampleEvery = 97;

struct Format {
  const char* printf_format;
  int width, precision;
  bool general;
};
constexpr Format kFixed{"%8.3f", 8, 3, false};
constexpr Format kGeneral{"%10.4g", 10, 4, true};

std::string module_text(const Format& f, double v) {
  return f.general ? format_general(v, f.width, f.precision) : format_fixed(v, f.width, f.precision);
}

std::string pad(std::string text, int width) {
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), ' ');
  return text;
}

// printf's text with its exponent widened to three digits, padded anew.
std::string printf_text(const Format& f, double v) {
  static char text[1024];
  std::snprintf(text, sizeof text, f.printf_format, v);
  std::string s = text;
  s.erase(0, s.find_first_not_of(' '));
  const auto e = s.find('e');
  if (e != std::string::npos && s.size() - e - 2 < 3) s.insert(e + 2, 3 - (s.size() - e - 2), '0');
  return pad(s, f.width);
}

// A decimal as a digit string N and a scale: the value is N·10^scale.
struct Exact {
  bool negative = false;
  std::string digits;
  int scale = 0;
};

// The full expansion. A double's lowest bit has the place 2^(e-53), so it
// has at most 53 - e digits after the point; asking for more only adds
// zeros, and no double needs more than 767 significant digits.
Exact exact_decimal(double v) {
  int binary_exponent = 0;
  std::frexp(v, &binary_exponent);
  const int fraction_digits = std::max(0, 53 - binary_exponent);
  const int integer_digits = std::max(1, static_cast<int>(binary_exponent * 0.30103) + 2);
  const int precision = std::min(800, integer_digits + fraction_digits);
  static char text[1024];
  std::snprintf(text, sizeof text, "%.*e", precision, v);
  Exact x;
  const char* p = text;
  if (*p == '-') x.negative = true, ++p;
  for (; *p != 'e'; ++p) {
    if (*p != '.') x.digits += *p;
  }
  x.scale = std::atoi(p + 1) - static_cast<int>(x.digits.size()) + 1;
  return x;
}

// Adds one unit in the last digit, keeping the number of digits: a carry
// out moves the value up a place.
void increment(Exact& x) {
  int i = static_cast<int>(x.digits.size()) - 1;
  for (; i >= 0 && x.digits[i] == '9'; --i) x.digits[i] = '0';
  if (i >= 0) {
    ++x.digits[i];
    return;
  }
  x.digits.insert(x.digits.begin(), '1');
  x.digits.pop_back();
  ++x.scale;
}

// Keeps `keep` digits. With half_even the whole tail decides (nearest,
// ties to even); otherwise its first digit alone (5 or more: up).
void round_to(Exact& x, int keep, bool half_even) {
  if (keep >= static_cast<int>(x.digits.size())) return;
  if (keep < 0) {
    x.digits.insert(0, -keep, '0');  // leading zeros: the value is the same
    keep = 0;
  }
  const std::string tail = x.digits.substr(keep);
  bool up = tail[0] >= '5';
  if (half_even && tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos) {
    up = keep > 0 && (x.digits[keep - 1] - '0') % 2 == 1;
  }
  x.scale += static_cast<int>(x.digits.size()) - keep;
  x.digits.resize(keep);
  if (x.digits.empty()) x.digits = "0";
  if (up) increment(x);
}

// Significant digits of x before its first non-zero digit's place: the
// decimal exponent of the leading digit.
int leading_exponent(const Exact& x) {
  const auto first = x.digits.find_first_not_of('0');
  return x.scale + static_cast<int>(x.digits.size() - (first == std::string::npos ? x.digits.size() - 1 : first)) - 1;
}

// N·10^scale written with `decimals` places; scale ≥ −decimals.
std::string fixed_text(const Exact& x, int decimals) {
  std::string n = x.digits + std::string(x.scale + decimals, '0');
  if (static_cast<int>(n.size()) <= decimals) n.insert(0, decimals + 1 - n.size(), '0');
  n.erase(0, std::min(n.find_first_not_of('0'), n.size() - decimals - 1));
  if (decimals > 0) n.insert(n.size() - decimals, ".");
  return (x.negative ? "-" : "") + n;
}

std::string strip_zeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The rules from the exact expansion: nearest 17 digits, then the first
// dropped digit decides.
std::string reference_text(const Format& f, double v) {
  Exact x = exact_decimal(v);
  round_to(x, 17, true);
  if (!f.general) {
    round_to(x, static_cast<int>(x.digits.size()) + x.scale + f.precision, false);
    return pad(fixed_text(x, f.precision), f.width);
  }
  round_to(x, f.precision, false);
  const int exponent = leading_exponent(x);
  if (exponent < -4 || exponent >= f.precision) {
    std::string mantissa = strip_zeros(x.digits.substr(0, 1) + "." + x.digits.substr(1, f.precision - 1));
    std::string digits = std::to_string(std::abs(exponent));
    digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), '0');
    return pad((x.negative ? "-" : "") + mantissa + (exponent < 0 ? "e-" : "e+") + digits, f.width);
  }
  return pad(strip_zeros(fixed_text(x, f.precision - 1 - exponent)), f.width);
}

// Whether the 17-digit string lies exactly on a halfway point of the
// requested precision, or printf would write digits past the seventeenth.
bool printf_may_differ(const Format& f, double v) {
  if (!f.general && std::fabs(v) >= 1e14) return true;
  char text[32] = {};
  std::to_chars(text, text + sizeof text - 1, v, std::chars_format::scientific, 16);
  const char* p = text + (text[0] == '-');
  std::string digits = std::string(1, p[0]) + std::string(p + 2, 16);
  const int exponent = std::atoi(p + 19);
  const int keep = f.general ? f.precision : exponent + 1 + f.precision;
  if (keep < 0 || keep >= 17) return false;
  return digits[keep] == '5' && digits.find_first_not_of('0', keep + 1) == std::string::npos;
}

struct Tally {
  long compared = 0, with_reference = 0, failures = 0;
};

void check(const Format& f, double v, Tally& tally) {
  if (!std::isfinite(v) || v == 0) return;
  const std::string got = module_text(f, v);
  const bool differs = printf_may_differ(f, v);
  const bool sample = tally.compared % kReferenceSampleEvery == 0;
  ++tally.compared;
  const std::string expected = differs ? reference_text(f, v) : printf_text(f, v);
  if (differs) ++tally.with_reference;
  if (got != expected || (sample && !differs && reference_text(f, v) != expected)) {
    if (++tally.failures <= 20) {
      ADD_FAILURE() << f.printf_format << " of " << std::hexfloat << v << std::defaultfloat << " ("
                    << printf_text({"%.17g", 0, 0, false}, v) << "): module \"" << got << "\", expected \""
                    << expected << "\", reference \"" << reference_text(f, v) << "\"";
    }
  }
}

void check_both(double v, Tally& fixed, Tally& general) {
  check(kFixed, v, fixed);
  check(kGeneral, v, general);
}

// The nearest double to a decimal text, and its neighbours.
void check_around(const std::string& decimal, Tally& fixed, Tally& general) {
  const double v = std::strtod(decimal.c_str(), nullptr);
  for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL)}) {
    check_both(w, fixed, general);
    check_both(-w, fixed, general);
  }
}

TEST(NumberRulesAgainstPrintf, RandomValuesOfEveryMagnitude) {
  std::mt19937_64 random(kSeed);
  std::uniform_real_distribution<double> log_magnitude(-8, 20);
  Tally fixed, general;
  for (int i = 0; i < kRandomValues; ++i) {
    double v;
    if (i % 4 == 0) {
      // Any bit pattern: every exponent the format has.
      const std::uint64_t bits = random();
      std::memcpy(&v, &bits, sizeof v);
    } else {
      // The magnitudes of periods and velocities, either sign.
      v = std::pow(10.0, log_magnitude(random)) * (random() % 2 == 0 ? 1 : -1);
    }
    check_both(v, fixed, general);
  }
  EXPECT_EQ(0, fixed.failures + general.failures);
  EXPECT_GT(fixed.compared + general.compared, static_cast<long>(kRandomValues));
}

TEST(NumberRulesAgainstPrintf, NextToEveryHalfwayPoint) {
  Tally fixed, general;
  char decimal[64];
  // Every x.xxx5 below 20 for "%8.3lf".
  for (int k = 0; k < 20000; ++k) {
    std::snprintf(decimal, sizeof decimal, "%d.%03d5", k / 1000, k % 1000);
    check_around(decimal, fixed, general);
  }
  // Every d.ddd5·10^e for "%10.4g", across the fixed and exponent forms.
  for (int exponent = -7; exponent <= 7; ++exponent) {
    for (int m = 1000; m <= 9999; ++m) {
      std::snprintf(decimal, sizeof decimal, "%d5e%d", m, exponent - 4);
      check_around(decimal, fixed, general);
    }
  }
  EXPECT_EQ(0, fixed.failures + general.failures);
  // Most of these lie on a halfway point at 17 digits.
  EXPECT_GT(fixed.with_reference, 10000);
  EXPECT_GT(general.with_reference, 100000);
}

}  // namespace

}  // namespace quor
