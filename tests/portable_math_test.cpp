#include "core/portable_math.h"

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

#include "double_bits.h"
#include "scratch_folder.h"

namespace quor {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kTiny = std::numeric_limits<double>::denorm_min();

// Each expected value is the double nearest the exact result, worked out
// to 80 digits with Python's decimal module, and chosen with the exact
// result less than 0.48 ulp from it, so that an implementation within its
// 0.52 ulp bound can give no other double.
TEST(PortableLog, ValuesWorkedOutByHand) {
  const struct {
    double x, expected;
  } cases[] = {
      {2, 0.6931471805599453},                // ln 2 = 0.693147180559945309417..., 0.21 ulp away
      {0.5, -0.6931471805599453},             // -ln 2
      {1024, 6.931471805599453},              // 10 ln 2 = 6.931471805599453094..., 0.01 ulp
      {7.38905609893065, 2},                  // the double nearest e^2: 2 within 0.06 ulp
      {5, 1.6094379124341003},                // ln 5 = 1.609437912434100374..., 0.42 ulp
      {2.5, 0.9162907318741551},              // 0.37 ulp
      {1e-300, -690.7755278982137},           // -300 ln 10, 0.21 ulp
      {kTiny, -744.4400719213812},            // -1074 ln 2, 0.39 ulp
      {DBL_MAX, 709.782712893384},            // 0.21 ulp
      {1 + DBL_EPSILON, 0x1.fffffffffffffp-53},  // ln(1 + e) = e - e^2/2 + ...
      {1 - DBL_EPSILON / 2, -0x1p-53},        // ln(1 - h) = -h - h^2/2 - ...: 0.25 ulp
  };
  for (const auto& c : cases) EXPECT_TRUE(same_double(c.expected, portable_log(c.x))) << "log(" << c.x << ")";
}

TEST(PortableLog, ZeroOneInfinityNegativeAndNan) {
  const struct {
    double x, expected;
  } cases[] = {
      {1, 0.0},  // +0, not -0
      {0.0, -kInf}, {-0.0, -kInf}, {kInf, kInf},   {-kInf, kNan},
      {-1, kNan},   {-kTiny, kNan}, {-DBL_MAX, kNan}, {kNan, kNan},
  };
  for (const auto& c : cases) EXPECT_TRUE(same_double(c.expected, portable_log(c.x))) << "log(" << c.x << ")";
}

// Worked out as the log values above.
TEST(PortablePow, ValuesWorkedOutByHand) {
  const struct {
    double x, y, expected;
  } cases[] = {
      // 2^(1/12) = 1.059463094359295264561825..., 0.22 ulp from this double:
      // the ratio of the spectrum's period grid.
      {2, 1.0 / 12.0, 1.0594630943592953},
      {2, 0.5, 1.4142135623730951},          // the square root of 2, 0.44 ulp
      {10, 0.5, 3.1622776601683795},         // 0.43 ulp
      {386, 1.5, 7583.6967238939615},        // 0.29 ulp
      {0.1, -1.7, 50.118723362727216},       // 0.32 ulp
      {3.3, -0.77, 0.39879000626528804},     // 0.21 ulp
      {8, 1.0 / 3.0, 2},                     // 0.35 ulp below 2
      {1.0000001, 1e7, 2.7182816941320818},  // 0.43 ulp
      {1.5, -1000, 8.104774656527566e-177},  // 0.30 ulp
      // Exact results.
      {10, 2, 100},
      {-2, 3, -8},
      {-2, -2, 0.25},
      {2, 1023, 0x1p1023},
      {2, -1022, DBL_MIN},
      {2, -1074, kTiny},
      {0.5, 1074, kTiny},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same_double(c.expected, portable_pow(c.x, c.y))) << "pow(" << c.x << ", " << c.y << ")";
  }
}

