"""The record library against scipy and numpy, through tests/record_probe.cpp.

  record_check.py RECORD_PROBE

1. Displacement histories of random records of a few thousand steps
   against scipy.signal.lsim (first-order hold, the exact response to a
   load linear between its samples) on the same sub-stepped loads: the
   largest difference at most 1e-9 of the largest displacement.
2. The spectrum's Sd, PSV and PSA from those histories; PGA at T = 0.
3. RotD: numpy's rotation of the probe's own histories at the probe's
   angles and numpy.percentile give the same bits as the hull; numpy's
   rotation of lsim's histories at numpy's angles agrees to 1e-9.
4. The elastic-perfectly-plastic oscillator against scipy.integrate's
   solve_ivp (DOP853 at rtol 1e-11, record step by record step, yielding
   and unloading as its events): the peak displacement, taken as the
   library takes it (at the sub-steps' ends and the events), to 1e-9; and
   the constant-ductility points: the ductility within 1 % of the target
   and reproduced by solve_ivp at the yield displacement found.

Prints "skipped: ..." and succeeds when numpy or scipy is missing.
"""
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import scipy.integrate
    import scipy.signal
except ImportError as missing:
    print("skipped: %s (Debian: python3-numpy, python3-scipy)" % missing)
    sys.exit(0)

