// portable_exp, portable_sin and portable_cos: values worked out with
// Python's mpmath, the special cases, and the C library compared on many
// seeded arguments (bit for bit for exp, within one ulp for sin and cos).
// tests/portable_math_check.py measures their error against mpmath.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/portable_math.h"
#include "double_bits.h"
#include "scratch_folder.h"

namespace quor {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kTiny = std::numeric_limits<double>::denorm_min();

enum class Function { Exp, Sin, Cos };
const char* const kFunctionNames[] = {"exp", "sin", "cos"};

double portable(Function f, double x) {
  switch (f) {
    case Function::Exp:
      return quor::portable_exp(x);
    case Function::Sin:
      return quor::portable_sin(x);
    case Function::Cos:
      return quor::portable_cos(x);
  }
  return kNan;
}

// Each expected value is the double nearest the exact result, which
// mpmath gave to 300 bits; the comment says how far the exact result lies
// from it. exp's 0.52 ulp bound leaves it no other double below 0.48 ulp;
// sin and cos are chosen far closer than their 1 ulp bound needs.
TEST(PortableExpTrig, ValuesWorkedOutWithMpmath) {
  const struct {
    Function f;
    double x, expected;
  } cases[] = {
      {Function::Exp, 1, 0x1.5bf0a8b145769p+1},            // e, 0.33 ulp
      {Function::Exp, -1, 0x1.78b56362cef38p-2},           // 0.22 ulp
      {Function::Exp, 0.5, 0x1.a61298e1e069cp+0},          // 0.21 ulp
      {Function::Exp, -10, 0x1.7cd79b5647c9bp-15},         // 0.39 ulp
      {Function::Exp, 700, 0x1.d945df4f8ec8ep+1009},       // 0.14 ulp
      {Function::Exp, 709.782712893384, 0x1.fffffffffff2ap+1023},  // just below DBL_MAX, 0.11 ulp
      {Function::Exp, -708.39, 0x1.01a5ff6ed496bp-1022},   // just above DBL_MIN, 0.29 ulp
      {Function::Exp, -744.4400719213812, kTiny},          // the smallest subnormal, 0.00 ulp
      {Function::Exp, 1e-10, 0x1.000000006df38p+0},        // 0.04 ulp
      {Function::Sin, 1, 0x1.aed548f090ceep-1},            // 0.02 ulp
      {Function::Sin, 0.5, 0x1.eaee8744b05f0p-2},          // 0.09 ulp
      {Function::Sin, 3.141592653589793, 0x1.1a62633145c07p-53},   // pi minus the double nearest it, 0.12 ulp
      {Function::Sin, 1e22, -0x1.b453ab76bf397p-1},        // 0.06 ulp
      {Function::Sin, 0x1p1023, 0x1.205248cbdb760p-1},     // 0.10 ulp
      {Function::Sin, 1e-300, 1e-300},                     // sin x = x - x^3/6 rounds to x
      {Function::Cos, 3.141592653589793, -1},
      {Function::Cos, 1.5707963267948966, 0x1.1a62633145c07p-54},  // 0.12 ulp
      {Function::Cos, 1e-9, 1},                            // 1 - 5e-19 rounds to 1
      // The double nearest a multiple of pi/2, 6381956970095103 * 2^797,
      // where the reduction must keep some 120 bits: glibc 2.36 gives
      // -0x1.14ae72e6ba227p-61, 8 ulp away.
      {Function::Cos, 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},  // 0.05 ulp
      {Function::Sin, 0x1.6ac5b262ca1ffp+849, 1},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same_double(c.expected, portable(c.f, c.x))) << kFunctionNames[static_cast<int>(c.f)] << "(" << c.x << ")";
  }
}

