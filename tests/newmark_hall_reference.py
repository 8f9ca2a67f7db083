"""The Newmark-Hall design spectrum written out from its published formulas,
compared with the core's at every period of the grid.

Feeds ground motions, damping ratios and ductilities to newmark_hall_dump,
computes every value again here (the factors, the corners, the envelope,
the log-log transitions in their logarithmic form, Ry in its exponent form
(2mu - 1)^(beta/2)) and requires 1e-12 relative agreement, exact zeros at
period 0, and the same decision on whether the ductility applies. Given
quor-spectrum too, does the same with its csv, read by Python's csv
module, for every case whose ductilities the construction takes.
Usage: newmark_hall_reference.py NEWMARK_HALL_DUMP [QUOR_SPECTRUM]
"""
import csv
import io
import math
import subprocess
import sys

RELATIVE = 1e-12
G = 386.0  # in/sec^2 per g

# Median and 84.1 %: (intercept, slope) of alpha = intercept - slope * ln(100 zeta).
FACTORS = {
    "median": {"a": (3.21, 0.68), "v": (2.31, 0.41), "d": (1.82, 0.27)},
    "sigma": {"a": (4.38, 1.04), "v": (3.38, 0.67), "d": (2.73, 0.45)},
}

# (units, A, V, D) in the run's units, each chosen for what it exercises.
GROUND_MOTIONS = [
    (1, 386.0, 48.0, 36.0),         # 1 g, 48 in/sec, 36 in: the textbook example
    (2, 9.81, 0.12, 0.1),           # T1 = 0.077 s: Tb moved down, Tc below Tb
    (1, 154.4, 30.0, 60.0),         # T2 = 12.6 s: Te moved up
    (1, 386.0, 20.0, 1.001 * 400 / 386),  # T2 just above T1: no velocity plateau for the 84.1 % curve from 10 %
    (2, 9.81, 0.15, 0.0025),        # T2 = 0.105 s: both corners below Tb
]
DAMPING = [0.005, 0.01, 0.02, 0.05, 0.1, 0.2]
DUCTILITY = [1, 1.5, 2, 4, 8]


def grid():
    periods, t = [], 0.01
    while t <= 52:
        periods.append(t)
        t *= 2 ** (1 / 12)
    return periods


def bounds(a, v, d):
    t1, t2 = 2 * math.pi * v / a, 2 * math.pi * d / v
    ta, tb, te, tf = 1 / 33, min(1 / 8, t1), max(10.0, t2), 33.0
    assert t1 >= ta and t1 <= t2 <= tf, (a, v, d)
    return ta, tb, te, tf


def reference_curve(ground, zeta, name):
    _, a, v, d = ground
    x = math.log(100 * zeta)
    alpha = {k: c - s * x for k, (c, s) in FACTORS[name].items()}
    aa, vv, dd = alpha["a"] * a, alpha["v"] * v, alpha["d"] * d
    tc, td = 2 * math.pi * vv / aa, 2 * math.pi * dd / vv
    if tc > td:
        tc = td = 2 * math.pi * math.sqrt(dd / aa)
    ta, tb, te, tf = bounds(a, v, d)

    def envelope(t):
        return min(aa * t / (2 * math.pi), vv, dd * 2 * math.pi / t)

    def loglog(t0, p0, t1, p1, t):
        fraction = (math.log(t) - math.log(t0)) / (math.log(t1) - math.log(t0))
        return math.exp(math.log(p0) + fraction * (math.log(p1) - math.log(p0)))

    def psv(t):
        if t <= ta:
            return a * t / (2 * math.pi)
        if t <= tb:
            return loglog(ta, a * ta / (2 * math.pi), tb, envelope(tb), t)
        if t <= te:
            return envelope(t)
        if t <= tf:
            return loglog(te, envelope(te), tf, 2 * math.pi * d / tf, t)
        return 2 * math.pi * d / t

    return alpha, (ta, tb, tc, td, te, tf), psv


def reduction(mu, ta, tb, tc, t):
    tcp = tc * math.sqrt(2 * mu - 1) / mu
    if t <= ta:
        return 1.0
    if t <= tb:
        return (2 * mu - 1) ** (math.log(t / ta) / math.log(tb / ta) / 2)
    if t <= tcp:
        return math.sqrt(2 * mu - 1)
    if t <= tc:
        return mu * t / tc
    return mu


