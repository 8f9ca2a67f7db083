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
//
// The plot takes its logarithms, angles and roundings from here as well:
// a figure is then the same on every platform, and the programs that draw
// need nothing of the C library's libm (a run that loads it pays for its
// pages and relocations even when it calls nothing in it). log10, atan
// and atan2 are musl's, which are FreeBSD's.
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

// log10(x) within 1 ulp, and exactly n at the double nearest 10^n for
// every n from -307 to 308 (the plot's axes find whole decades with floor
// and ceil of it). log10(1) = +0, log10(+-0) = -inf, log10(+inf) = +inf,
// a negative x or a NaN gives NaN.
double portable_log10(double x);

// atan(x) within 1 ulp, in [-pi/2, pi/2]; atan(+-0) = +-0, atan(+-inf) =
// +-pi/2 rounded, a NaN gives NaN.
double portable_atan(double x);

// The angle of the point (x, y) from the positive x axis, in [-pi, pi],
// within 2 ulp; the signs of zeros and infinities as in C's Annex F
// (atan2(+-0, -0) = +-pi, atan2(+-0, +0) = +-0, atan2(+-inf, +-inf) =
// +-pi/4 or +-3pi/4), a NaN gives NaN.
double portable_atan2(double y, double x);

// x rounded to the nearest whole number, halves away from zero, as
// std::round: exact for every double (0.49999999999999994 gives 0, not
// the 1 that floor(x + 0.5) gives); +-0, +-inf and NaN are returned as
// they are, -0.3 gives -0. Built from trunc, which the compiler inlines.
double portable_round(double x);

}  // namespace quor

#endif
