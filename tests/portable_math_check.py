"""portable_exp, portable_sin, portable_cos, portable_log10, portable_atan and
portable_atan2 against mpmath's exact values.

  portable_math_check.py RECORD_PROBE

For seeded arguments of every size (and the hard cases of argument
reduction), each result's error is measured in ulps of the exact value,
which mpmath computes with enough bits to be exact for the comparison:
exp must stay within 0.52 ulp (musl's bound, 0.509 plus the subnormal
range's rounding), sin and cos within 1 ulp (FreeBSD's), log10 and atan
within 1 ulp and atan2 within 2 ulp (the bounds core/portable_math.h
gives). Prints the largest errors and how many results were the correctly
rounded double.

Prints "skipped: ..." and succeeds when mpmath is missing.
"""
import math
import random
import struct
import subprocess
import sys

try:
    import mpmath
except ImportError as missing:
    print("skipped: %s (Debian: python3-mpmath)" % missing)
    sys.exit(0)

PROBE = sys.argv[1]
BOUNDS = {"exp": 0.52, "sin": 1.0, "cos": 1.0, "log10": 1.0, "atan": 1.0, "atan2": 2.0}
SMALLEST = 2.0 ** -1074


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def arguments(rng):
    calls = []
    for _ in range(4000):
        calls.append(("exp", rng.uniform(-745.2, 709.8)))
        calls.append(("exp", rng.uniform(-20, 20)))
        calls.append(("exp", rng.uniform(-745.2, -708)))  # subnormal results
        calls.append(("exp", math.ldexp(rng.uniform(-1, 1), -rng.randint(1, 60))))
    for x in [0.0, 1.0, -1.0, 709.782712893384, -708.3964185322641, -745.1332191019411, 2.0 ** -54]:
        calls.append(("exp", x))
    hard = [1.5707963267948966, 3.141592653589793, 4.71238898038469, 6.283185307179586,
            6381956970095103 * 2.0 ** 797,  # the double nearest a multiple of pi/2
            1e22, 1e300, 2.0 ** 1023, 0.7853981633974483, 2.0 ** -27]
    for _ in range(2500):
        for name in ("sin", "cos"):
            calls.append((name, rng.uniform(-0.8, 0.8)))
            calls.append((name, rng.uniform(-7.1, 7.1)))
            calls.append((name, rng.uniform(-2000, 2000)))
            calls.append((name, math.ldexp(rng.uniform(0.5, 1), rng.randint(21, 1023)) * rng.choice((1, -1))))
            calls.append((name, rng.randint(-1000000, 1000000) * 1.5707963267948966 + rng.uniform(-1e-9, 1e-9)))
    for x in hard:
        calls.append(("sin", x))
        calls.append(("cos", x))
    for _ in range(4000):
        calls.append(("log10", math.ldexp(rng.uniform(0.5, 1), rng.randint(-1074, 1024))))
        calls.append(("log10", rng.uniform(0.5, 2)))
        calls.append(("log10", 1 + rng.uniform(-1, 1) * 2.0 ** -rng.randint(1, 52)))
        calls.append(("atan", rng.uniform(-3, 3)))
        calls.append(("atan", math.ldexp(rng.uniform(-1, 1), rng.randint(-40, 70))))
        sign = rng.choice((1, -1))
        calls.append(("atan2", math.ldexp(rng.uniform(-1, 1), rng.randint(-30, 30)),
                      sign * math.ldexp(rng.uniform(0, 1), rng.randint(-30, 30))))
        calls.append(("atan2", rng.uniform(0, 900), sign * rng.uniform(0, 900)))  # the plot's angles
    for x in [SMALLEST, 2.2250738585072014e-308, 1.7976931348623157e308, 0.7071067811865476, 1.4142135623730951,
              3.0, 7.0, 6.283185307179586]:
        calls.append(("log10", x))
    for x in [0.4375, 0.6875, 1.1875, 2.4375, 2.0 ** 66, 2.0 ** -27, 1.0, -1.0]:
        calls.append(("atan", x))
    return calls


def ours(calls):
    text = "".join(" ".join([call[0]] + ["%016x" % bits(x) for x in call[1:]]) + "\n" for call in calls)
    out = subprocess.run([PROBE, "math"], input=text, capture_output=True, text=True, check=True).stdout
    return [from_bits(int(line, 16)) for line in out.split()]


def exact(name, *args):
    # Enough bits for x's own size (the reduction by pi/2 of a huge x) and
    # 120 to spare; atan2's quotient as mpmath's own atan2 takes it.
    with mpmath.workprec(max(0, max(math.frexp(x)[1] for x in args)) + 200):
        function = {"exp": mpmath.exp, "sin": mpmath.sin, "cos": mpmath.cos, "log10": mpmath.log10,
                    "atan": mpmath.atan, "atan2": mpmath.atan2}[name]
        return function(*[mpmath.mpf(x) for x in args])


def ulp_of(value):
    if value == 0:
        return SMALLEST
    exponent = int(mpmath.floor(mpmath.log(abs(value), 2)))
    return max(2.0 ** (exponent - 52), SMALLEST)


def main():
    rng = random.Random(20261219)
    calls = arguments(rng)
    results = ours(calls)
    worst = {name: (0.0, None) for name in BOUNDS}
    rounded = {name: [0, 0] for name in BOUNDS}
    failures = []
    for call, y in zip(calls, results):
        name, x = call[0], call[1:]
        value = exact(name, *x)
        if abs(value) > 1.7976931348623157e308:
            ok = math.isinf(y)
            error = 0.0 if ok else math.inf
        else:
            with mpmath.workprec(200):
                error = float(abs(mpmath.mpf(y) - value) / ulp_of(value))
        rounded[name][0] += 1
        rounded[name][1] += 1 if error <= 0.5 else 0
        if error > worst[name][0]:
            worst[name] = (error, x)
        if error > BOUNDS[name]:
            failures.append("%s%r = %r is %.3f ulp from %s" % (name, x, y, error, mpmath.nstr(value, 20)))
    for name in BOUNDS:
        error, x = worst[name]
        print("%s: largest error %.3f ulp (at %r), %d of %d correctly rounded" %
              (name, error, x, rounded[name][1], rounded[name][0]))
    for failure in failures[:20]:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
