/*
 * The parts of musl's internal libm.h, log_data.h, pow_data.h and
 * exp_data.h that log, pow and exp use, in C++.
 *
 * Copyright (c) 2018, Arm Limited.
 * SPDX-License-Identifier: MIT
 *
 * Changes from musl: type punning through std::memcpy instead of unions;
 * only the tables of log, pow and exp, and only the branches taken without a
 * fused multiply-add; the error helpers return their values without
 * setting errno or raising exception flags.
 */
#ifndef QUOR_CORE_THIRD_PARTY_MUSL_MUSL_MATH_H_
#define QUOR_CORE_THIRD_PARTY_MUSL_MUSL_MATH_H_

#include <cfloat>
#include <cstdint>
#include <cstring>

// The algorithms round each operation to double; an x87 build, which
// keeps intermediates in long double, would give other last bits.
static_assert(FLT_EVAL_METHOD == 0, "the portable math needs double arithmetic rounded at every step");

namespace musl {

inline uint64_t asuint64(double f) {
  uint64_t i = 0;
  std::memcpy(&i, &f, sizeof i);
  return i;
}

inline double asdouble(uint64_t i) {
  double f = 0;
  std::memcpy(&f, &i, sizeof f);
  return f;
}

// Returns its input, but keeps the compiler from moving or folding the
// arithmetic around it.
inline double fp_barrier(double x) {
  volatile double y = x;
  return y;
}

inline double eval_as_double(double x) { return x; }

inline double math_xflow(uint32_t sign, double y) { return fp_barrier(sign != 0 ? -y : y) * y; }
inline double math_uflow(uint32_t sign) { return math_xflow(sign, 0x1p-767); }
inline double math_oflow(uint32_t sign) { return math_xflow(sign, 0x1p769); }
inline double math_divzero(uint32_t sign) { return fp_barrier(sign != 0 ? -1.0 : 1.0) / 0.0; }
// NaN: 0/0's default NaN for a number, the same NaN quieted for a NaN.
// cppcheck-suppress duplicateExpression ; dividing a value by itself is the point
inline double math_invalid(double x) { return (x - x) / (x - x); }

constexpr int kLogTableBits = 7;
constexpr int kLogPolyOrder = 6;
constexpr int kLogPoly1Order = 12;

struct LogData {
  double ln2hi;
  double ln2lo;
  double poly[kLogPolyOrder - 1];
  double poly1[kLogPoly1Order - 1];
  struct {
    double invc, logc;
  } tab[1 << kLogTableBits];
  struct {
    double chi, clo;
  } tab2[1 << kLogTableBits];
};
extern const LogData log_data;

constexpr int kPowLogTableBits = 7;
constexpr int kPowLogPolyOrder = 8;

struct PowLogData {
  double ln2hi;
  double ln2lo;
  double poly[kPowLogPolyOrder - 1];
  struct {
    double invc, pad, logc, logctail;
  } tab[1 << kPowLogTableBits];
};
extern const PowLogData pow_log_data;

constexpr int kExpTableBits = 7;
constexpr int kExpPolyOrder = 5;

struct ExpData {
  double invln2N;
  double shift;
  double negln2hiN;
  double negln2loN;
  double poly[4];
  uint64_t tab[2 * (1 << kExpTableBits)];
};
extern const ExpData exp_data;

}  // namespace musl

#endif
