#include "core/shortest_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quor {

namespace {

constexpr std::string_view kNotANumber = "nan";

}  // namespace

char* write_shortest(char* at, double value) {
  // std::to_chars may put a sign before a not-a-number, so these are caught first.
  if (std::isnan(value)) return std::copy(kNotANumber.begin(), kNotANumber.end(), at);
  return std::to_chars(at, at + kLongestShortest, value).ptr;
}

char* write_shortest(char* at, double value, ShortestText& last) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if (last.length == 0 || bits != last.bits) {
    last.bits = bits;
    last.length = static_cast<std::size_t>(write_shortest(last.text, value) - last.text);
  }
  // The whole buffer, which the caller's holds: a copy of a fixed size is
  // a few moves, where one of the text's own length is a call.
  std::memcpy(at, last.text, kLongestShortest);
  return at + last.length;
}

void append_shortest(std::string& out, double value) {
  char digits[kLongestShortest];
  out.append(digits, static_cast<std::size_t>(write_shortest(digits, value) - digits));
}

std::string shortest(double value) {
  std::string text;
  append_shortest(text, value);
  return text;
}

}  // namespace quor
