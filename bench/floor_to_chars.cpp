// The to_chars floor for a sites file to csv: the same columns computed by
// the same formulas as bench/floor_sites.c, each number written with
// std::to_chars' shortest form into a buffer flushed in large blocks, the
// sites read with fgets and strtod and nothing checked. English units,
// 5 % damping. What a bare program that formats every number once costs.
//   floor_to_chars SITES.csv > OUT.csv
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const double kTwoPi = 2 * std::atan2(0.0, -1.0);
constexpr std::size_t kBlock = 1 << 16;

struct Out {
  char buffer[kBlock + 4096];
  std::size_t used = 0;
  void flush() {
    std::fwrite(buffer, 1, used, stdout);
    used = 0;
  }
  void text(const char* s, std::size_t n) {
    std::memcpy(buffer + used, s, n);
    used += n;
  }
  void number(double value) {
    buffer[used++] = ',';
    used = static_cast<std::size_t>(std::to_chars(buffer + used, buffer + used + 32, value).ptr - buffer);
  }
};

Out out;

void spectrum(const std::string& site, double a, double v, double d, double z) {
  a = a * 386;
  const double t1 = (kTwoPi * v) / a, t2 = (kTwoPi * d) / v;
  double ta = 1.0 / 33.0, tb = 0.125, te = 10, tf = 33;
  if (t1 < tb) tb = t1;
  if (t2 > te) te = t2;
  const double x = std::log(z * 100), f[2] = {2.31 - 0.41 * x, 3.38 - 0.67 * x};
  const double r = std::pow(2.0, 1.0 / 12.0);
  for (double t = 0.01; t <= 52; t = t * r) {
    double psv[3];
    psv[0] = t <= t1 ? (a * t) / kTwoPi : t <= t2 ? v : (d * kTwoPi) / t;
    for (int k = 0; k < 2; ++k) {
      const double alpha = f[k];
      if (t <= ta || t > tf) {
        psv[k + 1] = psv[0];
      } else if (t <= tb) {
        const double p0 = (a * ta) / kTwoPi, p1 = ((a * tb) / kTwoPi) * alpha;
        psv[k + 1] = std::pow(t / ta, std::log(p1 / p0) / std::log(tb / ta)) * p0;
      } else if (t <= te) {
        psv[k + 1] = (t > t1 && t <= t2 ? v : psv[0]) * alpha;
      } else {
        const double p0 = ((alpha * d) * kTwoPi) / te, p1 = (d * kTwoPi) / tf;
        psv[k + 1] = std::pow(t / te, std::log(p1 / p0) / std::log(tf / te)) * p0;
      }
    }
    out.text(site.data(), site.size());
    out.number(z);
    out.text(",newmark-hall", 13);
    out.number(t);
    for (int k = 0; k < 3; ++k) out.number(psv[k]);
    for (int k = 0; k < 3; ++k) out.number(((psv[k] * kTwoPi) / t) / 386);
    for (int k = 0; k < 3; ++k) out.number((psv[k] * t) / kTwoPi);
    out.text("\n", 1);
    if (out.used >= kBlock) out.flush();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* in = argc > 1 ? std::fopen(argv[1], "r") : nullptr;
  if (in == nullptr) return 1;
  char line[4096];
  if (std::fgets(line, sizeof line, in) == nullptr) return 1;
  std::printf("site,damping,construction,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec,ground_psa_g,"
              "median_psa_g,sigma_psa_g,ground_sd_in,median_sd_in,sigma_sd_in\n");
  while (std::fgets(line, sizeof line, in) != nullptr) {
    char* comma = std::strchr(line, ',');
    if (comma == nullptr) continue;
    *comma = '\0';
    char* end = comma + 1;
    const double a = std::strtod(end, &end), v = std::strtod(end + 1, &end), d = std::strtod(end + 1, &end);
    spectrum(line, a, v, d, 0.05);
  }
  std::fclose(in);
  out.flush();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