def forms(units, a, psv, t):
    """PSV, pseudo-acceleration (g or m/sec^2) and deformation (in or mm)."""
    if t == 0:
        return [0.0, a / G if units == 1 else a, 0.0]
    psa = psv * 2 * math.pi / t
    sd = psv * t / (2 * math.pi)
    return [psv, psa / G if units == 1 else psa, sd if units == 1 else sd * 1000]


class Checker:
    def __init__(self):
        self.failures, self.compared = [], 0

    def close(self, where, expected, actual):
        self.compared += 1
        if expected == 0 and actual == 0:
            return
        if not abs(expected - actual) <= RELATIVE * abs(expected):
            self.failures.append(f"{where}: expected {expected!r}, got {actual!r}")


def read_blocks(lines):
    """The dump's output as one dict per curve."""
    blocks = []
    for line in lines:
        word, *rest = line.split()
        if word == "curve":
            blocks.append({"curve": rest[0], "rows": []})
        elif word == "row":
            blocks[-1]["rows"].append([float(v) for v in rest])
        else:
            blocks[-1][word] = [float(v) for v in rest]
    return blocks


def typed(ground):
    """The peak values as a user types them: g and mm where the run computes
    in in/sec^2 and m."""
    units, a, v, d = ground
    return (a / G, v, d) if units == 1 else (a, v, d * 1000)


def columns(units):
    """The csv's columns of each form of an elastic and a yield curve."""
    if units == 1:
        return ["_psv_in_sec", "_psa_g", "_sd_in"], ["_ry", "_psv_y_in_sec", "_psa_y_g", "_sd_y_in", "_um_in"]
    return ["_psv_m_sec", "_psa_m_sec2", "_sd_mm"], ["_ry", "_psv_y_m_sec", "_psa_y_m_sec2", "_sd_y_mm", "_um_mm"]


def check_program(program, check):
    """quor-spectrum's csv of each ground motion and damping ratio, at every
    ductility both curves take, against the formulas."""
    runs = 0
    for ground in GROUND_MOTIONS:
        units, a = ground[0], ground[1]
        for zeta in DAMPING:
            taken = []
            for mu in DUCTILITY:
                ok = True
                for name in ("median", "sigma"):
                    _, corners, _ = reference_curve(ground, zeta, name)
                    tcp = corners[2] * math.sqrt(2 * mu - 1) / mu
                    ok = ok and (mu == 1 or tcp >= corners[1])
                if ok:
                    taken.append(mu)
            acc, vel, disp = typed(ground)
            command = [program, "--units", "english" if units == 1 else "metric", "-a", repr(acc), "-v", repr(vel),
                       "-d", repr(disp), "-z", repr(zeta), "-m", ",".join(repr(m) for m in taken), "-f", "csv"]
            run = subprocess.run(command, capture_output=True, text=True)
            where = f"quor-spectrum {ground} zeta {zeta}"
            if run.returncode != 0:
                check.failures.append(f"{where}: exit {run.returncode}: {run.stderr.strip()}")
                continue
            runs += 1
            elastic_columns, yield_columns = columns(units)
            rows = list(csv.DictReader(io.StringIO(run.stdout)))
            if len(rows) != len(taken) * len(grid()):
                check.failures.append(f"{where}: {len(rows)} rows")
                continue
            for row in rows:
                t, mu = float(row["period_sec"]), float(row["ductility"])
                if row["construction"] != "newmark-hall":
                    check.failures.append(f"{where}: construction {row['construction']}")
                for name in ("median", "sigma"):
                    _, (ta, tb, tc, _, _, _), psv = reference_curve(ground, zeta, name)
                    for column, value in zip(elastic_columns, forms(units, a, psv(t), t)):
                        check.close(f"{where} T {t} {name}{column}", value, float(row[name + column]))
                    ry = reduction(mu, ta, tb, tc, t)
                    yielded = forms(units, a, psv(t) / ry, t)
                    values = [ry, yielded[0], yielded[1], yielded[2], mu * yielded[2]]
                    for column, value in zip(yield_columns, values):
                        check.close(f"{where} mu {mu} T {t} {name}{column}", value, float(row[name + column]))
    if runs != len(GROUND_MOTIONS) * len(DAMPING):
        check.failures.append(f"quor-spectrum ran {runs} of {len(GROUND_MOTIONS) * len(DAMPING)} cases")


