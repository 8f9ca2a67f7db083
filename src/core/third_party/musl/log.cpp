/*
 * Double-precision log(x) function.
 *
 * Copyright (c) 2018, Arm Limited.
 * SPDX-License-Identifier: MIT
 *
 * musl's src/math/log.c in C++, as portable_log; see musl_math.h for what
 * changed.
 */

#include <cstdint>
#include <limits>

#include "core/portable_math.h"
#include "core/third_party/musl/musl_math.h"

namespace {

using musl::asdouble;
using musl::asuint64;

const auto& T = musl::log_data.tab;
const auto& T2 = musl::log_data.tab2;
const auto& B = musl::log_data.poly1;
const auto& A = musl::log_data.poly;
const double& Ln2hi = musl::log_data.ln2hi;
const double& Ln2lo = musl::log_data.ln2lo;
constexpr int N = 1 << musl::kLogTableBits;
constexpr uint64_t OFF = 0x3fe6000000000000;

/* Top 16 bits of a double.  */
uint32_t top16(double x) { return static_cast<uint32_t>(asuint64(x) >> 48); }

/* Inputs within 1/16 of 1.0, where log(x) is small.  */
double log_near_one(double x) {
  double r = x - 1.0;
  double r2 = r * r;
  double r3 = r * r2;
  double y = r3 * (B[1] + r * B[2] + r2 * B[3] +
                   r3 * (B[4] + r * B[5] + r2 * B[6] + r3 * (B[7] + r * B[8] + r2 * B[9] + r3 * B[10])));
  /* Worst-case error is around 0.507 ULP.  */
  double w = r * 0x1p27;
  double rhi = r + w - w;
  double rlo = r - rhi;
  w = rhi * rhi * B[0]; /* B[0] == -0.5.  */
  double hi = r + w;
  double lo = r - hi + w;
  lo += B[0] * rlo * (rhi + r);
  y += lo;
  y += hi;
  return musl::eval_as_double(y);
}

}  // namespace

double quor::portable_log(double x) {
  uint64_t ix = asuint64(x);
  uint32_t top = top16(x);
  constexpr uint64_t LO = 0x3fee000000000000; /* asuint64(1.0 - 0x1p-4) */
  constexpr uint64_t HI = 0x3ff1090000000000; /* asuint64(1.0 + 0x1.09p-4) */
  if (ix - LO < HI - LO) {
    /* Handle close to 1.0 inputs separately.  */
    /* Fix sign of zero with downward rounding when x==1.  */
    if (ix == asuint64(1.0)) return 0;
    return log_near_one(x);
  }
  if (top - 0x0010 >= 0x7ff0 - 0x0010) {
    /* x < 0x1p-1022 or inf or nan.  */
    if (ix * 2 == 0) return musl::math_divzero(1);
    if (ix == asuint64(std::numeric_limits<double>::infinity())) /* log(inf) == inf.  */
      return x;
    if ((top & 0x8000) != 0 || (top & 0x7ff0) == 0x7ff0) return musl::math_invalid(x);
    /* x is subnormal, normalize it.  */
    ix = asuint64(x * 0x1p52);
    ix -= 52ULL << 52;
  }

  /* x = 2^k z; where z is in range [OFF,2*OFF) and exact.
     The range is split into N subintervals.
     The ith subinterval contains z and c is near its center.  */
  uint64_t tmp = ix - OFF;
  int i = static_cast<int>((tmp >> (52 - musl::kLogTableBits)) % N);
  int k = static_cast<int>(static_cast<int64_t>(tmp) >> 52); /* arithmetic shift */
  uint64_t iz = ix - (tmp & 0xfffULL << 52);
  double invc = T[i].invc;
  double logc = T[i].logc;
  double z = asdouble(iz);

  /* log(x) = log1p(z/c-1) + log(c) + k*Ln2.  */
  /* r ~= z/c - 1, |r| < 1/(2*N).  */
  /* rounding error: 0x1p-55/N + 0x1p-66.  */
  double r = (z - T2[i].chi - T2[i].clo) * invc;
  double kd = static_cast<double>(k);

  /* hi + lo = r + log(c) + k*Ln2.  */
  double w = kd * Ln2hi + logc;
  double hi = w + r;
  double lo = w - hi + r + kd * Ln2lo;

  /* log(x) = lo + (log1p(r) - r) + hi.  */
  double r2 = r * r; /* rounding error: 0x1p-54/N^2.  */
  /* Worst case error if |y| > 0x1p-5:
     0.5 + 4.13/N + abs-poly-error*2^57 ULP (+ 0.002 ULP without fma)
     Worst case error if |y| > 0x1p-4:
     0.5 + 2.06/N + abs-poly-error*2^56 ULP (+ 0.001 ULP without fma).  */
  double y = lo + r2 * A[0] + r * r2 * (A[1] + r * A[2] + r2 * (A[3] + r * A[4])) + hi;
  return musl::eval_as_double(y);
}
