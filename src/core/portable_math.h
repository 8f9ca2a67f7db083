// The natural logarithm and the power function, the same to the last bit
// on every compiler, CPU and platform. A C library picks among variants of
// log and pow by the CPU it runs on (with fused multiply-add or without),
// and the variants round differently now and then; these are compiled
// from this tree with the project's flags, so a result never depends on
// the machine. They are musl's log and pow (src/core/third_party/musl),
// which are also the C library's generic variants on glibc and the ones
// the WebAssembly build links, so all three agree bit for bit.
//
// Every std::log and std::pow in the core's arithmetic goes through these.
#ifndef QUOR_CORE_PORTABLE_MATH_H_
#define QUOR_CORE_PORTABLE_MATH_H_

namespace quor {

// log(x) within 0.52 ulp; log(1) = +0, log(+-0) = -inf, log(+inf) = +inf,
// log of a negative number or of a NaN is NaN.
double portable_log(double x);

// x to the power y within 0.54 ulp, with the C standard's special cases:
// pow(x, +-0) = 1 and pow(1, y) = 1 for every x and y, NaN among them;
// a negative x with a y that is not an integer gives NaN; zero and
// infinite bases and exponents as in C's Annex F. Results too large or
// too small are +-inf and +-0.
double portable_pow(double x, double y);

}  // namespace quor

#endif
