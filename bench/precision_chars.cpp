// The precision forms through snprintf (src/core/printf_chars.cpp, what
// the page's module uses) against std::to_chars (every other build), on
// the same seeded doubles at every precision the program writes: first
// whether every text is the same, byte for byte, then what each costs a
// number. A quarter of the doubles are any bits at all (every exponent,
// infinities and not-a-numbers of both signs), a quarter log-uniform
// between 1e-8 and 1e8, where a spectrum's numbers and a plot's
// coordinates are, a quarter multiples of 1/1024 there (the ties of the
// short fixed forms) and a quarter whole numbers between 2^53 and 1e22.
// Natively glibc's printf stands for wasi-libc's: both convert exactly;
// web/tests/module.test.js runs a smaller set inside the module.
//   g++ -O2 -std=c++17 -ffp-contract=off -Isrc bench/precision_chars.cpp src/core/printf_chars.cpp
//   ./a.out [DOUBLES]   (default 100000000)
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "core/printf_chars.h"

namespace {

constexpr std::size_t kChunk = 1000000;
// Fixed notation of the largest double at precision 17, with its sign.
constexpr std::size_t kRoom = 400;

void fill(std::mt19937_64& random, std::vector<double>& values) {
  std::uniform_real_distribution<double> exponent(-8.0, 8.0), whole(15.96, 22.0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    switch (i % 4) {
      case 0: {
        const std::uint64_t bits = random();
        std::memcpy(&values[i], &bits, sizeof bits);
        break;
      }
      case 1: values[i] = std::pow(10.0, exponent(random)); break;
      case 2: values[i] = std::floor(std::ldexp(std::pow(10.0, exponent(random)), 10)) / 1024; break;
      default: values[i] = std::floor(std::pow(10.0, whole(random))); break;
    }
  }
}

struct Use {
  char form;
  int precision;
};
// The plot's coordinates and sizes, the messages' periods and seconds, the
// labels, the dialogue's 17 digits.
constexpr Use kUses[] = {{'f', 0}, {'f', 1}, {'f', 2}, {'f', 3}, {'g', 4}, {'g', 6}, {'g', 12}, {'e', 16}};

std::chars_format format_of(char form) {
  if (form == 'f') return std::chars_format::fixed;
  return form == 'e' ? std::chars_format::scientific : std::chars_format::general;
}

std::size_t with_to_chars(const Use& use, double value, char* at) {
  return static_cast<std::size_t>(std::to_chars(at, at + kRoom, value, format_of(use.form), use.precision).ptr - at);
}

std::size_t with_printf(const Use& use, double value, char* at) {
  std::to_chars_result r{};
  if (use.form == 'f') r = quor::printf_chars_fixed(at, at + kRoom, value, use.precision);
  if (use.form == 'e') r = quor::printf_chars_scientific(at, at + kRoom, value, use.precision);
  if (use.form == 'g') r = quor::printf_chars_general(at, at + kRoom, value, use.precision);
  return static_cast<std::size_t>(r.ptr - at);
}

template <typename Format>
double seconds(const std::vector<double>& values, Format format, std::uint64_t& sum) {
  char text[kRoom];
  const auto start = std::chrono::steady_clock::now();
  for (const double value : values) {
    for (const Use& use : kUses) sum += format(use, value, text) + static_cast<unsigned char>(text[0]);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000;
  std::mt19937_64 random(20270104);
  std::vector<double> values(kChunk);
  std::size_t differ = 0;
  double to_chars_s = 0, printf_s = 0;
  std::uint64_t sum = 0;
  for (std::size_t done = 0; done < count; done += kChunk) {
    values.resize(std::min(kChunk, count - done));
    fill(random, values);
    for (const double value : values) {
      for (const Use& use : kUses) {
        char a[kRoom], b[kRoom];
        const std::size_t la = with_to_chars(use, value, a), lb = with_printf(use, value, b);
        if (la == lb && std::memcmp(a, b, la) == 0) continue;
        if (differ++ < 10) {
          std::printf("differ: %a %c%d to_chars %.*s, printf %.*s\n", value, use.form, use.precision, int(la), a,
                      int(lb), b);
        }
      }
    }
    to_chars_s += seconds(values, with_to_chars, sum);
    printf_s += seconds(values, with_printf, sum);
  }
  const double texts = static_cast<double>(count) * (sizeof kUses / sizeof kUses[0]);
  std::printf("%zu doubles, %.0f texts, %zu differ\n", count, texts, differ);
  std::printf("to_chars %.1f ns a text, printf %.1f ns (printf / to_chars %.2f)  [%llu]\n", 1e9 * to_chars_s / texts,
              1e9 * printf_s / texts, printf_s / to_chars_s, static_cast<unsigned long long>(sum % 10));
  return differ == 0 ? 0 : 1;
}
