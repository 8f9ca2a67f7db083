#!/usr/bin/env python3
"""quor-spectrum's csv and JSON read back by Python's own csv and json
modules and checked against values worked out by hand, against the
formulas of the derived columns, and against a reference model written
here from the formulas alone.

    spectrum_tables_check.py QUOR_SPECTRUM
"""
import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile

# The reference model's math.log and math.pow are this machine's glibc,
# which on a CPU with FMA picks variants of log and pow that now and then
# round the last bit otherwise than its generic ones; quor-spectrum's are
# the generic algorithm compiled into the program. So the check runs under
# the tunable that makes glibc choose its generic variants, and the two
# models agree bit for bit.
GENERIC_LIBM = "glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4"
TWO_PI = 2 * math.atan2(0.0, -1.0)
G_IN = 386.0
ROWS = 149
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def close(a, b, rel):
    return abs(a - b) <= rel * abs(b)


def run(binary, args, cwd):
    """The reference here is the dialogue's model: every run asks for its construction."""
    done = subprocess.run([binary, "--construction", "velocity-factor"] + args, cwd=cwd, capture_output=True)
    if done.returncode != 0:
        sys.exit("%s %s failed (%d): %s" % (binary, " ".join(args), done.returncode, done.stderr.decode()))
    return done.stdout.decode()


def periods():
    """0.01 s times 2^(1/12), again and again, while at most 52 s."""
    ratio = math.pow(2.0, 1.0 / 12.0)
    grid, period = [], 0.01
    while period <= 52:
        grid.append(period)
        period = period * ratio
    return grid


def reference(a, v, d, zeta):
    """The three pseudo-velocities at every period, for converted A, V, D."""
    t1, t2 = (TWO_PI * v) / a, (TWO_PI * d) / v
    ta, tb, te, tf = 1.0 / 33.0, 0.125, 10.0, 33.0
    if t1 < tb:
        tb = t1
    if t2 > te:
        te = t2
    x = math.log(zeta * 100)
    factors = (2.31 - 0.41 * x, 3.38 - 0.67 * x)

    def lower(alpha, t):
        p0 = (a * ta) / TWO_PI
        p1 = ((a * tb) / TWO_PI) * alpha
        return math.pow(t / ta, math.log(p1 / p0) / math.log(tb / ta)) * p0

    def upper(alpha, t):
        p0 = ((alpha * d) * TWO_PI) / te
        p1 = (d * TWO_PI) / tf
        return math.pow(t / te, math.log(p1 / p0) / math.log(tf / te)) * p0

    rows = []
    for t in periods():
        if t <= t1:
            ground = (a * t) / TWO_PI
        elif t <= t2:
            ground = v
        else:
            ground = (d * TWO_PI) / t
        amplified = []
        for alpha in factors:
            if t <= ta or t > tf:
                amplified.append(ground)
            elif t <= tb:
                amplified.append(lower(alpha, t))
            elif t <= t1:
                amplified.append(ground * alpha)
            elif t <= t2:
                amplified.append(v * alpha)
            elif t <= te:
                amplified.append(ground * alpha)
            else:
                amplified.append(upper(alpha, t))
        rows.append((t, ground, amplified[0], amplified[1]))
    return rows


