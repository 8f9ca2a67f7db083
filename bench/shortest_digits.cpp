// std::to_chars' shortest form against {fmt}'s (Debian's libfmt-dev,
// through its public format_to only, the format compiled), on the same seeded doubles: first
// whether every text is the same, byte for byte, then what each costs a
// number. Half the doubles are any bits at all (every exponent), half
// log-uniform between 1e-8 and 1e8, where a spectrum's numbers are and
// where the two may choose between fixed and exponent forms differently.
// Not-a-number is left out: quor writes it as "nan" itself.
//   g++ -O2 -std=c++17 -ffp-contract=off bench/shortest_digits.cpp -lfmt
//   ./a.out [DOUBLES]   (default 100000000)
#include <fmt/compile.h>
#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1000000;
constexpr std::size_t kLongest = 32;

void fill(std::mt19937_64& random, std::vector<double>& values) {
  std::uniform_real_distribution<double> exponent(-8.0, 8.0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    double value = 0;
    do {
      if (i % 2 == 0) {
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
      } else {
        value = std::pow(10.0, exponent(random));
      }
    } while (std::isnan(value));
    values[i] = value;
  }
}

std::size_t with_to_chars(double value, char* at) {
  return static_cast<std::size_t>(std::to_chars(at, at + kLongest, value).ptr - at);
}

std::size_t with_fmt(double value, char* at) { return static_cast<std::size_t>(fmt::format_to(at, FMT_COMPILE("{}"), value) - at); }

template <typename Format>
double seconds(const std::vector<double>& values, Format format, std::uint64_t& sum) {
  char text[kLongest];
  const auto start = std::chrono::steady_clock::now();
  for (const double value : values) sum += format(value, text) + static_cast<unsigned char>(text[0]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000;
  std::mt19937_64 random(20270103);
  std::vector<double> values(kChunk);
  std::size_t differ = 0;
  double to_chars_s = 0, fmt_s = 0;
  std::uint64_t sum = 0;
  for (std::size_t done = 0; done < count; done += kChunk) {
    values.resize(std::min(kChunk, count - done));
    fill(random, values);
    for (const double value : values) {
      char a[kLongest], b[kLongest];
      const std::size_t la = with_to_chars(value, a), lb = with_fmt(value, b);
      if (la == lb && std::memcmp(a, b, la) == 0) continue;
      if (differ++ < 10) std::printf("differ: to_chars %.*s, fmt %.*s\n", int(la), a, int(lb), b);
    }
    to_chars_s += seconds(values, with_to_chars, sum);
    fmt_s += seconds(values, with_fmt, sum);
  }
  std::printf("%zu doubles, %zu texts differ\n", count, differ);
  std::printf("to_chars %.1f ns a number, fmt %.1f ns (fmt / to_chars %.3f)  [%llu]\n", 1e9 * to_chars_s / count,
              1e9 * fmt_s / count, fmt_s / to_chars_s, static_cast<unsigned long long>(sum % 10));
  return differ == 0 ? 0 : 1;
}
