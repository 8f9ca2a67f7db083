/*
 * Double-precision x^y function.
 *
 * Copyright (c) 2018, Arm Limited.
 * SPDX-License-Identifier: MIT
 *
 * musl's src/math/pow.c in C++, as portable_pow; see musl_math.h for what
 * changed.
 */

#include <cmath>
#include <cstdint>

#include "core/portable_math.h"
#include "core/third_party/musl/musl_math.h"

/*
Worst-case error: 0.54 ULP (~= ulperr_exp + 1024*Ln2*relerr_log*2^53)
relerr_log: 1.3 * 2^-68 (Relative error of log, 1.5 * 2^-68 without fma)
ulperr_exp: 0.509 ULP (ULP error of exp, 0.511 ULP without fma)
*/

namespace {

using musl::asdouble;
using musl::asuint64;

constexpr uint64_t kInfinityBits = 0x7ff0000000000000; /* asuint64(INFINITY) */
constexpr uint64_t kOneBits = 0x3ff0000000000000;      /* asuint64(1.0) */

/* Top 12 bits of a double (sign and exponent bits).  */
uint32_t top12(double x) { return static_cast<uint32_t>(asuint64(x) >> 52); }

/* Compute y+TAIL = log(x) where the rounded result is y and TAIL has about
   additional 15 bits precision.  IX is the bit representation of x, but
   normalized in the subnormal range using the sign bit for the exponent.  */
double log_inline(uint64_t ix, double* tail) {
  const auto& T = musl::pow_log_data.tab;
  const auto& A = musl::pow_log_data.poly;
  constexpr int N = 1 << musl::kPowLogTableBits;
  constexpr uint64_t OFF = 0x3fe6955500000000;

  /* x = 2^k z; where z is in range [OFF,2*OFF) and exact.
     The range is split into N subintervals.
     The ith subinterval contains z and c is near its center.  */
  uint64_t tmp = ix - OFF;
  int i = static_cast<int>((tmp >> (52 - musl::kPowLogTableBits)) % N);
  int k = static_cast<int>(static_cast<int64_t>(tmp) >> 52); /* arithmetic shift */
  uint64_t iz = ix - (tmp & 0xfffULL << 52);
  double z = asdouble(iz);
  double kd = static_cast<double>(k);

  /* log(x) = k*Ln2 + log(c) + log1p(z/c-1).  */
  double invc = T[i].invc;
  double logc = T[i].logc;
  double logctail = T[i].logctail;

  /* Note: 1/c is j/N or j/N/2 where j is an integer in [N,2N) and
     |z/c - 1| < 1/N, so r = z/c - 1 is exactly representible.  */
  /* Split z such that rhi, rlo and rhi*rhi are exact and |rlo| <= |r|.  */
  double zhi = asdouble((iz + (1ULL << 31)) & (~0ULL << 32));
  double zlo = z - zhi;
  double rhi = zhi * invc - 1.0;
  double rlo = zlo * invc;
  double r = rhi + rlo;

  /* k*Ln2 + log(c) + r.  */
  double t1 = kd * musl::pow_log_data.ln2hi + logc;
  double t2 = t1 + r;
  double lo1 = kd * musl::pow_log_data.ln2lo + logctail;
  double lo2 = t1 - t2 + r;

  /* Evaluation is optimized assuming superscalar pipelined execution.  */
  double ar = A[0] * r; /* A[0] = -0.5.  */
  double ar2 = r * ar;
  double ar3 = r * ar2;
  /* k*Ln2 + log(c) + r + A[0]*r*r.  */
  double arhi = A[0] * rhi;
  double arhi2 = rhi * arhi;
  double hi = t2 + arhi2;
  double lo3 = rlo * (ar + arhi);
  double lo4 = t2 - hi + arhi2;
  /* p = log1p(r) - r - A[0]*r*r.  */
  double p = (ar3 * (A[1] + r * A[2] + ar2 * (A[3] + r * A[4] + ar2 * (A[5] + r * A[6]))));
  double lo = lo1 + lo2 + lo3 + lo4 + p;
  double y = hi + lo;
  *tail = hi - y + lo;
  return y;
}

/* Handle cases that may overflow or underflow when computing the result that
   is scale*(1+TMP) without intermediate rounding.  The bit representation of
   scale is in SBITS, however it has a computed exponent that may have
   overflown into the sign bit so that needs to be adjusted before using it as
   a double.  (int32_t)KI is the k used in the argument reduction and exponent
   adjustment of scale, positive k here means the result may overflow and
   negative k means the result may underflow.  */
double specialcase(double tmp, uint64_t sbits, uint64_t ki) {
  if ((ki & 0x80000000) == 0) {
    /* k > 0, the exponent of scale might have overflowed by <= 460.  */
    sbits -= 1009ULL << 52;
    double scale = asdouble(sbits);
    double y = 0x1p1009 * (scale + scale * tmp);
    return musl::eval_as_double(y);
  }
  /* k < 0, need special care in the subnormal range.  */
  sbits += 1022ULL << 52;
  /* Note: sbits is signed scale.  */
  double scale = asdouble(sbits);
  double y = scale + scale * tmp;
  if (std::fabs(y) < 1.0) {
    /* Round y to the right precision before scaling it into the subnormal
       range to avoid double rounding that can cause 0.5+E/2 ulp error where
       E is the worst-case ulp error outside the subnormal range.  So this
       is only useful if the goal is better than 1 ulp worst-case error.  */
    double one = 1.0;
    if (y < 0.0) one = -1.0;
    double lo = scale - y + scale * tmp;
    double hi = one + y;
    lo = one - hi + y + lo;
    y = musl::eval_as_double(hi + lo) - one;
    /* Fix the sign of 0.  */
    if (y == 0.0) y = asdouble(sbits & 0x8000000000000000);
  }
  y = 0x1p-1022 * y;
  return musl::eval_as_double(y);
}

constexpr uint32_t SIGN_BIAS = 0x800 << musl::kExpTableBits;

/* Computes sign*exp(x+xtail) where |xtail| < 2^-8/N and |xtail| <= |x|.
   The sign_bias argument is SIGN_BIAS or 0 and sets the sign to -1 or 1.  */
double exp_inline(double x, double xtail, uint32_t sign_bias) {
  constexpr int N = 1 << musl::kExpTableBits;
  const musl::ExpData& E = musl::exp_data;
  const double C2 = E.poly[5 - musl::kExpPolyOrder];
  const double C3 = E.poly[6 - musl::kExpPolyOrder];
  const double C4 = E.poly[7 - musl::kExpPolyOrder];
  const double C5 = E.poly[8 - musl::kExpPolyOrder];

  uint32_t abstop = top12(x) & 0x7ff;
  if (abstop - top12(0x1p-54) >= top12(512.0) - top12(0x1p-54)) {
    if (abstop - top12(0x1p-54) >= 0x80000000) {
      /* Avoid spurious underflow for tiny x.  */
      /* Note: 0 is common input.  */
      double one = 1.0 + x;
      return sign_bias != 0 ? -one : one;
    }
    if (abstop >= top12(1024.0)) {
      /* Note: inf and nan are already handled.  */
      if ((asuint64(x) >> 63) != 0) return musl::math_uflow(sign_bias);
      return musl::math_oflow(sign_bias);
    }
    /* Large x is special cased below.  */
    abstop = 0;
  }

  /* exp(x) = 2^(k/N) * exp(r), with exp(r) in [2^(-1/2N),2^(1/2N)].  */
  /* x = ln2/N*k + r, with int k and r in [-ln2/2N, ln2/2N].  */
  double z = E.invln2N * x;
  /* z - kd is in [-1, 1] in non-nearest rounding modes.  */
  double kd = musl::eval_as_double(z + E.shift);
  uint64_t ki = asuint64(kd);
  kd -= E.shift;
  double r = x + kd * E.negln2hiN + kd * E.negln2loN;
  /* The code assumes 2^-200 < |xtail| < 2^-8/N.  */
  r += xtail;
  /* 2^(k/N) ~= scale * (1 + tail).  */
  uint64_t idx = 2 * (ki % N);
  uint64_t top = (ki + sign_bias) << (52 - musl::kExpTableBits);
  double tail = asdouble(E.tab[idx]);
  /* This is only a valid scale when -1023*N < k < 1024*N.  */
  uint64_t sbits = E.tab[idx + 1] + top;
  /* exp(x) = 2^(k/N) * exp(r) ~= scale + scale * (tail + exp(r) - 1).  */
  /* Evaluation is optimized assuming superscalar pipelined execution.  */
  double r2 = r * r;
  /* Without fma the worst case error is 0.25/N ulp larger.  */
  /* Worst case error is less than 0.5+1.11/N+(abs poly error * 2^53) ulp.  */
  double tmp = tail + r + r2 * (C2 + r * C3) + r2 * r2 * (C4 + r * C5);
  if (abstop == 0) return specialcase(tmp, sbits, ki);
  double scale = asdouble(sbits);
  /* Note: tmp == 0 or |tmp| > 2^-200 and scale > 2^-739, so there
     is no spurious underflow here even without fma.  */
  return musl::eval_as_double(scale + scale * tmp);
}

/* Returns 0 if not int, 1 if odd int, 2 if even int.  The argument is
   the bit representation of a non-zero finite floating-point value.  */
int checkint(uint64_t iy) {
  int e = static_cast<int>(iy >> 52 & 0x7ff);
  if (e < 0x3ff) return 0;
  if (e > 0x3ff + 52) return 2;
  if ((iy & ((1ULL << (0x3ff + 52 - e)) - 1)) != 0) return 0;
  if ((iy & (1ULL << (0x3ff + 52 - e))) != 0) return 1;
  return 2;
}

/* Returns 1 if input is the bit representation of 0, infinity or nan.  */
bool zeroinfnan(uint64_t i) { return 2 * i - 1 >= 2 * kInfinityBits - 1; }

/* pow when y is 0, inf or nan.  */
double pow_special_y(uint64_t ix, uint64_t iy, double x, double y) {
  if (2 * iy == 0) return 1.0;
  if (ix == kOneBits) return 1.0;
  if (2 * ix > 2 * kInfinityBits || 2 * iy > 2 * kInfinityBits) return x + y;
  if (2 * ix == 2 * kOneBits) return 1.0;
  if ((2 * ix < 2 * kOneBits) == ((iy >> 63) == 0)) return 0.0; /* |x|<1 && y==inf or |x|>1 && y==-inf.  */
  return y * y;
}

/* pow when x is 0, inf or nan and y is not.  */
double pow_special_x(uint64_t ix, uint64_t iy, double x) {
  double x2 = x * x;
  if ((ix >> 63) != 0 && checkint(iy) == 1) x2 = -x2;
  /* Without the barrier some versions of clang hoist the 1/x2 and
     thus division by zero exception can be signaled spuriously.  */
  return (iy >> 63) != 0 ? musl::fp_barrier(1 / x2) : x2;
}

}  // namespace

