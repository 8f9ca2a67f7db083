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
//
// exp, sin and cos are musl's too, for the same reason: the C library's
// variants differ in the last bit by CPU. musl's exp is the C library's
// generic exp on glibc (the same code and tables as pow's exp); its sin
// and cos are FreeBSD's, within 1 ulp, where glibc's are nearly correctly
// rounded, so the two may differ by one ulp now and then. The core uses
// these in place of std::exp, std::sin and std::cos.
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

// e^x within 0.52 ulp; exp(-inf) = +0, exp(+inf) = +inf, exp(NaN) is NaN;
// results too large or too small are +inf and +0 (subnormals rounded
// once).
double portable_exp(double x);

// sin(x) and cos(x) within 1 ulp, for every finite x (huge ones reduced
// with 2/pi to 1584 bits); sin(+-0) = +-0; an infinite x or a NaN gives
// NaN.
double portable_sin(double x);
double portable_cos(double x);

}  // namespace quor

#endif