def main():
    cases = [(g, z, mu) for g in GROUND_MOTIONS for z in DAMPING for mu in DUCTILITY]
    stdin = "".join(f"{g[0]} {g[1]!r} {g[2]!r} {g[3]!r} {z!r} {mu!r}\n" for g, z, mu in cases)
    run = subprocess.run([sys.argv[1]], input=stdin, capture_output=True, text=True, check=True)
    blocks = read_blocks(run.stdout.splitlines())
    expected_grid = grid()
    check = Checker()
    seen = set()
    if len(blocks) != 2 * len(cases):
        check.failures.append(f"{len(blocks)} curves printed for {len(cases)} cases")
    for block, (ground, zeta, mu, name) in zip(blocks, [(g, z, m, n) for g, z, m in cases for n in ("median", "sigma")]):
        units, a = ground[0], ground[1]
        where = f"{ground} zeta {zeta} mu {mu} {name}"
        if block["curve"] != name:
            check.failures.append(f"{where}: printed as {block['curve']}")
        alpha, corners, psv = reference_curve(ground, zeta, name)
        for key, got in zip("avd", block["factors"]):
            check.close(f"{where} alpha_{key}", alpha[key], got)
        for label, value, got in zip(("Ta", "Tb", "Tc", "Td", "Te", "Tf"), corners, block["corners"]):
            check.close(f"{where} {label}", value, got)
        ta, tb, tc, td, te, tf = corners
        tcp = tc * math.sqrt(2 * mu - 1) / mu
        applies = mu == 1 or tcp >= tb
        check.close(f"{where} Tc'", tcp, block["ductility"][1])
        if applies != (block["ductility"][2] == 1):
            check.failures.append(f"{where}: applies is {block['ductility'][2]}, expected {applies}")
        rows = block["rows"]
        if [r[0] for r in rows[:1]] != [0.0] or len(rows) != len(expected_grid) + 1:
            check.failures.append(f"{where}: {len(rows)} rows, first period {rows[0][0]}")
            continue
        for t_expected, row in zip([0.0] + expected_grid, rows):
            t = row[0]
            check.close(f"{where} period", t_expected, t)
            elastic = forms(units, a, psv(t), t)
            for i, value in enumerate(elastic):
                check.close(f"{where} T {t} elastic {i}", value, row[1 + i])
            if not applies:
                if len(row) != 4:
                    check.failures.append(f"{where} T {t}: yield values printed for a refused ductility")
                continue
            if len(row) != 9:
                check.failures.append(f"{where} T {t}: no yield values")
                continue
            ry = reduction(mu, ta, tb, tc, t)
            yield_forms = forms(units, a, psv(t) / ry, t)
            check.close(f"{where} T {t} Ry", ry, row[4])
            for i, value in enumerate(yield_forms):
                check.close(f"{where} T {t} yield {i}", value, row[5 + i])
            check.close(f"{where} T {t} um", mu * yield_forms[2], row[8])
        # What the cases must have exercised, so that none of it goes untested.
        if tb < 1 / 8:
            seen.add("Tb moved down")
        if te > 10:
            seen.add("Te moved up")
        if tc < tb:
            seen.add("Tc below Tb")
        if td < tb:
            seen.add("Td below Tb")
        if tc == td:
            seen.add("no velocity plateau")
        if not applies:
            seen.add("ductility refused")
        if applies and mu > 1 and tb < tcp:
            seen.add(f"ductility applies to {name}")
    wanted = {"Tb moved down", "Te moved up", "Tc below Tb", "Td below Tb", "no velocity plateau",
              "ductility refused", "ductility applies to median", "ductility applies to sigma"}
    for missing in sorted(wanted - seen):
        check.failures.append(f"no case has {missing}")
    if len(sys.argv) > 2:
        check_program(sys.argv[2], check)
    for failure in check.failures[:30]:
        print(failure)
    print(f"{check.compared} values compared, {len(check.failures)} failures")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