// C's Annex F, case by case.
TEST(PortablePow, SpecialCases) {
  const double odd = 3;
  const double even = 4;
  const double half = 0.5;
  const struct {
    double x, y, expected;
  } cases[] = {
      // Anything to the power zero is 1, NaN too; 1 to any power is 1.
      {0.0, 0.0, 1}, {-0.0, -0.0, 1}, {kInf, 0.0, 1}, {-kInf, -0.0, 1}, {kNan, 0.0, 1}, {-3.5, 0.0, 1},
      {kTiny, -0.0, 1}, {1, kNan, 1}, {1, kInf, 1}, {1, -kInf, 1}, {1, 0.3, 1}, {1, -1e300, 1},
      // NaN otherwise.
      {kNan, 1, kNan}, {2, kNan, kNan}, {-1, kNan, kNan}, {kNan, kInf, kNan},
      // A negative base: an odd power keeps the sign, a fraction is NaN.
      {-2, half, kNan}, {-1e-300, 1e-300, kNan}, {-kTiny, odd, -0.0}, {-DBL_MAX, odd, -kInf}, {-DBL_MAX, even, kInf},
      {-1, 1e300, 1}, {-1, odd, -1},
      // Zero bases.
      {0.0, odd, 0.0}, {-0.0, odd, -0.0}, {-0.0, even, 0.0}, {-0.0, half, 0.0},
      {0.0, -odd, kInf}, {-0.0, -odd, -kInf}, {-0.0, -even, kInf}, {0.0, -kInf, kInf}, {-0.0, kInf, 0.0},
      // Infinite bases.
      {kInf, half, kInf}, {kInf, -half, 0.0}, {-kInf, odd, -kInf}, {-kInf, -odd, -0.0}, {-kInf, even, kInf},
      {-kInf, -even, 0.0}, {-kInf, half, kInf},
      // Infinite exponents.
      {-1, kInf, 1}, {-1, -kInf, 1}, {0.5, kInf, 0.0}, {0.5, -kInf, kInf}, {-0.5, kInf, 0.0}, {2, kInf, kInf},
      {-2, kInf, kInf}, {2, -kInf, 0.0}, {kTiny, -kInf, kInf},
      // Too large and too small to be a double.
      {2, 1024, kInf}, {-2, 1025, -kInf}, {2, -1075, 0.0}, {-2, -1075, -0.0}, {10, 400, kInf}, {0.1, 400, 0.0},
      {1 + DBL_EPSILON, 0x1p63, kInf}, {1 - DBL_EPSILON, 0x1p64, 0.0},
      // Tiny exponents: 1 + y log x rounds to 1.
      {DBL_MAX, 0x1p-70, 1}, {kTiny, 0x1p-70, 1},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same_double(c.expected, portable_pow(c.x, c.y))) << "pow(" << c.x << ", " << c.y << ")";
  }
}

// Arguments of the model's magnitudes at which glibc 2.36 on a CPU with
// FMA gives another last bit from its FMA variants than from its generic
// ones. The expected values are the generic variants' results, printed by
// tests/math_reference.cpp under GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4;
// this test runs on every platform, the Windows build too.
TEST(PortableMath, LastBitsOfTheGenericCLibrary) {
  const struct {
    uint64_t x, expected;
  } logs[] = {
      {0x40367c76fd12c39b, 0x4008e738d5744537},  // log 22.49 (FMA: ...538)
      {0x4044d47ff9cdbcdf, 0x400dd61bc70401e6},  // log 41.66
      {0x402b0973387445f7, 0x4004d51b494c5b51},  // log 13.52
      {0x3fecd3d874ad65b9, 0xbfbaba4f49f2d53f},  // log 0.9008
  };
  for (const auto& c : logs) {
    EXPECT_TRUE(same_double(from_bits(c.expected), portable_log(from_bits(c.x)))) << std::hex << "log of bits " << c.x;
  }
  const struct {
    uint64_t x, y, expected;
  } pows[] = {
      {0x4099b66ade0a2a67, 0x3fe4da64ba2e111c, 0x405f2e4f20fe5b70},  // 1645.6 ^ 0.652 (FMA: ...b6f)
      {0x408bd1ed2368bd38, 0x40007093e17b7baa, 0x413190d8ea86a7b6},  // 890.2 ^ 2.055
      {0x4090e08d5fdd3c05, 0xbff622cb5a5f980d, 0x3f10a9929fb63674},  // 1080.1 ^ -1.383
      {0x4070146fcc53b299, 0xc0035e9a9aa0f8d4, 0x3eb878de47e31b0a},  // 257.3 ^ -2.421
  };
  for (const auto& c : pows) {
    EXPECT_TRUE(same_double(from_bits(c.expected), portable_pow(from_bits(c.x), from_bits(c.y))))
        << std::hex << "pow of bits " << c.x << ", " << c.y;
  }
}

// The plot's axes find whole decades as floor and ceil of log10, so each
// power of ten must give its exponent exactly: the double nearest 10^n is
// the one strtod reads from "1e<n>" (which rounds correctly), and its
// log10 is n, whatever the ulp around it.
TEST(PortableLog10, ExactAtEveryPowerOfTen) {
  for (int n = -307; n <= 308; ++n) {
    const std::string text = "1e" + std::to_string(n);
    const double x = std::strtod(text.c_str(), nullptr);
    EXPECT_TRUE(same_double(n, portable_log10(x))) << "log10(" << text << ")";
  }
}