def english_sites_csv(binary, folder):
    with open(os.path.join(folder, "sites.csv"), "w") as f:
        f.write("site,acceleration,velocity,displacement\nA,1,48,36\nB,0.5,24,18\n")
    text = run(binary, ["--sites", "sites.csv", "-z", "0.02,0.05", "-f", "csv"], folder)
    table = list(csv.reader(io.StringIO(text)))
    header = table[0]
    check(header == ["site", "damping", "construction", "period_sec", "ground_psv_in_sec", "median_psv_in_sec", "sigma_psv_in_sec",
                     "ground_psa_g", "median_psa_g", "sigma_psa_g", "ground_sd_in", "median_sd_in", "sigma_sd_in"],
          "English header: %s" % header)
    body = table[1:]
    check(len(body) == 4 * ROWS, "English rows: %d" % len(body))
    blocks = [("A", "0.02"), ("A", "0.05"), ("B", "0.02"), ("B", "0.05")]
    for index, (site, zeta) in enumerate(blocks):
        block = body[index * ROWS:(index + 1) * ROWS]
        check(all(row[0] == site and row[1] == zeta and row[2] == "velocity-factor" for row in block),
              "block %d is %s at %s" % (index, site, zeta))
        a, v, d = (386.0, 48.0, 36.0) if site == "A" else (0.5 * 386.0, 24.0, 18.0)
        expected = reference(a, v, d, float(zeta))
        for row, want in zip(block, expected):
            values = [float(field) for field in row[3:]]
            check(values[0:4] == list(want), "%s %s at %s: %s, reference %s" % (site, zeta, row[3], values[:4], want))
            for column in range(3):
                psv, period = values[1 + column], values[0]
                check(values[4 + column] == ((psv * TWO_PI) / period) / G_IN, "psa in g at %s" % period)
                check(values[7 + column] == (psv * period) / TWO_PI, "sd in inches at %s" % period)
    # Site A at 5 %, worked out by hand. Row 1: T = 0.01 s in band 1:
    # ground = 386 x 0.01 / 2π = 0.614338..., psa = 1 g, sd = 0.614338 x 0.01 / 2π.
    first = [float(x) for x in body[ROWS][3:]]
    check(first[0] == 0.01, "first period %s" % first[0])
    check(close(first[1], 3.86 / 6.283185307179586, 1e-14) and first[1] == first[2] == first[3], "row 1 psv")
    check(all(close(g, 1.0, 1e-15) for g in first[4:7]), "row 1 psa %s" % first[4:7])
    check(close(first[7], 0.000977749422148559, 1e-12), "row 1 sd %s" % first[7])
    # A plateau period, 1.0159 s, between T1 = 0.7813 s and T2 = 4.7124 s:
    # 48 in/sec times 2.31 - 0.41 ln 5 = 1.6501304559 and 3.38 - 0.67 ln 5 = 2.3016765987.
    plateau = [[float(x) for x in row[3:]] for row in body[ROWS:2 * ROWS] if 0.79 < float(row[3]) < 4.7]
    check(len(plateau) == 31, "plateau rows %d" % len(plateau))
    for row in plateau:
        check(row[1] == 48.0 and close(row[2], 79.20626188329, 1e-11) and close(row[3], 110.48047673611, 1e-11),
              "plateau row %s" % row[:4])
    # The last row, 51.61 s, in band 7: 36 x 2π / T on every curve.
    last = [float(x) for x in body[2 * ROWS - 1][3:]]
    check(close(last[0], 51.61, 1e-3) and close(last[1], 36 * 6.283185307179586 / last[0], 1e-14)
          and last[1] == last[2] == last[3], "last row %s" % last[:4])


