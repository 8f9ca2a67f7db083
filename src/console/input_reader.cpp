// The answers are read character by character with one character of
// push-back, which is what gives a failed read its effect on the next one:
// the character that stopped a read is the first the next read meets, while
// a sign or point taken before the failure is gone.
#include "console/input_reader.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "console/console.h"

namespace quor {

namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// At a terminal an end of input ends only the read it meets; from a file or
// pipe it ends every later read too.
void forget_terminal_end_of_input(std::FILE* in) {
  if (is_terminal(in)) std::clearerr(in);
}

// The first character that is not white space, or EOF.
int next_nonspace(std::FILE* in) {
  int c = std::getc(in);
  while (is_space(c)) c = std::getc(in);
  return c;
}

void put_back(std::FILE* in, int c) {
  if (c != EOF) (void)std::ungetc(c, in);  // one character of push-back always succeeds
}

// A number's decimal digits held in bounded memory, whatever the length of
// the answer: the value is 0.`digits` times ten to `place` + `exponent`.
// No halfway point between two doubles has more than 768 significant
// digits, so the first kKeptDigits decide the rounding together with
// whether any later digit is non-zero, which a final '1' stands for.
// Leading zeros are counted in `place`, never stored.
constexpr std::size_t kKeptDigits = 768;

struct DecimalText {
  bool negative = false;
  bool any_digit = false;
  bool dropped_non_zero = false;
  std::string digits;
  long long place = 0;
  long long exponent = 0;  // saturated
};

void add_digit(DecimalText& d, int c, bool before_point) {
  d.any_digit = true;
  if (d.digits.empty() && c == '0') {
    if (!before_point) --d.place;
    return;
  }
  if (before_point) ++d.place;
  if (d.digits.size() < kKeptDigits) {
    d.digits += static_cast<char>(c);
  } else if (c != '0') {
    d.dropped_non_zero = true;
  }
}

// Takes the run of digits that starts with c; returns the character after.
int take_digits(std::FILE* in, int c, DecimalText& d, bool before_point) {
  for (; is_digit(c); c = std::getc(in)) add_digit(d, c, before_point);
  return c;
}

// A typed exponent saturates near this, and a count of digits cannot reach
// it (thirty years of input at a gigabyte a second), so that their sum is
// exact.
constexpr long long kExponentLimit = 100000000000000000;

// Beyond this power of ten the kept digits lie far outside the range of
// doubles either way.
constexpr long long kPowerLimit = 1000000000;

long long saturated(long long power) {
  return power > kPowerLimit ? kPowerLimit : power < -kPowerLimit ? -kPowerLimit : power;
}

// After an "e": an optional sign and digits, the sign consumed even when no
// digit follows. Returns the character after.
int take_exponent(std::FILE* in, DecimalText& d) {
  int c = std::getc(in);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(in);
  }
  for (; is_digit(c); c = std::getc(in)) {
    if (d.exponent < kExponentLimit) d.exponent = d.exponent * 10 + (c - '0');
  }
  if (negative) d.exponent = -d.exponent;
  return c;
}

// The correctly rounded double, infinite or zero beyond the range of
// doubles.
double real_value(const DecimalText& d) {
  const double zero = d.negative ? -0.0 : 0.0;
  if (d.digits.empty()) return zero;
  const long long power = saturated(d.place + d.exponent);
  const std::string text = "0." + d.digits + (d.dropped_non_zero ? "1" : "") + 'e' + std::to_string(power);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range: at a power above 0 the value is at least 1 and overflowed,
  // otherwise it underflowed.
  if (result.ec == std::errc::result_out_of_range) value = power > 0 ? HUGE_VAL : 0.0;
  return d.negative ? -value : value;
}

}  // namespace

bool read_number(std::FILE* in, int& value) {
  forget_terminal_end_of_input(in);
  int c = next_nonspace(in);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(in);
  }
  if (!is_digit(c)) {
    put_back(in, c);
    return false;
  }
  // The magnitude is kept wider than int, so that INT_MIN is reachable and
  // a longer number saturates instead of overflowing.
  long long magnitude = 0;
  for (; is_digit(c); c = std::getc(in)) {
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (c - '0');
  }
  put_back(in, c);
  const long long signed_value = negative ? -magnitude : magnitude;
  value = signed_value > INT_MAX ? INT_MAX : signed_value < INT_MIN ? INT_MIN : static_cast<int>(signed_value);
  return true;
}

bool read_number(std::FILE* in, double& value) {
  forget_terminal_end_of_input(in);
  DecimalText d;
  int c = next_nonspace(in);
  if (c == '+' || c == '-') {
    d.negative = c == '-';
    c = std::getc(in);
  }
  c = take_digits(in, c, d, true);
  if (c == '.') c = take_digits(in, std::getc(in), d, false);
  if (!d.any_digit) {
    put_back(in, c);
    return false;
  }
  if (c == 'e' || c == 'E') c = take_exponent(in, d);
  put_back(in, c);
  value = real_value(d);
  return true;
}

bool read_token(std::FILE* in, std::string& token, std::size_t longest) {
  forget_terminal_end_of_input(in);
  int c = next_nonspace(in);
  if (c == EOF && is_terminal(in)) {
    // A terminal's end of input here takes one further line; when that
    // line begins with white space or ends at once, there is no name.
    std::clearerr(in);
    c = std::getc(in);
    if (c == EOF || is_space(c)) return false;
  }
  if (c == EOF) return false;
  std::string text;
  for (; c != EOF && !is_space(c); c = std::getc(in)) {
    if (text.size() <= longest) text += static_cast<char>(c);
  }
  put_back(in, c);
  token = text;
  return true;
}

}  // namespace quor
