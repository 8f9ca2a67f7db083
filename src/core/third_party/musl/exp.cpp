/*
 * Double-precision e^x function.
 *
 * Copyright (c) 2018, Arm Limited.
 * SPDX-License-Identifier: MIT
 *
 * musl's src/math/exp.c in C++, as portable_exp; see musl_math.h for what
 * changed.
 */

#include <cstdint>
#include <limits>

#include "core/portable_math.h"
#include "core/third_party/musl/musl_math.h"

namespace {

using musl::asdouble;
using musl::asuint64;

constexpr int N = 1 << musl::kExpTableBits;

/* Top 12 bits of a double (sign and exponent bits).  */
uint32_t top12(double x) { return static_cast<uint32_t>(asuint64(x) >> 52); }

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
  double scale = asdouble(sbits);
  double y = scale + scale * tmp;
  if (y < 1.0) {
    /* Round y to the right precision before scaling it into the subnormal
       range to avoid double rounding that can cause 0.5+E/2 ulp error where
       E is the worst-case ulp error outside the subnormal range.  So this
       is only useful if the goal is better than 1 ulp worst-case error.  */
    double lo = scale - y + scale * tmp;
    double hi = 1.0 + y;
    lo = 1.0 - hi + y + lo;
    y = musl::eval_as_double(hi + lo) - 1.0;
  }
  y = 0x1p-1022 * y;
  return musl::eval_as_double(y);
}

}  // namespace

double quor::portable_exp(double x) {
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
      return 1.0 + x;
    }
    if (abstop >= top12(1024.0)) {
      if (asuint64(x) == 0xfff0000000000000) /* asuint64(-INFINITY) */
        return 0.0;
      if (abstop >= top12(std::numeric_limits<double>::infinity())) /* x is inf or nan */
        return 1.0 + x;
      if ((asuint64(x) >> 63) != 0) return musl::math_uflow(0);
      return musl::math_oflow(0);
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
  /* 2^(k/N) ~= scale * (1 + tail).  */
  uint64_t idx = 2 * (ki % N);
  uint64_t top = ki << (52 - musl::kExpTableBits);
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
