/* The floor for a run of the dialogue: the same questions, answers, periods
 * and file written with bare scanf and printf, and the same attempt to open
 * the terminal for the final key. Built statically by bench/run. */
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

int main(void) {
  int units = 0;
  double a = 0, v = 0, d = 0, z = 0;
  char name[256] = "";
  /* atan2(0.0, -1.0) is pi, so this is a full turn in double precision. */
  const double two_pi = 2 * atan2(0.0, -1.0);
  printf("\n\n quor, ver 1.0,  Aug 3, 2002 \n\n by the quor developers, quor@example.org ");
  printf("\n\n This program calculates an elastic design spectrum. \n Reference: Varnik, Dynamics of Structures \n");
  printf("\n Select units \n 1= English  2= metric \n");
  if (scanf("%d", &units) != 1) return 1;
  printf("\n\n Enter the peak ground acceleration (G) \n");
  if (scanf("%lf", &a) != 1) return 1;
  printf("\n\n Enter the peak ground velocity (in/sec) \n");
  if (scanf("%lf", &v) != 1) return 1;
  printf("\n\n Enter the peak ground displacement (in) \n");
  if (scanf("%lf", &d) != 1) return 1;
  printf("\n\n Enter the damping ratio \n");
  if (scanf("%lf", &z) != 1) return 1;
  if (units == 1) a = a * 386; else d = d / 1000;
  /* The periods where the ground curves meet: a * t / two_pi reaches v at t1, and d * two_pi / t
     has fallen to v at t2. In English units, 1 G, 48 and 36 give about 0.781 and 4.712 sec. */
  const double t1 = (two_pi * v) / a, t2 = (two_pi * d) / v;
  printf("\n\n Cross-over period 1 = %8.3f sec  \n Cross-over period 2 = %8.3f sec\n", t1, t2);
  double ta = 1.0 / 33.0, tb = 0.125, te = 10, tf = 33;
  if (t1 < tb) tb = t1;
  if (t2 > te) te = t2;
  /* Negated as a whole so that a NaN, as 0 / 0 gives, is refused too. Past this line ta <= tb and
     te <= tf hold. */
  if (!(t2 >= t1 && t2 <= tf && t1 >= ta)) return 1;
  printf("\n\n Enter the output filename. \n");
  if (scanf("%255s", name) != 1) return 1;
  FILE* out = fopen(name, "w");
  if (out == NULL) return 1;
  const double x = log(z * 100), am = 2.31 - 0.41 * x, as = 3.38 - 0.67 * x;
  /* Twelve steps double the period, so the loop writes 149 rows between 0.01 and 52. */
  const double r = pow(2.0, 1.0 / 12.0);
  for (double t = 0.01; t <= 52; t = t * r) {
    double g, m, s;
    if (t <= t1) g = (a * t) / two_pi; else if (t <= t2) g = v; else g = (d * two_pi) / t;
    if (t <= ta || t > tf) {
      m = s = g;
    } else if (t <= tb) {
      /* A straight line on log-log axes, from the ground value p0 at ta to the amplified value at
         tb. When tb equals ta no period gets here, so lt is not zero. */
      const double p0 = (a * ta) / two_pi, lt = log(tb / ta);
      m = pow(t / ta, log((((a * tb) / two_pi) * am) / p0) / lt) * p0;
      s = pow(t / ta, log((((a * tb) / two_pi) * as) / p0) / lt) * p0;
    } else if (t <= te) {
      m = (t > t1 && t <= t2 ? v : g) * am;
      s = (t > t1 && t <= t2 ? v : g) * as;
    } else {
      /* The same kind of line, from the amplified value at te to the plain ground value at tf. */
      const double p1 = (d * two_pi) / tf, lt = log(tf / te);
      const double pm = ((am * d) * two_pi) / te, ps = ((as * d) * two_pi) / te;
      m = pow(t / te, log(p1 / pm) / lt) * pm;
      s = pow(t / te, log(p1 / ps) / lt) * ps;
    }
    fprintf(out, " %10.4g  %10.4g  %10.4g  %10.4g\n", t, g, m, s);
  }
  /* Buffered rows may be written only now, so a full disk can first show here. */
  if (fclose(out) != 0) return 1;
  printf("\n Please call the output file into your own graphics program. \n\n The output file has four columns. \n");
  printf("\n period   ground     median    1 sigma \n          velocity   velocity  velocity ");
  printf("\n  (sec)   (in/sec)   (in/sec)   (in/sec) \n\n Press any key to exit. \n");
  /* Opened but not read, so the run does not wait for a key. */
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty < 0) return 255;
  close(tty);
  return 0;
}
