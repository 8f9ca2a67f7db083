#include "core/printf_chars.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

namespace quor {

namespace {

// snprintf's text through `print(at, size)`, placed as std::to_chars
// places it. snprintf keeps a byte of its room for the terminator, which
// to_chars does not write: a text exactly as long as [first, last) is
// printed once more into a buffer one byte longer.
template <typename Print>
std::to_chars_result printed(char* first, char* last, const Print& print) {
  const auto room = static_cast<std::size_t>(last - first);
  const int length = print(first, room);
  // snprintf fails only for a text past INT_MAX bytes, which no room holds.
  if (length < 0) return {last, std::errc::value_too_large};
  const auto size = static_cast<std::size_t>(length);
  if (size < room) return {first + size, std::errc()};
  if (size > room) return {last, std::errc::value_too_large};
  std::string whole(size, '\0');
  print(whole.data(), size + 1);
  std::copy(whole.begin(), whole.end(), first);
  return {last, std::errc()};
}

}  // namespace

std::to_chars_result printf_chars_fixed(char* first, char* last, double value, int precision) {
  return printed(first, last,
                 [&](char* at, std::size_t size) { return std::snprintf(at, size, "%.*f", precision, value); });
}

std::to_chars_result printf_chars_scientific(char* first, char* last, double value, int precision) {
  return printed(first, last,
                 [&](char* at, std::size_t size) { return std::snprintf(at, size, "%.*e", precision, value); });
}

std::to_chars_result printf_chars_general(char* first, char* last, double value, int precision) {
  return printed(first, last,
                 [&](char* at, std::size_t size) { return std::snprintf(at, size, "%.*g", precision, value); });
}

}  // namespace quor
