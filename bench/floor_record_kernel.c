/* The floor for the record kernel: the same recurrence, sub-steps and
 * loads as src/record, written as bare C loops over the same 40,000-step
 * record and 149 periods x 5 damping ratios, with nothing checked and
 * libm's exp, sin and cos for the coefficients. Two forms:
 *   scalar  one oscillator at a time, the loop anyone would write first;
 *   lanes   eight oscillators of equal sub-step count side by side, the
 *           structure of arrays the library uses, which the compiler
 *           vectorises.
 * Prints "FORM SECONDS CHECKSUM" for each, the checksum the sum of the
 * peak displacements. Built by bench/record_kernel with gcc -O2.
 *   floor_record_kernel [ROUNDS]   (the best of ROUNDS, 5 by default) */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define STEPS 40000
#define PERIODS 149
#define DAMPINGS 5
#define OSCILLATORS (PERIODS * DAMPINGS)
#define LANES 8

static const double dampings[DAMPINGS] = {0.01, 0.02, 0.05, 0.1, 0.2};
static const double step = 0.005;

typedef struct {
  double a11, a12, a21, a22, b11, b12, b21, b22;
  int n;
} Oscillator;

/* The record: bench/record_kernel_bench.cpp makes the same numbers. */
static void make_record(double* a) {
  uint64_t x = 20261219;
  double smooth = 0;
  for (int i = 0; i < STEPS; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    const double noise = (double)(x >> 11) * 0x1p-53 - 0.5;
    smooth = 0.9 * smooth + noise;
    a[i] = smooth * 0.1;
  }
}

static int substeps(double period) {
  const double longest = period / 10;
  if (step <= longest) return 1;
  int n = (int)ceil(step / longest);
  while (n > 1 && step / (n - 1) <= longest) --n;
  while (step / n > longest) ++n;
  return n;
}

static Oscillator oscillator(double period, double z) {
  Oscillator o;
  o.n = substeps(period);
  const double h = step / o.n, w = 2 * atan2(0.0, -1.0) / period, root = sqrt(1 - z * z), wd = w * root;
  const double e = exp(-(z * w * h)), s = sin(wd * h), c = cos(wd * h), r = z / root;
  o.a11 = e * (c + r * s);
  o.a12 = e * s / wd;
  o.a21 = -(w * w) * o.a12;
  o.a22 = e * (c - r * s);
  const double m10 = -(w * w) * h, m11 = -(2 * z * w) * h;
  double t0 = 0, t1 = h / 2, l0 = 0, l1 = t1, e0 = 0, e1 = t1;
  for (int k = 1; k < 40; ++k) {
    const double n0 = h * t1 / (k + 2), n1 = (m10 * t0 + m11 * t1) / (k + 2);
    t0 = n0;
    t1 = n1;
    l0 += t0;
    l1 += t1;
    e0 += (k + 1) * t0;
    e1 += (k + 1) * t1;
  }
  o.b11 = -e0;
  o.b21 = -e1;
  o.b12 = -l0;
  o.b22 = -l1;
  return o;
}

static double load(double a0, double a1, int j, int n) {
  if (j == n) return a1;
  return a0 + (a1 - a0) * ((double)j / n);
}

static double scalar(const Oscillator* o, const double* a) {
  double u = 0, v = 0, peak = 0;
  for (int i = 0; i + 1 < STEPS; ++i) {
    double f0 = a[i];
    for (int j = 1; j <= o->n; ++j) {
      const double f1 = load(a[i], a[i + 1], j, o->n);
      const double u1 = (o->a11 * u + o->a12 * v) + (o->b11 * f0 + o->b12 * f1);
      const double v1 = (o->a21 * u + o->a22 * v) + (o->b21 * f0 + o->b22 * f1);
      u = u1;
      v = v1;
      if (fabs(u) > peak) peak = fabs(u);
      f0 = f1;
    }
  }
  return peak;
}

typedef struct {
  double a11[LANES], a12[LANES], a21[LANES], a22[LANES], b11[LANES], b12[LANES], b21[LANES], b22[LANES];
  int n;
} Lanes;

static void lanes(const Lanes* c, const double* a, double* peaks) {
  double u[LANES] = {0}, v[LANES] = {0}, peak[LANES] = {0};
  for (int i = 0; i + 1 < STEPS; ++i) {
    double f0 = a[i];
    for (int j = 1; j <= c->n; ++j) {
      const double f1 = load(a[i], a[i + 1], j, c->n);
      for (int l = 0; l < LANES; ++l) {
        const double u1 = (c->a11[l] * u[l] + c->a12[l] * v[l]) + (c->b11[l] * f0 + c->b12[l] * f1);
        const double v1 = (c->a21[l] * u[l] + c->a22[l] * v[l]) + (c->b21[l] * f0 + c->b22[l] * f1);
        u[l] = u1;
        v[l] = v1;
        const double size = fabs(u1);
        peak[l] = peak[l] < size ? size : peak[l];
      }
      f0 = f1;
    }
  }
  memcpy(peaks, peak, sizeof peak);
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

static int by_substeps(const void* x, const void* y) {
  const Oscillator* a = x;
  const Oscillator* b = y;
  return (a->n > b->n) - (a->n < b->n);
}

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 5;
  static double a[STEPS];
  static Oscillator all[OSCILLATORS];
  make_record(a);
  double period = 0.01;
  const double ratio = pow(2.0, 1.0 / 12.0);
  for (int p = 0; p < PERIODS; ++p, period = period * ratio) {
    for (int d = 0; d < DAMPINGS; ++d) all[d * PERIODS + p] = oscillator(period, dampings[d]);
  }
  double best_scalar = 1e30, best_lanes = 1e30, sum_scalar = 0, sum_lanes = 0;
  for (int round = 0; round < rounds; ++round) {
    double start = now();
    sum_scalar = 0;
    for (int k = 0; k < OSCILLATORS; ++k) sum_scalar += scalar(&all[k], a);
    const double t_scalar = now() - start;
    if (t_scalar < best_scalar) best_scalar = t_scalar;

    start = now();
    static Oscillator sorted[OSCILLATORS];
    memcpy(sorted, all, sizeof sorted);
    qsort(sorted, OSCILLATORS, sizeof sorted[0], by_substeps);
    sum_lanes = 0;
    for (int k = 0; k < OSCILLATORS;) {
      Lanes c;
      memset(&c, 0, sizeof c);
      c.n = sorted[k].n;
      int used = 0;
      for (; used < LANES && k < OSCILLATORS && sorted[k].n == c.n; ++used, ++k) {
        c.a11[used] = sorted[k].a11, c.a12[used] = sorted[k].a12, c.a21[used] = sorted[k].a21;
        c.a22[used] = sorted[k].a22, c.b11[used] = sorted[k].b11, c.b12[used] = sorted[k].b12;
        c.b21[used] = sorted[k].b21, c.b22[used] = sorted[k].b22;
      }
      double peaks[LANES];
      lanes(&c, a, peaks);
      for (int l = 0; l < used; ++l) sum_lanes += peaks[l];
    }
    const double t_lanes = now() - start;
    if (t_lanes < best_lanes) best_lanes = t_lanes;
  }
  printf("scalar %.6f %.17g\n", best_scalar, sum_scalar);
  printf("lanes %.6f %.17g\n", best_lanes, sum_lanes);
  return 0;
}