PROBE = sys.argv[1]
TOLERANCE = 1e-9
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def probe(*arguments):
    result = subprocess.run([PROBE] + [str(a) for a in arguments], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("record_probe %s failed: %s" % (" ".join(map(str, arguments)), result.stderr))
    return result.stdout


def write_record(folder, name, acceleration):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        # Five to a line, as repr, which reads back as the same double.
        for i in range(0, len(acceleration), 5):
            out.write(" ".join(repr(float(a)) for a in acceleration[i:i + 5]) + "\n")
    return path


def substepped(acceleration, n):
    """The loads the kernel sees: the samples, and n - 1 points linear between."""
    a = np.asarray(acceleration)
    j = np.arange(1, n) / n
    inner = a[:-1, None] + (a[1:] - a[:-1])[:, None] * j[None, :]
    loads = np.concatenate([a[:-1, None], inner], axis=1).ravel()
    return np.append(loads, a[-1])


def lsim_history(acceleration, step, period, damping, n):
    """Relative displacement from rest of u'' + 2 z w u' + w^2 u = -ag."""
    w = 2 * np.pi / period
    system = (np.array([[0.0, 1.0], [-w * w, -2 * damping * w]]), np.array([[0.0], [1.0]]),
              np.array([[1.0, 0.0]]), np.array([[0.0]]))
    loads = substepped(acceleration, n)
    times = np.arange(len(loads)) * (step / n)
    _, y, _ = scipy.signal.lsim(system, -loads, times, interp=True)
    return np.asarray(y).ravel()


def probe_history(path, step, period, damping):
    lines = probe("history", path, repr(step), repr(period), repr(damping)).split()
    return int(lines[0]), np.array([float(v) for v in lines[1:]])


def random_records(rng):
    """White noise, filtered noise with a strong pulse, and a decaying chirp."""
    white = rng.uniform(-1, 1, 3000)
    filtered = np.zeros(4000)
    for i in range(1, len(filtered)):
        filtered[i] = 0.95 * filtered[i - 1] + rng.normal()
    filtered[1800:1830] += 25 * np.sin(np.linspace(0, np.pi, 30))
    t = np.arange(2500) * 0.02
    chirp = np.exp(-t / 20) * np.sin(2 * np.pi * (0.2 + 0.1 * t) * t) * rng.uniform(0.5, 1.5, len(t))
    return [("white", white, 0.01), ("filtered", filtered, 0.005), ("chirp", chirp, 0.02)]


PERIODS = [0.01, 0.023, 0.05, 0.13, 0.5, 1.0, 2.7, 10.0, 52.0]
DAMPINGS = [0.0, 0.02, 0.05, 0.2, 0.7, 0.98]


def check_histories_and_spectra(folder, rng):
    for name, acceleration, step in random_records(rng):
        path = write_record(folder, name + ".txt", acceleration)
        lines = probe("spectrum", path, repr(step), ",".join(map(repr, [0.0] + PERIODS)),
                      ",".join(map(repr, DAMPINGS))).splitlines()
        spectrum = {}
        for line in lines:
            d, p, sd, psv, psa = map(float, line.split())
            spectrum[(d, p)] = (sd, psv, psa)
        for damping in DAMPINGS:
            sd, psv, psa = spectrum[(damping, 0.0)]
            check(sd == 0 and psv == 0 and psa == np.max(np.abs(acceleration)),
                  "%s: T = 0 gives %r, not the PGA %r" % (name, psa, np.max(np.abs(acceleration))))
            for period in PERIODS:
                n, ours = probe_history(path, step, period, damping)
                expected_n = max(1, int(np.ceil(step / (period / 10) - 1e-12)))
                check(n == expected_n, "%s: T %g: %d sub-steps, not %d" % (name, period, n, expected_n))
                reference = lsim_history(acceleration, step, period, damping, n)
                where = "%s, T %g, zeta %g" % (name, period, damping)
                if len(ours) != len(reference):
                    failures.append("%s: %d values, lsim %d" % (where, len(ours), len(reference)))
                    continue
                peak = np.max(np.abs(reference))
                error = np.max(np.abs(ours - reference)) / peak
                check(error <= TOLERANCE, "%s: history differs from lsim by %.3g of its peak" % (where, error))
                sd, psv, psa = spectrum[(damping, period)]
                w = 2 * np.pi / period
                check(abs(sd - peak) <= TOLERANCE * peak, "%s: Sd %r, lsim's peak %r" % (where, sd, peak))
                check(sd == np.max(np.abs(ours)), "%s: Sd is not the history's own peak" % where)
                check(abs(psv - w * sd) <= 1e-15 * w * sd and abs(psa - w * w * sd) <= 1e-15 * w * w * sd,
                      "%s: PSV %r and PSA %r do not follow from Sd %r" % (where, psv, psa, sd))


def rotd_rows(text):
    rows = {}
    for line in text.splitlines():
        d, p, q, sd, psv, psa = map(float, line.split())
        rows[(d, p, q)] = (sd, psv, psa)
    return rows


def check_rotd(folder, rng):
    step = 0.01
    first = np.zeros(3000)
    second = np.zeros(3000)
    for i in range(1, 3000):  # two correlated, polarised components
        e1, e2 = rng.normal(), rng.normal()
        first[i] = 0.9 * first[i - 1] + e1
        second[i] = 0.9 * second[i - 1] + 0.6 * e1 + 0.4 * e2
    path1 = write_record(folder, "h1.txt", first)
    path2 = write_record(folder, "h2.txt", second)
    periods = [0.0, 0.02, 0.2, 1.0, 4.0]
    dampings = [0.02, 0.05]
    percentiles = [0.0, 10.0, 50.0, 62.5, 90.0, 100.0]
    rows = rotd_rows(probe("rotd", path1, path2, repr(step), ",".join(map(repr, periods)),
                           ",".join(map(repr, dampings)), ",".join(map(repr, percentiles))))
    directions = np.array([[float(v) for v in line.split()] for line in probe("directions").splitlines()])
    degrees = np.deg2rad(np.arange(180))
    for damping in dampings:
        for period in periods:
            where = "RotD at T %g, zeta %g" % (period, damping)
            if period == 0:
                u1, u2, r1, r2 = first, second, first, second
            else:
                n, u1 = probe_history(path1, step, period, damping)
                _, u2 = probe_history(path2, step, period, damping)
                r1 = lsim_history(first, step, period, damping, n)
                r2 = lsim_history(second, step, period, damping, n)
            # The probe's histories at the probe's angles: every sub-step
            # rotated by numpy, the same products and sums, so the same
            # bits as the hull's.
            exact = np.max(np.abs(np.outer(u1, directions[:, 0]) + np.outer(u2, directions[:, 1])), axis=0)
            # lsim's histories at numpy's angles.
            near = np.max(np.abs(np.outer(r1, np.cos(degrees)) + np.outer(r2, np.sin(degrees))), axis=0)
            for q in percentiles:
                sd, psv, psa = rows[(damping, period, q)]
                value = psa if period == 0 else sd
                expected = np.percentile(exact, q)
                check(value == expected, "%s, %g%%: %r, numpy %r" % (where, q, value, expected))
                reference = np.percentile(near, q)
                check(abs(value - reference) <= TOLERANCE * reference,
                      "%s, %g%%: %r, lsim and numpy %r" % (where, q, value, reference))




def epp_peak(acceleration, step, period, damping, yield_displacement, n):
    """Peak |u| of the elastic-perfectly-plastic oscillator, by solve_ivp."""
    w = 2 * np.pi / period
    w2, c, uy = w * w, 2 * damping * w, yield_displacement
    state = {"u": 0.0, "v": 0.0, "offset": 0.0, "side": 0}
    peak = 0.0
    for i in range(len(acceleration) - 1):
        t0, t1 = i * step, (i + 1) * step
        a0, slope = acceleration[i], (acceleration[i + 1] - acceleration[i]) / step
        ends = t0 + np.arange(1, n + 1) * (step / n)
        ends[-1] = t1
        t = t0
        while t < t1:
            side, offset = state["side"], state["offset"]

            def rhs(time, y):
                ag = a0 + slope * (time - t0)
                spring = w2 * (y[0] - offset) if side == 0 else side * w2 * uy
                return [y[1], -ag - c * y[1] - spring]

            if side == 0:
                def out_top(time, y):
                    return y[0] - offset - uy

                def out_bottom(time, y):
                    return y[0] - offset + uy
                out_top.terminal, out_top.direction = True, 1
                out_bottom.terminal, out_bottom.direction = True, -1
                events = [out_top, out_bottom]
            else:
                def unload(time, y):
                    return y[1]
                unload.terminal, unload.direction = True, -side
                events = [unload]
            inside = ends[(ends > t) & (ends <= t1)]
            result = scipy.integrate.solve_ivp(rhs, (t, t1), [state["u"], state["v"]], method="DOP853",
                                               rtol=1e-11, atol=1e-14 * max(uy, 1e-300) if np.isfinite(uy) else 1e-20,
                                               t_eval=inside, events=events)
            if np.size(result.y):
                peak = max(peak, np.max(np.abs(result.y[0])))
            if result.status == 1:  # an event
                hit = next(k for k, e in enumerate(result.t_events) if len(e))
                t = result.t_events[hit][0]
                u, v = result.y_events[hit][0]
                peak = max(peak, abs(u))
                if side == 0:
                    state.update(u=u, v=v, side=1 if hit == 0 else -1)
                else:
                    state.update(u=u, v=0.0, side=0, offset=u - side * uy)
                if t1 - t <= 1e-12 * step:
                    break
            else:
                state["u"], state["v"] = result.y[0][-1], result.y[1][-1]  # t_eval ends at t1
                if side != 0:
                    state["offset"] = state["u"] - side * uy
                t = t1
    return peak


def check_elastoplastic(folder, rng):
    step = 0.01
    acceleration = np.zeros(1000)
    for i in range(1, len(acceleration)):
        acceleration[i] = 0.9 * acceleration[i - 1] + rng.normal()
    acceleration[400:420] += 15 * np.sin(np.linspace(0, np.pi, 20))
    path = write_record(folder, "epp.txt", acceleration)
    for period, damping in [(0.05, 0.05), (0.5, 0.02), (2.0, 0.05), (1.0, 0.0)]:
        n = max(1, int(np.ceil(step / (period / 10) - 1e-12)))
        elastic = float(probe("elastoplastic", path, repr(step), repr(period), repr(damping), "inf"))
        for ratio in [0.6, 0.25, 0.08]:
            uy = ratio * elastic
            ours = float(probe("elastoplastic", path, repr(step), repr(period), repr(damping), repr(uy)))
            reference = epp_peak(acceleration, step, period, damping, uy, n)
            check(abs(ours - reference) <= TOLERANCE * reference,
                  "EPP T %g, zeta %g, uy %.3g Sd: peak %r, solve_ivp %r" % (period, damping, ratio, ours, reference))
        for target in [2.0, 5.0]:
            fields = probe("ductility", path, repr(step), repr(period), repr(damping), repr(target)).split()
            reached, uy, ay, peak, ductility, reduction = int(fields[0]), *map(float, fields[1:])
            where = "ductility %g at T %g, zeta %g" % (target, period, damping)
            check(reached == 1 and abs(ductility - target) <= 0.01 * target, "%s: got %r" % (where, ductility))
            reference = epp_peak(acceleration, step, period, damping, uy, n) / uy
            check(abs(ductility - reference) <= TOLERANCE * reference,
                  "%s: %r, solve_ivp %r at the same yield" % (where, ductility, reference))
            w = 2 * np.pi / period
            check(abs(ay - w * w * uy) <= 1e-15 * ay and abs(reduction - elastic / uy) <= 1e-15 * reduction,
                  "%s: strength %r or reduction %r do not follow from uy %r" % (where, ay, reduction, uy))


def main():
    rng = np.random.default_rng(20261219)
    with tempfile.TemporaryDirectory() as folder:
        check_histories_and_spectra(folder, rng)
        check_rotd(folder, rng)
        check_elastoplastic(folder, rng)
    for failure in failures[:20]:
        print("FAILED: " + failure)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("record library agrees with scipy.signal.lsim, scipy.integrate.solve_ivp and numpy")
    return 0


if __name__ == "__main__":
    sys.exit(main())
