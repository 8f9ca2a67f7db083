/* The floor for a sites file to csv: the same columns computed by the same
 * formulas and written with printf("%.17g"), the sites read with fgets and
 * strtod and nothing checked. English units, 5 % damping.
 *   floor_sites SITES.csv > OUT.csv */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Set by main before the first call of spectrum, which divides by it. */
static double two_pi;

static void spectrum(const char* site, double a, double v, double d, double z) {
  a = a * 386;
  const double t1 = (two_pi * v) / a, t2 = (two_pi * d) / v;
  double ta = 1.0 / 33.0, tb = 0.125, te = 10, tf = 33;
  if (t1 < tb) tb = t1;
  if (t2 > te) te = t2;
  /* The factors for median and sigma, from the logarithm of the damping in percent: 0.05 gives ln
     5, and so about 1.65 and 2.30. */
  const double x = log(z * 100), f[2] = {2.31 - 0.41 * x, 3.38 - 0.67 * x};
  const double r = pow(2.0, 1.0 / 12.0);
  for (double t = 0.01; t <= 52; t = t * r) {
    double psv[3];
    psv[0] = t <= t1 ? (a * t) / two_pi : t <= t2 ? v : (d * two_pi) / t;
    /* Slot 0 holds the ground value; each pass derives slot k + 1 from it with its own factor. */
    for (int k = 0; k < 2; ++k) {
      const double alpha = f[k];
      if (t <= ta || t > tf) {
        psv[k + 1] = psv[0];
      } else if (t <= tb) {
        const double p0 = (a * ta) / two_pi, p1 = ((a * tb) / two_pi) * alpha;
        psv[k + 1] = pow(t / ta, log(p1 / p0) / log(tb / ta)) * p0;
      } else if (t <= te) {
        psv[k + 1] = (t > t1 && t <= t2 ? v : psv[0]) * alpha;
      } else {
        const double p0 = ((alpha * d) * two_pi) / te, p1 = (d * two_pi) / tf;
        psv[k + 1] = pow(t / te, log(p1 / p0) / log(tf / te)) * p0;
      }
    }
    printf("%s,%.17g,%.17g", site, z, t);
    for (int k = 0; k < 3; ++k) printf(",%.17g", psv[k]);
    /* Velocity times the angular frequency is acceleration; dividing by 386 brings it back to the
       G of the input. The next loop divides by the frequency instead, which gives displacement. */
    for (int k = 0; k < 3; ++k) printf(",%.17g", ((psv[k] * two_pi) / t) / 386);
    for (int k = 0; k < 3; ++k) printf(",%.17g", (psv[k] * t) / two_pi);
    printf("\n");
  }
}

int main(int argc, char** argv) {
  two_pi = 2 * atan2(0.0, -1.0);
  FILE* in = argc > 1 ? fopen(argv[1], "r") : NULL;
  if (in == NULL) return 1;
  char line[4096];
  /* The first line is taken as the heading and dropped. */
  if (fgets(line, sizeof line, in) == NULL) return 1;
  printf("site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec,ground_psa_g,median_psa_g,"
         "sigma_psa_g,ground_sd_in,median_sd_in,sigma_sd_in\n");
  while (fgets(line, sizeof line, in) != NULL) {
    char* comma = strchr(line, ',');
    if (comma == NULL) continue;
    *comma = '\0';
    char* end = comma + 1;
    /* Each strtod leaves end at the character after its number, and end + 1 steps over that comma.
       The three initializers run in order, which this depends on. */
    const double a = strtod(end, &end), v = strtod(end + 1, &end), d = strtod(end + 1, &end);
    spectrum(line, a, v, d, 0.05);
  }
  fclose(in);
  /* Rows still in the buffer are written here, so a failure to write them reaches the exit status. */
  return fflush(stdout) == 0 ? 0 : 1;
}
