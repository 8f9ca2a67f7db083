"""quor-spectrum's JSON of inelastic spectra, read by Python's own parser.

Checks the fields that -m adds against the elastic arrays of the same
document and against values worked by hand for 1 g, 48 in/sec, 36 in at
5 % damping, and the spectrum at periods asked for (--periods). Usage:
inelastic_json_check.py QUOR_SPECTRUM
"""
import json
import math
import subprocess
import sys


def spectra(binary, *arguments):
    """The hand values here are the dialogue's construction's, asked for by name."""
    run = subprocess.run([binary, "-f", "json", "--construction", "velocity-factor", *arguments],
                         capture_output=True, check=True)
    return json.loads(run.stdout)["spectra"]


def close(expected, actual, relative=1e-12):
    return abs(expected - actual) <= relative * abs(expected)


def check_ductility_one(s, failures):
    """mu = 1: every yield array is the elastic one, to the last bit."""
    t1 = s["crossover_periods"][0]
    for curve in ("median", "sigma"):
        inelastic = s["inelastic"][curve]
        if inelastic["tc_prime"] != t1:
            failures.append(f"mu 1 {curve}: tc_prime {inelastic['tc_prime']} is not T1 {t1}")
        if any(ry != 1 for ry in inelastic["ry"]):
            failures.append(f"mu 1 {curve}: ry not 1 everywhere")
        for key, elastic in (("psv", "psv"), ("psa", "psa"), ("sd", "sd"), ("um", "sd")):
            if inelastic[key] != s[elastic][curve]:
                failures.append(f"mu 1 {curve}: {key} differs from the elastic {elastic}")


def check_ductility_four(s, failures):
    t1 = 2 * math.pi * 48 / 386
    alpha = {"median": 2.31 - 0.41 * math.log(5), "sigma": 3.38 - 0.67 * math.log(5)}
    plateau = 0
    for curve in ("median", "sigma"):
        inelastic = s["inelastic"][curve]
        if not close(t1 * math.sqrt(7) / 4, inelastic["tc_prime"]):
            failures.append(f"mu 4 {curve}: tc_prime {inelastic['tc_prime']}")
        for i, period in enumerate(s["periods"]):
            elastic_sd = s["sd"][curve][i]
            if 0.125 < period <= t1 * math.sqrt(7) / 4:
                plateau += 1
                if not close(alpha[curve] / math.sqrt(7), inelastic["psa"][i]):
                    failures.append(f"mu 4 {curve} T {period}: psa {inelastic['psa'][i]}")
            if period > t1:
                if inelastic["ry"][i] != 4:
                    failures.append(f"mu 4 {curve} T {period}: ry {inelastic['ry'][i]}")
                if not close(elastic_sd, inelastic["um"][i]):
                    failures.append(f"mu 4 {curve} T {period}: um {inelastic['um'][i]} is not sd {elastic_sd}")
            if not close(inelastic["sd"][i] * 4, inelastic["um"][i]):
                failures.append(f"mu 4 {curve} T {period}: um is not 4 sd_y")
    if plateau != 2 * 25:
        failures.append(f"{plateau} plateau values checked")


def check_periods_asked_for(binary, failures):
    """--periods 0,0.2,1 for the textbook site with newmark-hall, against
    values worked by hand: at 0 the peak ground values and Ry 1; at 0.2 s
    the median acceleration plateau 3.21 - 0.68 ln 5 g; at 1 s the median
    velocity plateau (2.31 - 0.41 ln 5) 48 in/sec."""
    run = subprocess.run([binary, "-a", "1", "-v", "48", "-d", "36", "-f", "json", "--periods", "0,0.2,1",
                          "-m", "4"], capture_output=True, check=True)
    (s,) = json.loads(run.stdout)["spectra"]
    if s["construction"] != "newmark-hall" or s["periods"] != [0, 0.2, 1]:
        failures.append(f"periods: {s['construction']} at {s['periods']}")
    for curve in ("ground", "median", "sigma"):
        if (s["psa"][curve][0], s["psv"][curve][0], s["sd"][curve][0]) != (1, 0, 0):
            failures.append(f"periods: {curve} at period 0")
        if curve != "ground" and (s["inelastic"][curve]["ry"][0], s["inelastic"][curve]["psa"][0]) != (1, 1):
            failures.append(f"periods: {curve} yield curve at period 0")
    if not close(3.21 - 0.68 * math.log(5), s["psa"]["median"][1], 1e-14):
        failures.append(f"periods: median psa at 0.2 s {s['psa']['median'][1]}")
    if not close((2.31 - 0.41 * math.log(5)) * 48, s["psv"]["median"][2], 1e-14):
        failures.append(f"periods: median psv at 1 s {s['psv']['median'][2]}")


def main():
    binary = sys.argv[1]
    failures = []
    one, four = spectra(binary, "-a", "1", "-v", "48", "-d", "36", "-m", "1,4")
    if (one["ductility"], four["ductility"]) != (1, 4):
        failures.append(f"ductilities {one['ductility']}, {four['ductility']}")
    check_ductility_one(one, failures)
    check_ductility_four(four, failures)
    # A spectrum without -m has no inelastic fields.
    (elastic,) = spectra(binary, "-a", "1", "-v", "48", "-d", "36")
    if "ductility" in elastic or "inelastic" in elastic:
        failures.append("an elastic spectrum has inelastic fields")
    # The same elastic arrays with and without -m.
    for key in ("psv", "psa", "sd"):
        if elastic[key] != one[key] or elastic[key] != four[key]:
            failures.append(f"the elastic {key} changes with -m")
    check_periods_asked_for(binary, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