TEST(PortableExpTrig, SpecialCases) {
  const struct {
    Function f;
    double x, expected;
  } cases[] = {
      {Function::Exp, 0.0, 1},         {Function::Exp, -0.0, 1},          {Function::Exp, kInf, kInf},
      {Function::Exp, -kInf, 0.0},     {Function::Exp, kNan, kNan},       {Function::Exp, 710, kInf},
      {Function::Exp, DBL_MAX, kInf},  {Function::Exp, -746, 0.0},        {Function::Exp, -DBL_MAX, 0.0},
      {Function::Exp, kTiny, 1},       {Function::Exp, -kTiny, 1},
      {Function::Sin, 0.0, 0.0},       {Function::Sin, -0.0, -0.0},       {Function::Sin, kTiny, kTiny},
      {Function::Sin, -kTiny, -kTiny}, {Function::Sin, kInf, kNan},       {Function::Sin, -kInf, kNan},
      {Function::Sin, kNan, kNan},
      {Function::Cos, 0.0, 1},         {Function::Cos, -0.0, 1},          {Function::Cos, kTiny, 1},
      {Function::Cos, kInf, kNan},     {Function::Cos, -kInf, kNan},      {Function::Cos, kNan, kNan},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same_double(c.expected, portable(c.f, c.x))) << kFunctionNames[static_cast<int>(c.f)] << "(" << c.x << ")";
  }
}

// sin is odd and cos even, bit for bit, on arguments of every size.
TEST(PortableExpTrig, SinIsOddAndCosEven) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double x = from_bits(random() & 0x7fefffffffffffff);  // any finite positive double
    ASSERT_TRUE(same_double(-quor::portable_sin(x), quor::portable_sin(-x))) << x;
    ASSERT_TRUE(same_double(quor::portable_cos(x), quor::portable_cos(-x))) << x;
  }
}

#ifdef QUOR_EXP_TRIG_REFERENCE

struct Call {
  Function f;
  double x;
};

// Doubles from raw bits, so that the set is the same on every machine: a
// random significand under an exponent from low to high (biased).
double random_double(std::mt19937_64& random, int low, int high) {
  const uint64_t exponent = low + random() % static_cast<uint64_t>(high - low + 1);
  return from_bits(exponent << 52 | (random() & 0xfffffffffffff));
}

double random_sign(std::mt19937_64& random, double value) { return random() % 2 == 0 ? value : -value; }

double uniform(std::mt19937_64& random, double low, double high) {
  return low + (high - low) * (static_cast<double>(random() >> 11) * 0x1p-53);
}

void add_exp_arguments(std::vector<Call>& calls, std::mt19937_64& random) {
  const double specials[] = {0.0, -0.0, kInf, -kInf, kNan, kTiny, -kTiny, DBL_MIN, DBL_MAX, -DBL_MAX,
                             709.782712893384, 709.7827128933841, -708.3964185322641, -745.1332191019411,
                             -745.1332191019412, 0x1p-54, -0x1p-54, 0x1p-55, 512, -512, 1024, -1024};
  for (double x : specials) calls.push_back({Function::Exp, x});
  for (int i = 0; i < 60000; ++i) {
    calls.push_back({Function::Exp, uniform(random, -20, 20)});                // the oscillators' decays and more
    calls.push_back({Function::Exp, uniform(random, -745.2, 709.8)});          // every finite result
    calls.push_back({Function::Exp, uniform(random, -745.2, -708)});           // subnormal results
    calls.push_back({Function::Exp, random_sign(random, random_double(random, 1023 - 60, 1023 - 1))});  // small
    calls.push_back({Function::Exp, from_bits(random())});                    // any bits
    // Near the table's points k ln2 / 128, where the reduced argument is
    // smallest.
    const double k = static_cast<double>(static_cast<int64_t>(random() % 200000) - 100000);
    calls.push_back({Function::Exp, k * 0x1.62e42fefa39efp-8 * (1 + uniform(random, -1e-15, 1e-15))});
  }
}

