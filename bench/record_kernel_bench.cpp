// The record kernel timed as bench/record_kernel compares it with its C
// floor: the response spectrum (record/response_spectrum.h) of the same
// 40,000-step record at 0.005 s, at quor's 149 periods and 5 damping
// ratios, the best of ROUNDS. Prints "quor SECONDS CHECKSUM", the
// checksum the sum of the peak displacements; with --rotd, the RotD50 and
// RotD100 of that record paired with a second one, as "rotd SECONDS
// CHECKSUM".
//   record_kernel_bench [--rotd] [ROUNDS]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/spectrum_model.h"
#include "record/response_spectrum.h"
#include "record/rotd.h"

using namespace quor;  // a benchmark program of its own, outside the namespace

namespace {

constexpr std::size_t kSteps = 40000;
constexpr double kStep = 0.005;
const std::vector<double> kDampings = {0.01, 0.02, 0.05, 0.1, 0.2};

// The record of bench/floor_record_kernel.c: noise through a first-order
// filter, so that the ground moves as a record does, from a seed.
quor::RecordedMotion make_record(std::uint64_t seed) {
  quor::RecordedMotion motion;
  motion.step = kStep;
  std::uint64_t x = seed;
  double smooth = 0;
  for (std::size_t i = 0; i < kSteps; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    const double noise = static_cast<double>(x >> 11) * 0x1p-53 - 0.5;
    smooth = 0.9 * smooth + noise;
    motion.acceleration.push_back(smooth * 0.1);
  }
  return motion;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool rotd = argc > 1 && std::strcmp(argv[1], "--rotd") == 0;
  const int rounds = argc > (rotd ? 2 : 1) ? std::atoi(argv[rotd ? 2 : 1]) : 5;
  const auto grid = spectrum_periods();
  const std::vector<double> periods(grid.begin(), grid.end());
  const quor::RecordedMotion first = make_record(20261219);
  const quor::RecordedMotion second = make_record(20261220);
  double best = 1e30;
  double checksum = 0;
  std::string error;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    checksum = 0;
    if (rotd) {
      quor::RotDSpectrum spectrum;
      if (!quor::rotd_spectrum(first, second, periods, kDampings, {50, 100}, spectrum, error)) break;
      for (const double d : spectrum.displacement) checksum += d;
    } else {
      quor::ResponseSpectrum spectrum;
      if (!quor::response_spectrum(first, periods, kDampings, spectrum, error)) break;
      for (const double d : spectrum.displacement) checksum += d;
    }
    const double elapsed = seconds_since(start);
    if (elapsed < best) best = elapsed;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "record_kernel_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s %.6f %.17g\n", rotd ? "rotd" : "quor", best, checksum);
  return 0;
}
