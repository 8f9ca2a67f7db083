// The C library's own log, pow, exp, sin and cos, for the tests of
// portable_math: reads lines "log X", "pow X Y", "exp X", "sin X" and
// "cos X", each argument the 16 hexadecimal digits of a double's bits, and
// prints the result's bits, one line each. Run with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4 it gives glibc's generic
// variants, those compiled without fused multiply-add.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

double from_bits(uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint64_t to_bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

int main() {
  char name[4] = {};
  uint64_t x = 0;
  uint64_t y = 0;
  while (std::scanf("%3s %" SCNx64, name, &x) == 2) {
    double result = 0;
    if (std::strcmp(name, "log") == 0) {
      result = std::log(from_bits(x));
    } else if (std::strcmp(name, "pow") == 0 && std::scanf("%" SCNx64, &y) == 1) {
      result = std::pow(from_bits(x), from_bits(y));
    } else if (std::strcmp(name, "exp") == 0) {
      result = std::exp(from_bits(x));
    } else if (std::strcmp(name, "sin") == 0) {
      result = std::sin(from_bits(x));
    } else if (std::strcmp(name, "cos") == 0) {
      result = std::cos(from_bits(x));
    } else {
      std::fprintf(stderr, "math_reference: a line is not \"log X\", \"pow X Y\", \"exp X\", \"sin X\" or \"cos X\"\n");
      return 1;
    }
    std::printf("%016" PRIx64 "\n", to_bits(result));
  }
  return std::ferror(stdout) != 0 || std::fclose(stdout) != 0 ? 1 : 0;
}