TEST(PortableLog10, ZeroOneInfinityNegativeAndNan) {
  const struct {
    double x, expected;
  } cases[] = {
      {1, 0.0},  // +0, not -0
      {0.0, -kInf}, {-0.0, -kInf}, {kInf, kInf}, {-kInf, kNan}, {-1, kNan}, {-kTiny, kNan}, {kNan, kNan},
      // A subnormal x, scaled by 2^54 first: 2^-1074 = 10^-323.30621534311580365...,
      // 0.10 ulp from this double
      {kTiny, -323.3062153431158},
      {0x1p-1022, -307.6526555685888},  // -1022 log10 2 = -307.65265556858878150..., 0.05 ulp
  };
  for (const auto& c : cases) EXPECT_TRUE(same_double(c.expected, portable_log10(c.x))) << "log10(" << c.x << ")";
}

// pi and its fractions as doubles: the nearest ones, which musl's code
// gives for exact angles.
const double kPiDouble = 3.141592653589793;        // pi = 3.14159265358979323846...
const double kHalfPi = 1.5707963267948966;         // pi/2 = 1.57079632679489661923...
const double kQuarterPi = 0.7853981633974483;      // pi/4 = 0.78539816339744830961...
const double kThreeQuartersPi = 2.356194490192345;  // 3pi/4 = 2.35619449019234492884...

TEST(PortableAtan, ExactAnglesAndSpecialValues) {
  const struct {
    double x, expected;
  } cases[] = {
      {0.0, 0.0},       {-0.0, -0.0},      {1, kQuarterPi},   {-1, -kQuarterPi}, {kInf, kHalfPi}, {-kInf, -kHalfPi},
      {1e300, kHalfPi}, {kTiny, kTiny},    {-0x1p-30, -0x1p-30}, {kNan, kNan},
  };
  for (const auto& c : cases) EXPECT_TRUE(same_double(c.expected, portable_atan(c.x))) << "atan(" << c.x << ")";
}

// C's Annex F for atan2, case by case, and exact angles.
TEST(PortableAtan2, SpecialCasesAndExactAngles) {
  const struct {
    double y, x, expected;
  } cases[] = {
      // Zeros: the sign of y kept, pi for a negative x (-0 among them).
      {0.0, 0.0, 0.0}, {-0.0, 0.0, -0.0}, {0.0, -0.0, kPiDouble}, {-0.0, -0.0, -kPiDouble},
      {0.0, 5, 0.0}, {-0.0, 5, -0.0}, {0.0, -5, kPiDouble}, {-0.0, -5, -kPiDouble},
      {5, 0.0, kHalfPi}, {5, -0.0, kHalfPi}, {-5, 0.0, -kHalfPi}, {-5, -0.0, -kHalfPi},
      // Infinities.
      {kInf, kInf, kQuarterPi}, {-kInf, kInf, -kQuarterPi}, {kInf, -kInf, kThreeQuartersPi},
      {-kInf, -kInf, -kThreeQuartersPi}, {5, kInf, 0.0}, {-5, kInf, -0.0}, {5, -kInf, kPiDouble},
      {-5, -kInf, -kPiDouble}, {kInf, 5, kHalfPi}, {-kInf, -5, -kHalfPi},
      // NaN in either place.
      {kNan, 1, kNan}, {1, kNan, kNan}, {kNan, kInf, kNan},
      // The four diagonals, and quotients beyond 2^64 either way.
      {1, 1, kQuarterPi}, {-2, 2, -kQuarterPi}, {3, -3, kThreeQuartersPi}, {-0.5, -0.5, -kThreeQuartersPi},
      {1, 1e-300, kHalfPi}, {-1e300, 1, -kHalfPi}, {1e-300, -1, kPiDouble}, {-1e-300, -1, -kPiDouble},
      {1e-300, 1, 1e-300},  // atan(1e-300) is 1e-300 to far below an ulp
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same_double(c.expected, portable_atan2(c.y, c.x))) << "atan2(" << c.y << ", " << c.x << ")";
  }
}

