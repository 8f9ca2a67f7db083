#include "core/shortest_number.h"

#include <charconv>
#include <cmath>

namespace {

// Longer than any shortest double: "-2.2250738585072014e-308" is 24.
constexpr std::size_t kLongestNumber = 32;

}  // namespace

void append_shortest(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  char digits[kLongestNumber];
  const std::to_chars_result end = std::to_chars(digits, digits + kLongestNumber, value);
  out.append(digits, end.ptr);
}

std::string shortest(double value) {
  std::string text;
  append_shortest(text, value);
  return text;
}
