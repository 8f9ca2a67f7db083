"""The ground's histories and their baseline correction against numpy.

  ground_peaks_check.py RECORD_PROBE

Random records of a few thousand steps, some with an offset in the
acceleration that makes them drift, through tests/record_probe.cpp's
"ground" mode, against the same steps done by numpy: the velocity by the
trapezoid rule, the displacement by the cubic of each step, and the fit by
numpy.linalg.lstsq (an SVD) on columns s^2 L_j(2 s - 1), L_j Legendre's
polynomials, s the time over the duration, a basis of its own. The
corrected acceleration, velocity and displacement agree to 1e-9 of each
history's peak, and without a correction the histories are numpy's to
1e-12.

Prints "skipped: ..." and succeeds when numpy is missing.
"""
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from numpy.polynomial import legendre
except ImportError as missing:
    print("skipped: %s (Debian: python3-numpy)" % missing)
    sys.exit(0)

PROBE = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def probe(*arguments):
    result = subprocess.run([PROBE] + [str(a) for a in arguments], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("record_probe %s failed: %s" % (" ".join(map(str, arguments)), result.stderr))
    return np.array([[float(v) for v in line.split()] for line in result.stdout.splitlines()])


def write_record(folder, name, acceleration):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        for i in range(0, len(acceleration), 5):
            out.write(" ".join(repr(float(a)) for a in acceleration[i:i + 5]) + "\n")
    return path


def integrate(a, step):
    v = np.concatenate([[0.0], np.cumsum((a[:-1] + a[1:]) * (step / 2))])
    d = np.concatenate([[0.0], np.cumsum(v[:-1] * step + (2 * a[:-1] + a[1:]) * (step * step / 6))])
    return v, d


def fitted_second_derivative(d, step, order):
    """p''(t) of the least-squares p = sum c_j s^2 L_j(2s - 1), j < order - 1."""
    n = len(d)
    s = np.arange(n) / (n - 1)
    x = 2 * s - 1
    columns = legendre.legvander(x, order - 2) * (s * s)[:, None]
    c, *_ = np.linalg.lstsq(columns, d, rcond=None)
    # (s^2 L(2s - 1))'' = 2 L + 8 s L' + 4 s^2 L'', derivatives in x.
    value = legendre.legval(x, c)
    first = legendre.legval(x, legendre.legder(c, 1))
    second = legendre.legval(x, legendre.legder(c, 2))
    duration = (n - 1) * step
    return (2 * value + 8 * s * first + 4 * s * s * second) / (duration * duration)


def records(rng):
    """Filtered noise with a pulse, the same with an offset, and a chirp with a linear drift."""
    filtered = np.zeros(4000)
    for i in range(1, len(filtered)):
        filtered[i] = 0.95 * filtered[i - 1] + rng.normal(scale=0.01)
    filtered[1500:1540] += 0.3 * np.sin(np.linspace(0, 2 * np.pi, 40))
    t = np.arange(3000) * 0.01
    chirp = np.exp(-((t - 10) / 5) ** 2) * np.sin(2 * np.pi * (0.5 + 0.05 * t) * t) * rng.uniform(0.8, 1.2, len(t))
    return [("filtered", filtered, 0.005), ("offset", filtered + 0.002, 0.005),
            ("chirp", chirp + 1e-4 * t - 0.001, 0.01)]


def compare(where, ours, reference, tolerance):
    for k, name in enumerate(["acceleration", "velocity", "displacement"]):
        peak = np.max(np.abs(reference[k]))
        error = np.max(np.abs(ours[:, k] - reference[k])) / peak
        check(error <= tolerance, "%s: %s differs from numpy's by %.3g of its peak" % (where, name, error))


def main():
    rng = np.random.default_rng(20261219)
    with tempfile.TemporaryDirectory() as folder:
        for name, a, step in records(rng):
            path = write_record(folder, name + ".txt", a)
            v, d = integrate(a, step)
            compare(name + ", none", probe("ground", path, repr(step), "none"), (a, v, d), 1e-12)
            for order in [2, 3, 6, 10]:
                corrected = a - fitted_second_derivative(d, step, order)
                cv, cd = integrate(corrected, step)
                compare("%s, poly:%d" % (name, order), probe("ground", path, repr(step), "poly:%d" % order),
                        (corrected, cv, cd), 1e-9)
    for failure in failures[:20]:
        print("FAILED: " + failure)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("ground histories and baseline corrections agree with numpy")
    return 0


if __name__ == "__main__":
    sys.exit(main())