TEST(PortableRound, HalvesAwayFromZeroAndEveryDoubleExactly) {
  const struct {
    double x, expected;
  } cases[] = {
      {0.5, 1}, {-0.5, -1}, {1.5, 2}, {2.5, 3}, {-2.5, -3}, {0.3, 0.0}, {-0.3, -0.0}, {0.0, 0.0}, {-0.0, -0.0},
      // The double below a half: floor(x + 0.5) would give 1, as x + 0.5
      // rounds up to 1.
      {0.49999999999999994, 0.0}, {-0.49999999999999994, -0.0}, {1.4999999999999998, 1},
      // 2^52 - 0.5, the largest double with a half, and whole ones above.
      {4503599627370495.5, 4503599627370496}, {4503599627370497, 4503599627370497}, {1e300, 1e300},
      {DBL_MIN, 0.0}, {-kTiny, -0.0}, {kInf, kInf}, {-kInf, -kInf}, {kNan, kNan},
  };
  for (const auto& c : cases) EXPECT_TRUE(same_double(c.expected, portable_round(c.x))) << "round(" << c.x << ")";
}

#ifdef QUOR_MATH_REFERENCE

// The C library's variants selected by the CPU, or its generic ones.
enum class Variant { Native, Generic };

// glibc 2.36 honours these names; the FMA4 variants are those of older AMD
// CPUs. Unknown names would be ignored, and the tunable test below shows
// that these take effect.
constexpr const char* kGenericTunable = "glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4";

struct Call {
  bool is_pow;
  double x, y;
};

// Doubles from raw bits, so that the set is the same on every machine: a
// random significand under an exponent from low to high (biased).
double random_double(std::mt19937_64& random, int low, int high) {
  const uint64_t exponent = low + random() % static_cast<uint64_t>(high - low + 1);
  return from_bits(exponent << 52 | (random() & 0xfffffffffffff));
}

double random_sign(std::mt19937_64& random, double value) { return random() % 2 == 0 ? value : -value; }

void add_log_arguments(std::vector<Call>& calls, std::mt19937_64& random) {
  const double specials[] = {0.0, -0.0, kInf, -kInf, kNan, -kNan, 1, -1, kTiny, DBL_MIN, DBL_MAX,
                             std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0)};
  for (double x : specials) calls.push_back({false, x, 0});
  for (int i = 0; i < 100000; ++i) {
    calls.push_back({false, random_double(random, 1023 - 10, 1023 + 10), 0});  // the model's ratios and dampings
    calls.push_back({false, 1 + random_sign(random, random_double(random, 1023 - 60, 1023 - 4)), 0});  // near 1
    calls.push_back({false, random_double(random, 0, 0), 0});                   // subnormal
    calls.push_back({false, random_double(random, 1, 2046), 0});                // any positive
    calls.push_back({false, from_bits(random()), 0});                          // any bits
  }
  for (int k = 1; k <= 2000; ++k) {
    calls.push_back({false, 1 + k * DBL_EPSILON, 0});
    calls.push_back({false, 1 - k * DBL_EPSILON / 2, 0});
  }
}

void add_pow_arguments(std::vector<Call>& calls, std::mt19937_64& random) {
  const double specials[] = {0.0, -0.0, kInf, -kInf, kNan, 1, -1, 0.5, -0.5, 2, -2, 3, -3, kTiny, DBL_MAX,
                             0x1p53, 0x1p53 + 2, 0x1p63, -0x1p64, 0x1p-66, 1e-20, 1.0 / 12.0};
  for (double x : specials) {
    for (double y : specials) calls.push_back({true, x, y});
  }
  for (int i = 0; i < 60000; ++i) {
    // The model's: a period over a corner, to a slope of a few units.
    calls.push_back({true, random_double(random, 1023 - 12, 1023 + 12), random_sign(random, random_double(random, 1023 - 12, 1023 + 3))});
    // Negative bases with integer and other exponents.
    const double n = static_cast<double>(static_cast<int64_t>(random() % 4001) - 2000);
    calls.push_back({true, -random_double(random, 1023 - 30, 1023 + 30), n});
    calls.push_back({true, -random_double(random, 1023 - 30, 1023 + 30), n + 0.5});
    // Bases near 1 with large exponents.
    const double near_one = 1 + random_sign(random, (1 + random() % 1000) * DBL_EPSILON);
    calls.push_back({true, near_one, random_sign(random, random_double(random, 1023 + 20, 1023 + 64))});
    // Results near the largest and the smallest doubles.
    const double x = random_double(random, 1023 - 20, 1023 + 40);
    const double log2_x = portable_log(x) / 0.6931471805599453;
    const double target = random() % 2 == 0 ? 1024 : -1075;
    const double wobble = 1 + random_sign(random, random_double(random, 1023 - 40, 1023 - 8));
    calls.push_back({true, x, target / log2_x * wobble});
    // Subnormal bases, and any bits.
    calls.push_back({true, random_double(random, 0, 0), random_sign(random, random_double(random, 1023 - 12, 1023 + 1))});
    calls.push_back({true, from_bits(random()), from_bits(random())});
  }
}

