/*
 * The parts of sin and cos that musl keeps in src/math/__sin.c, __cos.c,
 * __rem_pio2.c and __rem_pio2_large.c, in C++; log10, atan and atan2
 * (log10.cpp, atan.cpp, atan2.cpp), which come to musl from the same
 * code, use its high_word and the changes below too.
 *
 * Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
 *
 * Developed at SunPro, a Sun Microsystems, Inc. business.
 * Permission to use, copy, modify, and distribute this
 * software is freely granted, provided that this notice
 * is preserved.
 *
 * Changes from musl: type punning through std::memcpy instead of unions
 * and GET_HIGH_WORD; the reduction of huge arguments for double alone
 * (musl's prec 1); no exception flags raised on purpose (atan's
 * 0x1p-120 added to pi/2 for a huge x, which only raised inexact, is
 * left out); log10's errors through musl_math.h's helpers.
 */
#ifndef QUOR_CORE_THIRD_PARTY_MUSL_TRIG_H_
#define QUOR_CORE_THIRD_PARTY_MUSL_TRIG_H_

#include <cstdint>

#include "core/third_party/musl/musl_math.h"

namespace musl {

// The high 32 bits of a double, sign included.
inline uint32_t high_word(double x) { return static_cast<uint32_t>(asuint64(x) >> 32); }

// sin(x + y) for |x| <= pi/4, y the tail of x (|y| < ulp(x)/2); iy = 0
// says that y is 0.
double kernel_sin(double x, double y, int iy);

// cos(x + y) for |x| <= pi/4, y the tail of x.
double kernel_cos(double x, double y);

// x - n pi/2 as y[0] + y[1], |y[0] + y[1]| <= pi/4 or so, returning n (its
// low bits are what sin and cos need). The caller handles |x| <= pi/4.
int rem_pio2(double x, double* y);

// The reduction of a huge |x| = sum of x[i] 2^(e0 - 24 i), i < nx, each
// x[i] an integer below 2^24: x mod pi/2 as y[0] + y[1], and the low three
// bits of the quotient.
int rem_pio2_large(const double* x, double* y, int e0, int nx);

}  // namespace musl

#endif
