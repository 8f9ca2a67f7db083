// The record library's values printed for tests/record_check.py and
// tests/portable_math_check.py to compare with scipy and mpmath. Numbers
// are printed with 17 significant digits, which read back as the same
// doubles.
//
//   record_probe math                  lines "exp|sin|cos|log10|atan BITS" (16 hex
//                                      digits) or "atan2 YBITS XBITS" in, the
//                                      result's bits out
//   record_probe history FILE STEP PERIOD DAMPING
//                                      the sub-step count, then the displacement
//                                      at every sub-step, one a line
//   record_probe spectrum FILE STEP PERIODS DAMPINGS
//                                      "damping period Sd PSV PSA" lines
//   record_probe rotd FILE1 FILE2 STEP PERIODS DAMPINGS PERCENTILES
//                                      "damping period percentile Sd PSV PSA" lines
//   record_probe directions            "cos sin" of 0 to 179 degrees
//   record_probe ground FILE STEP BASELINE
//                                      "acceleration velocity displacement" at
//                                      every sample, BASELINE none or poly:N
//   record_probe elastoplastic FILE STEP PERIOD DAMPING YIELD
//                                      the peak displacement
//   record_probe ductility FILE STEP PERIOD DAMPING DUCTILITY
//                                      "reached uy ay peak ductility reduction"
//
// FILE holds accelerations, any number to a line; PERIODS, DAMPINGS and
// PERCENTILES are comma-separated lists.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/portable_math.h"
#include "core/read_double.h"
#include "record/elastoplastic.h"
#include "record/ground_peaks.h"
#include "record/oscillator_step.h"
#include "record/record_reader.h"
#include "record/response_spectrum.h"
#include "record/rotd.h"

using namespace quor;  // a probe program of its own, outside the namespace

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "record_probe: %s\n", message.c_str());
  return 1;
}

bool number(const char* text, double& value) { return read_double(text, value); }

bool list(const char* text, std::vector<double>& values) {
  std::string field;
  for (const char* c = text;; ++c) {
    if (*c == ',' || *c == '\0') {
      double value = 0;
      if (!read_double(field, value)) return false;
      values.push_back(value);
      field.clear();
      if (*c == '\0') return true;
    } else {
      field += *c;
    }
  }
}

bool record(const char* path, double step, quor::RecordedMotion& motion, std::string& error) {
  quor::RecordFormat format;
  format.layout = quor::RecordLayout::Values;
  format.step = step;
  return quor::read_record_file(path, format, motion, error);
}

