/* origin: FreeBSD /usr/src/lib/msun/src/e_rem_pio2.c */
/*
 * ====================================================
 * Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
 *
 * Developed at SunSoft, a Sun Microsystems, Inc. business.
 * Permission to use, copy, modify, and distribute this
 * software is freely granted, provided that this notice
 * is preserved.
 * ====================================================
 *
 * Optimized by Bruce D. Evans.
 *
 * musl's src/math/__rem_pio2.c in C++; see trig.h for what changed.
 */
/* __rem_pio2(x,y)
 *
 * return the remainder of x rem pi/2 in y[0]+y[1]
 * use __rem_pio2_large() for large x
 */

#include <cfloat>
#include <cstdint>

#include "core/third_party/musl/trig.h"

namespace {

using musl::asdouble;
using musl::asuint64;

/*
 * invpio2:  53 bits of 2/pi
 * pio2_1:   first  33 bit of pi/2
 * pio2_1t:  pi/2 - pio2_1
 * pio2_2:   second 33 bit of pi/2
 * pio2_2t:  pi/2 - (pio2_1+pio2_2)
 * pio2_3:   third  33 bit of pi/2
 * pio2_3t:  pi/2 - (pio2_1+pio2_2+pio2_3)
 */
constexpr double toint = 1.5 / DBL_EPSILON;
constexpr double pio4 = 0x1.921fb54442d18p-1;
constexpr double invpio2 = 6.36619772367581382433e-01; /* 0x3FE45F30, 0x6DC9C883 */
constexpr double pio2_1 = 1.57079632673412561417e+00;  /* 0x3FF921FB, 0x54400000 */
constexpr double pio2_1t = 6.07710050650619224932e-11; /* 0x3DD0B461, 0x1A626331 */
constexpr double pio2_2 = 6.07710050630396597660e-11;  /* 0x3DD0B461, 0x1A600000 */
constexpr double pio2_2t = 2.02226624879595063154e-21; /* 0x3BA3198A, 0x2E037073 */
constexpr double pio2_3 = 2.02226624871116645580e-21;  /* 0x3BA3198A, 0x2E000000 */
constexpr double pio2_3t = 8.47842766036889956997e-32; /* 0x397B839A, 0x252049C1 */

/* x - n pi/2 for |x| ~<= 5pi/4 after the first, one-term subtraction of
   n pio2_1, good to 85 bits: n is 1, 2, -1 or -2.  */
int small_multiple(double x, int n, double* y) {
  double z = x - n * pio2_1;
  y[0] = z - n * pio2_1t;
  y[1] = (z - y[0]) - n * pio2_1t;
  return n;
}

/* |x| ~< 2^20*(pi/2), medium size: x - rint(x/(pi/2)) pi/2 in up to three
   rounds of 33 bits of pi/2 each.  */
int medium(double x, uint32_t ix, double* y) {
  /* rint(x/(pi/2)) */
  double fn = x * invpio2 + toint - toint;
  int n = static_cast<int32_t>(fn);
  double r = x - fn * pio2_1;
  double w = fn * pio2_1t; /* 1st round, good to 85 bits */
  /* Matters with directed rounding. */
  if (r - w < -pio4) {
    n--;
    fn--;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  } else if (r - w > pio4) {
    n++;
    fn++;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  }
  y[0] = r - w;
  int ey = static_cast<int>(asuint64(y[0]) >> 52 & 0x7ff);
  int ex = static_cast<int>(ix >> 20);
  if (ex - ey > 16) { /* 2nd round, good to 118 bits */
    double t = r;
    w = fn * pio2_2;
    r = t - w;
    w = fn * pio2_2t - ((t - r) - w);
    y[0] = r - w;
    ey = static_cast<int>(asuint64(y[0]) >> 52 & 0x7ff);
    if (ex - ey > 49) { /* 3rd round, good to 151 bits, covers all cases */
      t = r;
      w = fn * pio2_3;
      r = t - w;
      w = fn * pio2_3t - ((t - r) - w);
      y[0] = r - w;
    }
  }
  y[1] = (r - y[0]) - w;
  return n;
}

/* All other (large) arguments: |x| split into three 24-bit integers for
   rem_pio2_large.  */
int large(double x, uint32_t ix, double* y) {
  const bool negative = (asuint64(x) >> 63) != 0;
  /* set z = scalbn(|x|,-ilogb(x)+23) */
  uint64_t bits = asuint64(x);
  bits &= ~0ULL >> 12;
  bits |= static_cast<uint64_t>(0x3ff + 23) << 52;
  double z = asdouble(bits);
  double tx[3];
  double ty[2];
  int i = 0;
  for (; i < 2; i++) {
    tx[i] = static_cast<double>(static_cast<int32_t>(z));
    z = (z - tx[i]) * 0x1p24;
  }
  tx[i] = z;
  /* skip zero terms, first term is non-zero */
  while (tx[i] == 0.0) i--;
  int n = musl::rem_pio2_large(tx, ty, static_cast<int>(ix >> 20) - (0x3ff + 23), i + 1);
  if (negative) {
    y[0] = -ty[0];
    y[1] = -ty[1];
    return -n;
  }
  y[0] = ty[0];
  y[1] = ty[1];
  return n;
}

}  // namespace

/* caller must handle the case when reduction is not needed: |x| ~<= pi/4 */
int musl::rem_pio2(double x, double* y) {
  const bool negative = (asuint64(x) >> 63) != 0;
  const uint32_t ix = high_word(x) & 0x7fffffff;
  const int sign = negative ? -1 : 1;
  if (ix <= 0x400f6a7a) {           /* |x| ~<= 5pi/4 */
    if ((ix & 0xfffff) == 0x921fb)  /* |x| ~= pi/2 or 2pi/2 */
      return medium(x, ix, y);      /* cancellation -- use medium case */
    if (ix <= 0x4002d97c)           /* |x| ~<= 3pi/4 */
      return small_multiple(x, sign, y);
    return small_multiple(x, 2 * sign, y);
  }
  if (ix <= 0x401c463b) {  /* |x| ~<= 9pi/4 */
    if (ix <= 0x4015fdbc) {  /* |x| ~<= 7pi/4 */
      if (ix == 0x4012d97c)  /* |x| ~= 3pi/2 */
        return medium(x, ix, y);
      return small_multiple(x, 3 * sign, y);
    }
    if (ix == 0x401921fb) /* |x| ~= 4pi/2 */
      return medium(x, ix, y);
    return small_multiple(x, 4 * sign, y);
  }
  if (ix < 0x413921fb) /* |x| ~< 2^20*(pi/2), medium size */
    return medium(x, ix, y);
  if (ix >= 0x7ff00000) { /* x is inf or NaN */
    y[0] = y[1] = x - x;
    return 0;
  }
  return large(x, ix, y);
}
