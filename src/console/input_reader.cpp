// The answers are read character by character with one character of
// push-back, which is what gives a failed read its effect on the next one:
// the character that stopped a read is the first the next read meets, while
// a sign or point taken before the failure is gone.
#include "console/input_reader.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "console/console.h"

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

// Appends the run of digits that starts with c; returns the character after.
int take_digits(std::FILE* in, int c, std::string& text) {
  for (; is_digit(c); c = std::getc(in)) text += static_cast<char>(c);
  return c;
}

// An exponent beyond this overflows or underflows any mantissa of fewer
// than a billion digits; saturating here keeps the arithmetic in range.
constexpr long long kExponentLimit = 1000000000;

// The parts of a "%lf" answer as typed; `exponent` is saturated.
struct RealText {
  std::string mantissa;  // sign, digits and point
  long long exponent = 0;
};

// After an "e": an optional sign and digits, the sign consumed even when no
// digit follows. Returns the character after.
int take_exponent(std::FILE* in, RealText& real) {
  int c = std::getc(in);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(in);
  }
  for (; is_digit(c); c = std::getc(in)) {
    if (real.exponent < kExponentLimit) real.exponent = real.exponent * 10 + (c - '0');
  }
  if (negative) real.exponent = -real.exponent;
  return c;
}

// Decimal place of the first significant digit of a non-zero mantissa.
long long leading_place(const std::string& mantissa) {
  const auto point = mantissa.find('.');
  const auto first = mantissa.find_first_of("123456789");
  const auto integer_end = point == std::string::npos ? mantissa.size() : point;
  if (first < integer_end) return static_cast<long long>(integer_end - first) - 1;
  return -static_cast<long long>(first - point);
}

// The correctly rounded double of the text, infinite or zero when it lies
// beyond the range of doubles.
double real_value(const RealText& real) {
  std::string text = real.mantissa;
  if (text[0] == '+') text.erase(0, 1);
  if (real.exponent != 0) text += 'e' + std::to_string(real.exponent);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc::result_out_of_range) return value;
  // Out of range, so the mantissa is not zero: at or above 1 the value
  // overflowed, below 1 it underflowed.
  const bool negative = text[0] == '-';
  const bool overflow = leading_place(real.mantissa) + real.exponent >= 0;
  const double magnitude = overflow ? HUGE_VAL : 0.0;
  return negative ? -magnitude : magnitude;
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
  RealText real;
  int c = next_nonspace(in);
  if (c == '+' || c == '-') {
    real.mantissa += static_cast<char>(c);
    c = std::getc(in);
  }
  const auto digits_before = real.mantissa.size();
  c = take_digits(in, c, real.mantissa);
  if (c == '.') {
    real.mantissa += '.';
    c = take_digits(in, std::getc(in), real.mantissa);
  }
  if (real.mantissa.find_first_of("0123456789", digits_before) == std::string::npos) {
    put_back(in, c);
    return false;
  }
  if (c == 'e' || c == 'E') c = take_exponent(in, real);
  put_back(in, c);
  value = real_value(real);
  return true;
}

bool read_token(std::FILE* in, std::string& token) {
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
  for (; c != EOF && !is_space(c); c = std::getc(in)) text += static_cast<char>(c);
  put_back(in, c);
  token = text;
  return true;
}