def metric_json_and_csv(binary, folder):
    args = ["--units", "metric", "-a", "2", "-v", "0.5", "-d", "900", "-z", "0.005,0.05"]
    document = json.loads(run(binary, args + ["-f", "json"], folder))
    check(document["units"]["system"] == "metric", "units %s" % document["units"])
    spectra = document["spectra"]
    check(len(spectra) == 2, "%d spectra" % len(spectra))
    zero, five = spectra
    check(zero["site"] is None and zero["damping"] == 0.005 and five["damping"] == 0.05, "site and damping")
    check(zero["peak_ground"] == {"acceleration": 2, "velocity": 0.5, "displacement": 900}, "peak values as given")
    # T1 = 2π·0.5/2 = π/2, T2 = 2π·0.9/0.5 = 3.6π, so Te moves up to T2.
    t1, t2 = five["crossover_periods"]
    check(close(t1, math.pi / 2, 1e-15) and close(t2, 3.6 * math.pi, 1e-15), "cross-over %s %s" % (t1, t2))
    check(five["corner_periods"] == [1.0 / 33.0, 0.125, t2, 33], "corners %s" % five["corner_periods"])
    # The lowest damping ratio taken: x = ln 0.5, median factor 2.31 - 0.41 x.
    check(close(zero["velocity_factors"]["median"], 2.31 - 0.41 * math.log(0.5), 1e-14), "lowest damping factors")
    check(close(five["velocity_factors"]["median"], 1.6501304559020, 1e-13), "median factor")
    grid = periods()
    check(five["periods"] == grid, "periods")
    expected = reference(2.0, 0.5, 0.9, 0.05)
    for i, (t, ground, median, sigma) in enumerate(expected):
        check([five["psv"][c][i] for c in ("ground", "median", "sigma")] == [ground, median, sigma], "psv row %d" % i)
        for curve, psv in (("ground", ground), ("median", median), ("sigma", sigma)):
            check(five["psa"][curve][i] == (psv * TWO_PI) / t, "psa m/sec^2 row %d" % i)
            check(five["sd"][curve][i] == ((psv * t) / TWO_PI) * 1000, "sd mm row %d" % i)
    lowest = reference(2.0, 0.5, 0.9, 0.005)
    for i, (t, ground, median, sigma) in enumerate(lowest):
        check([zero["psv"][c][i] for c in ("ground", "median", "sigma")] == [ground, median, sigma],
              "lowest damping psv row %d" % i)
    # The csv of the same run holds the same numbers, and the pseudo-acceleration in g too.
    table = list(csv.DictReader(io.StringIO(run(binary, args + ["-f", "csv"], folder))))
    check(len(table) == 2 * ROWS, "metric csv rows %d" % len(table))
    check("ground_psa_m_sec2" in table[0] and "sigma_sd_mm" in table[0], "metric columns %s" % list(table[0]))
    for index, row in enumerate(table):
        spectrum, i = spectra[index // ROWS], index % ROWS
        for quantity, unit in (("psv", "m_sec"), ("psa", "m_sec2"), ("sd", "mm")):
            for curve in ("ground", "median", "sigma"):
                text = row["%s_%s_%s" % (curve, quantity, unit)]
                check(float(text) == spectrum[quantity][curve][i], "csv %s, JSON %s" % (text, spectrum[quantity][curve][i]))
        for curve in ("ground", "median", "sigma"):
            in_g = float(row["%s_psa_g" % curve])
            check(in_g == spectrum["psa"][curve][i] / 9.80665, "csv %s_psa_g %s at row %d" % (curve, in_g, i))


def textbook_newmark_hall(binary, folder):
    """The default construction against the textbook example, 1 g, 48 in/sec, 36 in at 5 %."""
    done = subprocess.run([binary, "-a", "1", "-v", "48", "-d", "36", "-f", "csv"], cwd=folder, capture_output=True)
    table = list(csv.DictReader(io.StringIO(done.stdout.decode())))
    check(done.returncode == 0 and len(table) == ROWS, "textbook csv: %d rows" % len(table))
    check(all(row["construction"] == "newmark-hall" for row in table), "the default construction is newmark-hall")
    x = math.log(5)
    # 0.302 s lies on the acceleration branch (Tb = 0.125 s < T < Tc).
    row = next(r for r in table if 0.29 < float(r["period_sec"]) < 0.31)
    check(close(float(row["median_psa_g"]), 3.21 - 0.68 * x, 1e-12), "median plateau %s g" % row["median_psa_g"])
    check(close(float(row["sigma_psa_g"]), 4.38 - 1.04 * x, 1e-12), "84.1 %% plateau %s g" % row["sigma_psa_g"])
    check(abs(float(row["sigma_psa_g"]) - 2.706) < 5e-4, "84.1 %% plateau 2.706 g: %s" % row["sigma_psa_g"])
    done = subprocess.run([binary, "-a", "1", "-v", "48", "-d", "36", "-m", "4", "-f", "json"], cwd=folder,
                          capture_output=True)
    document = json.loads(done.stdout)
    units = document["units"]
    check(document["version"] == "1.0", "version %s" % document["version"])
    check((units["period"], units["psv"], units["psa"], units["sd"]) == ("sec", "in/sec", "g", "in"), "units %s" % units)
    check(units["peak_ground"] == {"acceleration": "g", "velocity": "in/sec", "displacement": "in"}, "peak units")
    (spectrum,) = document["spectra"]
    sigma = spectrum["design_curves"]["sigma"]["corner_periods"]
    check(abs(sigma["tc"] - 0.6645) < 5e-5 and abs(sigma["td"] - 4.1065) < 5e-5, "84.1 %% corners %s" % sigma)
    median = spectrum["design_curves"]["median"]["corner_periods"]
    check(abs(median["tc"] - 0.6094) < 5e-5, "median Tc %s" % median["tc"])
    tc_prime = {c: spectrum["inelastic"][c]["tc_prime"] for c in ("median", "sigma")}
    check(abs(tc_prime["sigma"] - 0.4396) < 5e-5 and abs(tc_prime["median"] - 0.4031) < 5e-5, "Tc' %s" % tc_prime)
    metric = json.loads(subprocess.run([binary, "--units", "metric", "-a", "2", "-v", "0.5", "-d", "900", "-f", "json"],
                                       cwd=folder, capture_output=True).stdout)["units"]
    check((metric["psa"], metric["sd"], metric["peak_ground"]["displacement"]) == ("m/sec^2", "mm", "mm"),
          "metric units %s" % metric)


def use_generic_libm():
    """Start again under GENERIC_LIBM unless already under it."""
    tunables = os.environ.get("GLIBC_TUNABLES", "")
    if GENERIC_LIBM in tunables.split(":"):
        return
    tunables = ":".join(t for t in (tunables, GENERIC_LIBM) if t)
    os.execve(sys.executable, [sys.executable] + sys.argv, dict(os.environ, GLIBC_TUNABLES=tunables))


def main():
    use_generic_libm()
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        english_sites_csv(binary, folder)
        metric_json_and_csv(binary, folder)
        textbook_newmark_hall(binary, folder)
    for failure in failures[:40]:
        print("FAILED:", failure)
    if failures:
        sys.exit("%d checks failed" % len(failures))
    print("csv and JSON read back and checked")


main()
