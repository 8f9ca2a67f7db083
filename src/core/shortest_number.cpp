#include "core/shortest_number.h"

#include <charconv>
#include <cmath>
#include <cstring>

char* write_shortest(char* at, double value) {
  if (std::isnan(value)) {
    std::memcpy(at, "nan", 3);
    return at + 3;
  }
  return std::to_chars(at, at + kLongestShortest, value).ptr;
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