double from_bits(uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

int math() {
  char name[6] = {};
  uint64_t bits = 0;
  while (std::scanf("%5s %" SCNx64, name, &bits) == 2) {
    const double x = from_bits(bits);
    double y = 0;
    if (std::strcmp(name, "exp") == 0) {
      y = quor::portable_exp(x);
    } else if (std::strcmp(name, "sin") == 0) {
      y = quor::portable_sin(x);
    } else if (std::strcmp(name, "cos") == 0) {
      y = quor::portable_cos(x);
    } else if (std::strcmp(name, "log10") == 0) {
      y = quor::portable_log10(x);
    } else if (std::strcmp(name, "atan") == 0) {
      y = quor::portable_atan(x);
    } else if (std::strcmp(name, "atan2") == 0 && std::scanf("%" SCNx64, &bits) == 1) {
      y = quor::portable_atan2(x, from_bits(bits));
    } else {
      return fail("a line is not \"exp|sin|cos|log10|atan X\" or \"atan2 Y X\"");
    }
    std::memcpy(&bits, &y, sizeof bits);
    std::printf("%016" PRIx64 "\n", bits);
  }
  return 0;
}

int history(char** argv) {
  double step = 0;
  double period = 0;
  double damping = 0;
  if (!number(argv[3], step) || !number(argv[4], period) || !number(argv[5], damping)) return fail("bad number");
  quor::RecordedMotion motion;
  std::string error;
  if (!record(argv[2], step, motion, error)) return fail(error);
  if (!quor::period_accepted(period, step, error) || !quor::damping_accepted(damping, error)) return fail(error);
  std::printf("%d\n", quor::substeps(period, step));
  for (const double u : quor::displacement_history(motion, period, damping)) std::printf("%.17g\n", u);
  return 0;
}

int spectrum(char** argv) {
  double step = 0;
  std::vector<double> periods;
  std::vector<double> dampings;
  if (!number(argv[3], step) || !list(argv[4], periods) || !list(argv[5], dampings)) return fail("bad number");
  quor::RecordedMotion motion;
  quor::ResponseSpectrum s;
  std::string error;
  if (!record(argv[2], step, motion, error) || !quor::response_spectrum(motion, periods, dampings, s, error)) {
    return fail(error);
  }
  for (std::size_t d = 0; d < dampings.size(); ++d) {
    for (std::size_t p = 0; p < periods.size(); ++p) {
      const std::size_t k = d * periods.size() + p;
      std::printf("%.17g %.17g %.17g %.17g %.17g\n", dampings[d], periods[p], s.displacement[k], s.pseudo_velocity[k],
                  s.pseudo_acceleration[k]);
    }
  }
  return 0;
}

int rotd(char** argv) {
  double step = 0;
  std::vector<double> periods;
  std::vector<double> dampings;
  std::vector<double> percentiles;
  if (!number(argv[4], step) || !list(argv[5], periods) || !list(argv[6], dampings) || !list(argv[7], percentiles)) {
    return fail("bad number");
  }
  quor::RecordedMotion first;
  quor::RecordedMotion second;
  quor::RotDSpectrum s;
  std::string error;
  if (!record(argv[2], step, first, error) || !record(argv[3], step, second, error) ||
      !quor::rotd_spectrum(first, second, periods, dampings, percentiles, s, error)) {
    return fail(error);
  }
  for (std::size_t d = 0; d < dampings.size(); ++d) {
    for (std::size_t p = 0; p < periods.size(); ++p) {
      for (std::size_t q = 0; q < percentiles.size(); ++q) {
        const std::size_t k = (d * periods.size() + p) * percentiles.size() + q;
        std::printf("%.17g %.17g %.17g %.17g %.17g %.17g\n", dampings[d], periods[p], percentiles[q],
                    s.displacement[k], s.pseudo_velocity[k], s.pseudo_acceleration[k]);
      }
    }
  }
  return 0;
}

int elastoplastic(char** argv) {
  double values[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (!number(argv[3 + k], values[k])) return fail("bad number");
  }
  quor::RecordedMotion motion;
  std::string error;
  if (!record(argv[2], values[0], motion, error)) return fail(error);
  std::printf("%.17g\n", quor::elastoplastic_peak(motion, values[1], values[2], values[3]));
  return 0;
}

int ductility(char** argv) {
  double values[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (!number(argv[3 + k], values[k])) return fail("bad number");
  }
  quor::RecordedMotion motion;
  std::string error;
  if (!record(argv[2], values[0], motion, error)) return fail(error);
  const quor::DuctilityPoint p = quor::constant_ductility(motion, values[1], values[2], values[3]);
  std::printf("%d %.17g %.17g %.17g %.17g %.17g\n", p.reached ? 1 : 0, p.yield_displacement, p.yield_acceleration,
              p.peak_displacement, p.ductility, p.reduction);
  return 0;
}

int ground(char** argv) {
  double step = 0;
  if (!number(argv[3], step)) return fail("bad number");
  quor::BaselineChoice baseline;
  quor::RecordedMotion motion;
  std::string error;
  if (!quor::parse_baseline(argv[4], baseline, error) || !record(argv[2], step, motion, error) ||
      !quor::baseline_accepted(motion, baseline, error)) {
    return fail(error);
  }
  const quor::MotionHistories h = quor::motion_histories(motion, baseline);
  for (std::size_t i = 0; i < h.acceleration.size(); ++i) {
    std::printf("%.17g %.17g %.17g\n", h.acceleration[i], h.velocity[i], h.displacement[i]);
  }
  return 0;
}

int directions() {
  for (const quor::RotationDirection& d : quor::rotation_directions()) std::printf("%.17g %.17g\n", d.cosine, d.sine);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  int status = 2;
  if (mode == "math" && argc == 2) {
    status = math();
  } else if (mode == "history" && argc == 6) {
    status = history(argv);
  } else if (mode == "spectrum" && argc == 6) {
    status = spectrum(argv);
  } else if (mode == "rotd" && argc == 8) {
    status = rotd(argv);
  } else if (mode == "elastoplastic" && argc == 7) {
    status = elastoplastic(argv);
  } else if (mode == "ductility" && argc == 7) {
    status = ductility(argv);
  } else if (mode == "ground" && argc == 5) {
    status = ground(argv);
  } else if (mode == "directions" && argc == 2) {
    status = directions();
  } else {
    return fail("usage: see tests/record_probe.cpp");
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return fail("cannot write the output");
  return status;
}