void add_trig_arguments(std::vector<Call>& calls, std::mt19937_64& random) {
  const double specials[] = {0.0, -0.0, kInf, -kInf, kNan, kTiny, DBL_MIN, DBL_MAX, -DBL_MAX,
                             0x1p-26, 0x1p-27, 0x1.6a09e667f3bccp-27, 0.7853981633974483, 1.5707963267948966,
                             3.141592653589793, 4.71238898038469, 6.283185307179586, 0x1p20 * 1.5707963267948966,
                             1e22, 1e300, 0x1p1023};
  for (double x : specials) {
    calls.push_back({Function::Sin, x});
    calls.push_back({Function::Cos, x});
  }
  for (int i = 0; i < 40000; ++i) {
    double xs[] = {
        uniform(random, -0.8, 0.8),                                  // no reduction
        uniform(random, -7.1, 7.1),                                  // the small multiples of pi/2
        uniform(random, -2000, 2000),                                // medium, the angles of a rotation
        random_sign(random, random_double(random, 1023 + 20, 1023 + 40)),  // beyond 2^20 pi/2: the table of 2/pi
        random_sign(random, random_double(random, 1023 - 40, 1023 - 20)),  // tiny
        from_bits(random()),                                          // any bits
        // Near multiples of pi/2, where x - n pi/2 cancels.
        static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) * 1.5707963267948966 +
            uniform(random, -1e-9, 1e-9),
    };
    for (double x : xs) {
      calls.push_back({Function::Sin, x});
      calls.push_back({Function::Cos, x});
    }
  }
}

const std::vector<Call>& reference_calls() {
  static const std::vector<Call> calls = [] {
    std::vector<Call> all;
    std::mt19937_64 random(20261219);
    add_exp_arguments(all, random);
    add_trig_arguments(all, random);
    return all;
  }();
  return calls;
}

// glibc's generic variants' results for every call, by
// tests/math_reference.cpp; empty if that run failed.
std::vector<double> library_results(const std::vector<Call>& calls) {
  ScratchFolder scratch;
  std::string input;
  char line[64];
  for (const Call& c : calls) {
    std::snprintf(line, sizeof line, "%s %016" PRIx64 "\n", kFunctionNames[static_cast<int>(c.f)], bits(c.x));
    input += line;
  }
  const std::string in = scratch.write("in.txt", input);
  const std::string out = scratch.file("out.txt");
  const std::string command = std::string("env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4 '") +
                              QUOR_EXP_TRIG_REFERENCE + "' < '" + in + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<double> results;
  std::FILE* file = std::fopen(out.c_str(), "r");
  if (file == nullptr) return {};
  uint64_t b = 0;
  while (std::fscanf(file, "%" SCNx64, &b) == 1) results.push_back(from_bits(b));
  std::fclose(file);
  return results;
}

// Doubles apart, counted in steps between neighbours; values of opposite
// signs (other than two zeros) are far apart.
uint64_t ulps_apart(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : UINT64_MAX;
  if (a == 0 && b == 0) return 0;
  if (std::signbit(a) != std::signbit(b)) return UINT64_MAX;
  return bits(a) > bits(b) ? bits(a) - bits(b) : bits(b) - bits(a);
}

// exp is the same code with the same tables as glibc's generic exp, so
// the bits agree; glibc's sin and cos are another algorithm, nearly
// correctly rounded, so ours (within 1 ulp) may be one ulp off theirs.
TEST(PortableExpTrig, TheGenericCLibraryAgrees) {
  const std::vector<Call>& calls = reference_calls();
  const std::vector<double> glibc = library_results(calls);
  ASSERT_EQ(calls.size(), glibc.size()) << "the reference program did not answer every call";
  int failures = 0;
  long one_ulp[3] = {0, 0, 0};
  long counted[3] = {0, 0, 0};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    const int f = static_cast<int>(c.f);
    const double ours = portable(c.f, c.x);
    const uint64_t apart = ulps_apart(ours, glibc[i]);
    const uint64_t allowed = c.f == Function::Exp ? 0 : 1;
    ++counted[f];
    one_ulp[f] += apart == 1 ? 1 : 0;
    if (apart > allowed && ++failures <= 10) {
      ADD_FAILURE() << kFunctionNames[f] << "(" << std::hexfloat << c.x << "): glibc " << glibc[i] << ", ours " << ours;
    }
  }
  EXPECT_EQ(0, failures) << "of " << calls.size() << " calls";
  std::printf("one ulp from glibc: sin %ld of %ld, cos %ld of %ld\n", one_ulp[1], counted[1], one_ulp[2], counted[2]);
}

#else

TEST(PortableExpTrig, TheGenericCLibraryAgrees) {
  GTEST_SKIP() << "the reference is glibc's generic exp, sin and cos; this build has no glibc";
}

#endif

}  // namespace

}  // namespace quor
