// Numbers for files that other programs read back: the shortest decimal
// that reads back as the same double, so that no digit is lost and none is
// invented.
#ifndef QUOR_CORE_SHORTEST_NUMBER_H_
#define QUOR_CORE_SHORTEST_NUMBER_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace quor {

// std::to_chars' shortest form ("0.05", "1e-05", "386"); infinities are
// "inf" and "-inf", and every not-a-number is "nan" whatever its sign.
void append_shortest(std::string& out, double value);
std::string shortest(double value);

// The same text written at `at`, for callers that build a line in a buffer
// of their own; returns the end of what was written. The buffer must hold
// kLongestShortest characters from `at`.
constexpr std::size_t kLongestShortest = 32;  // "-2.2250738585072014e-308" is 24
char* write_shortest(char* at, double value);

// The text of the last value written through it, so that a value that
// recurs (a period of every spectrum, a curve's plateau row after row) is
// copied instead of formatted again: the same bytes, since the same bits
// always give the same text.
struct ShortestText {
  std::uint64_t bits = 0;
  std::size_t length = 0;  // 0: nothing written yet
  char text[kLongestShortest];
};
// write_shortest's text of `value` at `at`, through `last`.
char* write_shortest(char* at, double value, ShortestText& last);

}  // namespace quor

#endif  // QUOR_CORE_SHORTEST_NUMBER_H_