// The arguments, the same on every run.
const std::vector<Call>& reference_calls() {
  static const std::vector<Call> calls = [] {
    std::vector<Call> all;
    std::mt19937_64 random(20261218);
    add_log_arguments(all, random);
    add_pow_arguments(all, random);
    return all;
  }();
  return calls;
}

// The C library's results for every call, by tests/math_reference.cpp run
// with the variant's environment; empty if that run failed.
std::vector<double> library_results(const std::vector<Call>& calls, Variant variant) {
  ScratchFolder scratch;
  std::string input;
  char line[64];
  for (const Call& c : calls) {
    if (c.is_pow) {
      std::snprintf(line, sizeof line, "pow %016" PRIx64 " %016" PRIx64 "\n", bits(c.x), bits(c.y));
    } else {
      std::snprintf(line, sizeof line, "log %016" PRIx64 "\n", bits(c.x));
    }
    input += line;
  }
  const std::string in = scratch.write("in.txt", input);
  const std::string out = scratch.file("out.txt");
  const std::string environment =
      variant == Variant::Generic ? std::string("env GLIBC_TUNABLES=") + kGenericTunable : "env -u GLIBC_TUNABLES";
  const std::string command = environment + " '" + QUOR_MATH_REFERENCE + "' < '" + in + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<double> results;
  std::FILE* file = std::fopen(out.c_str(), "r");
  if (file == nullptr) return {};
  uint64_t b = 0;
  while (std::fscanf(file, "%" SCNx64, &b) == 1) results.push_back(from_bits(b));
  std::fclose(file);
  return results;
}

std::string describe(const Call& c, double expected, double actual) {
  char text[160];
  if (c.is_pow) {
    std::snprintf(text, sizeof text, "pow(%a, %a): generic %a, ours %a", c.x, c.y, expected, actual);
  } else {
    std::snprintf(text, sizeof text, "log(%a): generic %a, ours %a", c.x, expected, actual);
  }
  return text;
}

// Bit for bit, NaNs too: the same code with the same constants rounds the
// same way.
TEST(PortableMath, SameBitsAsTheGenericCLibrary) {
  const std::vector<Call>& calls = reference_calls();
  const std::vector<double> generic = library_results(calls, Variant::Generic);
  ASSERT_EQ(calls.size(), generic.size()) << "the reference program did not answer every call";
  int differences = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    const double ours = c.is_pow ? portable_pow(c.x, c.y) : portable_log(c.x);
    if (bits(ours) == bits(generic[i])) continue;
    if (++differences <= 10) ADD_FAILURE() << describe(c, generic[i], ours);
  }
  EXPECT_EQ(0, differences) << "of " << calls.size() << " calls";
}

// Without the tunable, a CPU with FMA gets other last bits now and then;
// with it, the generic variants. Both runs are the C library's own.
TEST(PortableMath, TheTunableSelectsTheGenericVariant) {
#if defined(__GLIBC__) && defined(__x86_64__)
  // glibc's choice: the FMA variant with AVX2, else the FMA4 one.
  const bool has_fma = (__builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2")) || __builtin_cpu_supports("fma4");
  if (!has_fma) GTEST_SKIP() << "this CPU has no FMA: glibc runs its generic log and pow anyway";
#else
  GTEST_SKIP() << "only glibc on x86-64 chooses among variants of log and pow by the CPU";
#endif
  const std::vector<Call>& calls = reference_calls();
  const std::vector<double> native = library_results(calls, Variant::Native);
  const std::vector<double> generic = library_results(calls, Variant::Generic);
  ASSERT_EQ(calls.size(), native.size());
  ASSERT_EQ(calls.size(), generic.size());
  int differences = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) differences += bits(native[i]) != bits(generic[i]) ? 1 : 0;
  EXPECT_GT(differences, 0) << "the tunable " << kGenericTunable << " changed no result of " << calls.size();
}

#else

TEST(PortableMath, SameBitsAsTheGenericCLibrary) {
  GTEST_SKIP() << "the reference is glibc's generic log and pow; this build has no glibc";
}

#endif

}  // namespace

}  // namespace quor