double quor::portable_pow(double x, double y) {
  uint32_t sign_bias = 0;
  uint64_t ix = asuint64(x);
  uint64_t iy = asuint64(y);
  uint32_t topx = top12(x);
  uint32_t topy = top12(y);
  if (topx - 0x001 >= 0x7ff - 0x001 || (topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
    /* Note: if |y| > 1075 * ln2 * 2^53 ~= 0x1.749p62 then pow(x,y) = inf/0
       and if |y| < 2^-54 / 1075 ~= 0x1.e7b6p-65 then pow(x,y) = +-1.  */
    /* Special cases: (x < 0x1p-126 or inf or nan) or
       (|y| < 0x1p-65 or |y| >= 0x1p63 or nan).  */
    if (zeroinfnan(iy)) return pow_special_y(ix, iy, x, y);
    if (zeroinfnan(ix)) return pow_special_x(ix, iy, x);
    /* Here x and y are non-zero finite.  */
    if ((ix >> 63) != 0) {
      /* Finite x < 0.  */
      int yint = checkint(iy);
      if (yint == 0) return musl::math_invalid(x);
      if (yint == 1) sign_bias = SIGN_BIAS;
      ix &= 0x7fffffffffffffff;
      topx &= 0x7ff;
    }
    if ((topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
      /* Note: sign_bias == 0 here because y is not odd.  */
      if (ix == kOneBits) return 1.0;
      // The unsigned difference above wraps for exponents below 0x3be.
      // cppcheck-suppress knownConditionTrueFalse
      if ((topy & 0x7ff) < 0x3be) {
        /* |y| < 2^-65, x^y ~= 1 + y*log(x).  */
        return ix > kOneBits ? 1.0 + y : 1.0 - y;
      }
      return (ix > kOneBits) == (topy < 0x800) ? musl::math_oflow(0) : musl::math_uflow(0);
    }
    if (topx == 0) {
      /* Normalize subnormal x so exponent becomes negative.  */
      ix = asuint64(x * 0x1p52);
      ix &= 0x7fffffffffffffff;
      ix -= 52ULL << 52;
    }
  }

  double lo = 0;
  double hi = log_inline(ix, &lo);
  double yhi = asdouble(iy & (~0ULL << 27));
  double ylo = y - yhi;
  double lhi = asdouble(asuint64(hi) & (~0ULL << 27));
  double llo = hi - lhi + lo;
  double ehi = yhi * lhi;
  double elo = ylo * lhi + y * llo; /* |elo| < |ehi| * 2^-25.  */
  return exp_inline(ehi, elo, sign_bias);
}
