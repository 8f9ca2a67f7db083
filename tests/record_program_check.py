"""quor-record run end to end, its files read by Python's csv and json.

  record_program_check.py QUOR_RECORD QUOR_SPECTRUM QUOR_PLOT

The expected values come from elsewhere: scipy.signal.lsim on the same
sub-stepped loads, a ground motion whose peaks are worked out by hand,
quor-spectrum given those peaks, and the least-squares factor coded again
with numpy.
"""
import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

try:
    import numpy as np
    import scipy.signal
except ImportError as missing:
    print("skipped: %s (Debian: python3-numpy, python3-scipy)" % missing)
    sys.exit(0)

QUOR_RECORD, QUOR_SPECTRUM, QUOR_PLOT = sys.argv[1:4]
STANDARD_GRAVITY = 9.80665  # m/s^2 in one g
METRES_PER_INCH = 0.0254
TOLERANCE = 1e-9


def run(program, *arguments, stdin=None):
    return subprocess.run([program] + [str(a) for a in arguments], capture_output=True, input=stdin)


def rows_of(text):
    return list(csv.DictReader(io.StringIO(text.decode())))


def write_values(path, values, per_line=5):
    with open(path, "w") as out:
        for i in range(0, len(values), per_line):
            out.write(" ".join(repr(float(v)) for v in values[i:i + per_line]) + "\n")


def write_at2(path, values, step, old_count_line=False):
    with open(path, "w") as out:
        out.write("PEER NGA STRONG MOTION DATABASE RECORD\nsynthetic record, made by the test\n")
        out.write("ACCELERATION TIME SERIES IN UNITS OF G\n")
        if old_count_line:
            out.write("%d %s NPTS, DT\n" % (len(values), repr(step)))
        else:
            out.write("NPTS= %d, DT= %s SEC\n" % (len(values), repr(step)))
        for i in range(0, len(values), 5):
            out.write("  ".join("%.8E" % v for v in values[i:i + 5]) + "\n")


def substeps(step, period):
    return max(1, int(math.ceil(step / (period / 10) - 1e-12)))


def lsim_peak(acceleration, step, period, damping):
    """Peak |u| from rest of u'' + 2 z w u' + w^2 u = -ag, ag linear between the sub-steps' ends."""
    n = substeps(step, period)
    a = np.asarray(acceleration, dtype=float)
    j = np.arange(1, n) / n
    inner = a[:-1, None] + (a[1:] - a[:-1])[:, None] * j[None, :]
    loads = np.append(np.concatenate([a[:-1, None], inner], axis=1).ravel(), a[-1])
    w = 2 * np.pi / period
    system = (np.array([[0.0, 1.0], [-w * w, -2 * damping * w]]), np.array([[0.0], [1.0]]),
              np.array([[1.0, 0.0]]), np.array([[0.0]]))
    _, y, _ = scipy.signal.lsim(system, -loads, np.arange(len(loads)) * (step / n), interp=True)
    return float(np.max(np.abs(y)))


def pulse(amplitude, tail):
    """Accelerations 0, A, 0, -A, 0, -A, 0, A, 0 then zeros: with the
    acceleration linear between samples the velocity is the trapezoid rule's,
    0, Ah/2, Ah, Ah/2, 0, ... and the displacement, a cubic on each step,
    reaches its peak 2 A h^2 where the velocity is 0 at sample 4 (worked by
    hand: d1 = Ah^2/6, d2 = Ah^2, d3 = 11/6 Ah^2, d4 = 2 Ah^2), then returns to
    0 by symmetry. PGA = A, PGV = A h, PGD = 2 A h^2."""
    return [0.0, amplitude, 0.0, -amplitude, 0.0, -amplitude, 0.0, amplitude, 0.0] + [0.0] * tail


class Scratch(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)


class AgainstLsim(Scratch):
    def test_spectra_of_random_records_equal_lsim(self):
        rng = np.random.default_rng(7)
        filtered = np.zeros(3000)
        for i in range(1, len(filtered)):
            filtered[i] = 0.9 * filtered[i - 1] + rng.normal()
        cases = [  # name, values in m/s2, step, units, periods, dampings
            ("white.txt", rng.uniform(-2, 2, 2500), 0.01, "metric", [0.0, 0.013, 0.2, 1.0, 7.5], [0.02, 0.05]),
            ("filtered.txt", filtered, 0.005, "english", [0.05, 0.5, 3.0], [0.0, 0.1]),
        ]
        for name, values, step, units, periods, dampings in cases:
            with self.subTest(record=name):
                write_values(self.path(name), values)
                result = run(QUOR_RECORD, "--dt", step, "--record-units", "m/s2", "--units", units, "--periods",
                             ",".join(map(repr, periods)), "-z", ",".join(map(repr, dampings)), self.path(name))
                self.assertEqual(result.returncode, 0, result.stderr)
                rows = rows_of(result.stdout)
                self.assertEqual(len(rows), len(periods) * len(dampings))
                for row in rows:
                    self.assertEqual((row["record"], row["measure"], row["construction"]), (name, "component", ""))
                    period, damping = float(row["period_sec"]), float(row["damping"])
                    if period == 0:
                        self.assertEqual(float(row["psa_m_sec2"]), np.max(np.abs(values)))
                        continue
                    peak = lsim_peak(values, step, period, damping)  # metres
                    w = 2 * np.pi / period
                    if units == "metric":
                        expected = {"sd_mm": peak * 1000, "psv_m_sec": w * peak, "psa_m_sec2": w * w * peak,
                                    "psa_g": w * w * peak / STANDARD_GRAVITY}
                    else:
                        expected = {"sd_in": peak / METRES_PER_INCH, "psv_in_sec": w * peak / METRES_PER_INCH,
                                    "psa_g": w * w * peak / STANDARD_GRAVITY}
                    for column, value in expected.items():
                        self.assertLessEqual(abs(float(row[column]) - value), TOLERANCE * value,
                                             "%s at T %g, zeta %g" % (column, period, damping))


class PeaksAndDesign(Scratch):
    AMPLITUDE = 0.5  # g
    STEP = 0.1

    def setUp(self):
        super().setUp()
        write_at2(self.path("pulse.AT2"), pulse(self.AMPLITUDE, 400), self.STEP)
        g_in = STANDARD_GRAVITY / METRES_PER_INCH  # in/s^2 in one g
        self.pga = self.AMPLITUDE
        self.pgv = self.AMPLITUDE * self.STEP * g_in
        self.pgd = 2 * self.AMPLITUDE * self.STEP ** 2 * g_in

    def test_json_gives_the_peaks_step_and_count(self):
        result = run(QUOR_RECORD, "-f", "json", "--periods", "0.5", self.path("pulse.AT2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        record = json.loads(result.stdout)["records"][0]
        self.assertEqual((record["record"], record["time_step"], record["points"], record["record_units"]),
                         ("pulse.AT2", self.STEP, 409, "g"))
        for name, value in (("pga_g", self.pga), ("pgv_in_sec", self.pgv), ("pgd_in", self.pgd)):
            self.assertLessEqual(abs(record["peaks"][name] - value), 1e-12 * value, name)

    def test_design_rows_are_quor_spectrums_of_the_peaks(self):
        periods = "0,0.1,0.4,1,2,5,20"
        result = run(QUOR_RECORD, "--design", "-z", "0.02,0.05", "--periods", periods, self.path("pulse.AT2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        design = [r for r in rows_of(result.stdout) if r["measure"].startswith("design-")]
        self.assertEqual(len(design), 2 * 2 * 7)
        for damping in ("0.02", "0.05"):
            expected = rows_of(run(QUOR_SPECTRUM, "-a", repr(self.pga), "-v", repr(self.pgv), "-d", repr(self.pgd),
                                   "-z", damping, "--construction", "newmark-hall", "--periods", periods,
                                   "-f", "csv").stdout)
            for curve in ("median", "sigma"):
                ours = [r for r in design if r["measure"] == "design-" + curve and r["damping"] == damping]
                self.assertEqual([r["construction"] for r in ours], ["newmark-hall"] * 7)
                for row, reference in zip(ours, expected):
                    self.assertEqual(row["period_sec"], reference["period_sec"])
                    for column in ("psv_in_sec", "psa_g", "sd_in"):
                        value = float(reference[curve + "_" + column])
                        self.assertLessEqual(abs(float(row[column]) - value), 1e-12 * max(value, 1e-300),
                                             "%s %s at %s" % (curve, column, row["period_sec"]))

    def test_histories_are_the_hand_integration(self):
        result = run(QUOR_RECORD, "--histories", self.path("pulse.AT2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = rows_of(result.stdout)[:9]
        g_in = STANDARD_GRAVITY / METRES_PER_INCH
        ah, ah2 = self.AMPLITUDE * self.STEP * g_in, self.AMPLITUDE * self.STEP ** 2 * g_in
        velocity = [0, ah / 2, ah, ah / 2, 0, -ah / 2, -ah, -ah / 2, 0]
        displacement = [0, ah2 / 6, ah2, 11 * ah2 / 6, 2 * ah2, 11 * ah2 / 6, ah2, ah2 / 6, 0]
        for i, row in enumerate(rows):
            self.assertAlmostEqual(float(row["time_sec"]), i * self.STEP, places=12)
            self.assertAlmostEqual(float(row["velocity_in_sec"]), velocity[i], places=9)
            self.assertAlmostEqual(float(row["displacement_in"]), displacement[i], places=9)

    def test_scale_is_the_least_squares_factor_on_ln_sa(self):
        write_at2(self.path("half.AT2"), pulse(self.AMPLITUDE / 2, 400), self.STEP, old_count_line=True)
        records = [self.path("pulse.AT2"), self.path("half.AT2")]
        spectra = rows_of(run(QUOR_RECORD, "--design", *records).stdout)
        result = run(QUOR_RECORD, "--scale", "0.2,2", *records)
        self.assertEqual(result.returncode, 0, result.stderr)
        factors = {(r["record"], r["measure"]): float(r["scale_factor"]) for r in rows_of(result.stdout)}
        pooled = []
        for name in ("pulse.AT2", "half.AT2"):
            component = [r for r in spectra if r["record"] == name and r["measure"] == "component"]
            design = [r for r in spectra if r["record"] == name and r["measure"] == "design-median"]
            logs = [math.log(float(d["psa_g"])) - math.log(float(c["psa_g"])) for c, d in zip(component, design)
                    if 0.2 <= float(c["period_sec"]) <= 2]
            pooled += logs
            self.assertAlmostEqual(factors[(name, "component")], math.exp(np.mean(logs)), places=12)
        self.assertAlmostEqual(factors[("", "mean")], math.exp(np.mean(pooled)), places=12)
        as_json = run(QUOR_RECORD, "--scale", "0.2,2", "-f", "json", *records)
        self.assertEqual(as_json.returncode, 0, as_json.stderr)
        self.assertEqual({(r["record"], r["measure"]): r["scale_factor"] for r in json.loads(as_json.stdout)["scale_factors"]},
                         factors)


    def test_ductility_columns_follow_from_their_definitions(self):
        periods = "0.2,0.5,1,2"
        result = run(QUOR_RECORD, "-m", "2,4", "--periods", periods, self.path("pulse.AT2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = rows_of(result.stdout)
        self.assertEqual([r["ductility"] for r in rows], ["2"] * 4 + ["4"] * 4)
        for mu in ("2", "4"):
            design = rows_of(run(QUOR_SPECTRUM, "-a", repr(self.pga), "-v", repr(self.pgv), "-d", repr(self.pgd),
                                 "-m", mu, "--construction", "newmark-hall", "--periods", periods, "-f", "csv").stdout)
            for row, reference in zip([r for r in rows if r["ductility"] == mu], design):
                ry, sd = float(row["ry"]), float(row["sd_in"])
                # Ry = Sd / uy, the yield pseudo-acceleration w^2 uy and the
                # peak deformation mu uy to within the search's 1 %.
                self.assertAlmostEqual(float(row["psa_y_g"]) * ry / float(row["psa_g"]), 1, places=12)
                self.assertLessEqual(abs(float(row["um_in"]) / (sd / ry) / float(mu) - 1), 0.01)
                self.assertEqual(float(row["design_ry"]), float(reference["median_ry"]))


class Plots(Scratch):
    def test_quor_plot_draws_the_csv_as_quor_record_draws_the_record(self):
        write_at2(self.path("pulse.AT2"), pulse(0.5, 400), 0.1)
        csv_file = self.path("pulse.csv")
        result = run(QUOR_RECORD, "--design", "-z", "0.02,0.05", "-m", "2", "-o", csv_file, self.path("pulse.AT2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        for form in ("tripartite", "acceleration", "displacement", "adrs"):
            with self.subTest(form=form):
                ours = run(QUOR_RECORD, "--design", "-z", "0.02,0.05", "-f", "svg", "--form", form, "--title", "T",
                           self.path("pulse.AT2"))
                plotted = run(QUOR_PLOT, "--form", form, "--title", "T", csv_file)
                self.assertEqual((ours.returncode, plotted.returncode), (0, 0), ours.stderr + plotted.stderr)
                self.assertEqual(ours.stdout, plotted.stdout)
                curves = [(e.get("data-file"), e.get("data-curve")) for e in ElementTree.fromstring(ours.stdout).iter()
                          if e.get("class") == "curve"]
                expected = []
                for damping in ("0.02", "0.05"):
                    expected += [("pulse.AT2, damping " + damping, "median"),
                                 ("design of pulse.AT2, damping " + damping, "median"),
                                 ("design of pulse.AT2, damping " + damping, "sigma")]
                self.assertEqual(curves, expected)
        pdf = run(QUOR_RECORD, "--design", "-o", self.path("pulse.pdf"), self.path("pulse.AT2"))
        self.assertEqual(pdf.returncode, 0, pdf.stderr)
        with open(self.path("pulse.pdf"), "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")


    def test_scale_to_a_target_file_is_the_least_squares_factor(self):
        write_at2(self.path("pulse.AT2"), pulse(0.5, 400), 0.1)
        target = self.path("target.csv")
        self.assertEqual(run(QUOR_SPECTRUM, "-a", "0.4", "-v", "20", "-d", "12", "-f", "csv", "-o", target).returncode, 0)
        with open(target) as f:
            target_psa = {float(r["period_sec"]): float(r["median_psa_g"]) for r in csv.DictReader(f)}
        spectra = rows_of(run(QUOR_RECORD, self.path("pulse.AT2")).stdout)
        result = run(QUOR_RECORD, "--scale", "0.1,3", "--target", target, self.path("pulse.AT2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = rows_of(result.stdout)
        logs = [math.log(target_psa[float(r["period_sec"])]) - math.log(float(r["psa_g"])) for r in spectra
                if 0.1 <= float(r["period_sec"]) <= 3]
        self.assertEqual([(r["record"], r["measure"], r["target"]) for r in rows],
                         [("pulse.AT2", "component", "target.csv"), ("", "mean", "target.csv")])
        for row in rows:
            self.assertAlmostEqual(float(row["scale_factor"]), math.exp(np.mean(logs)), places=12)


class Examples(Scratch):
    EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "examples")

    def test_the_readmes_commands_run_from_the_example_record(self):
        with open(self.path("synthetic.AT2"), "wb") as f:
            made = subprocess.run(["bash", os.path.join(self.EXAMPLES, "synthetic-record.sh")], stdout=f)
        self.assertEqual(made.returncode, 0)
        result = run(QUOR_RECORD, "--design", "-f", "json", self.path("synthetic.AT2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        record = json.loads(result.stdout)["records"][0]
        self.assertEqual((record["points"], record["time_step"]), (3000, 0.01))
        self.assertEqual([c["measure"] for c in record["curves"]], ["component", "design-median", "design-sigma"])
        # The figure's script, drawing into the scratch folder, not docs/.
        figure = self.path("figure.png")
        drawn = subprocess.run(["bash", os.path.join(self.EXAMPLES, "record-figure.sh"),
                                os.path.dirname(QUOR_RECORD), figure], capture_output=True)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        with open(figure, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_name_with_a_comma_and_standard_input(self):
        write_values(self.path("east,west.txt"), [0.0, 0.1, -0.2, 0.05, 0.0] * 50)
        with open(self.path("east,west.txt"), "rb") as f:
            piped = run(QUOR_RECORD, "--dt", "0.01", "--periods", "0,0.1", "-", stdin=f.read())
        named = run(QUOR_RECORD, "--dt", "0.01", "--periods", "0,0.1", self.path("east,west.txt"))
        self.assertEqual((piped.returncode, named.returncode), (0, 0), piped.stderr + named.stderr)
        self.assertEqual([r["record"] for r in rows_of(named.stdout)], ["east,west.txt"] * 2)
        self.assertEqual([r["record"] for r in rows_of(piped.stdout)], ["standard input"] * 2)
        self.assertEqual([r["psa_g"] for r in rows_of(piped.stdout)], [r["psa_g"] for r in rows_of(named.stdout)])
        self.assertEqual(rows_of(named.stdout)[0]["psa_g"], "0.2")


class Pairs(Scratch):
    def test_rotd_of_a_pair_rotated_by_30_degrees_is_the_same(self):
        rng = np.random.default_rng(3)
        first, second = np.zeros(2000), np.zeros(2000)
        for i in range(1, 2000):
            e1, e2 = rng.normal(), rng.normal()
            first[i] = 0.9 * first[i - 1] + e1
            second[i] = 0.9 * second[i - 1] + 0.5 * e1 + 0.3 * e2
        c, s = math.cos(math.radians(30)), math.sin(math.radians(30))
        for name, values in (("a1", first), ("a2", second), ("b1", c * first + s * second),
                             ("b2", -s * first + c * second)):
            write_values(self.path(name), values)
        common = ["--dt", "0.01", "--periods", "0.1,1", "--rotd", "0,50,100"]
        result = run(QUOR_RECORD, *common, self.path("a1"), self.path("a2"), self.path("b1"), self.path("b2"))
        self.assertEqual(result.returncode, 0, result.stderr)
        rotd = {}
        for row in rows_of(result.stdout):
            if row["measure"].startswith("rotd"):
                rotd[(row["record"], row["measure"], row["period_sec"])] = float(row["sd_in"])
        for period in ("0.1", "1"):
            a = [rotd[("a1+a2", "rotd%d" % p, period)] for p in (0, 50, 100)]
            b = [rotd[("b1+b2", "rotd%d" % p, period)] for p in (0, 50, 100)]
            self.assertTrue(a[0] <= a[1] <= a[2], a)
            for x, y in zip(a, b):  # the rotation turns the angles, not the peaks (to 1 degree's sampling)
                self.assertLessEqual(abs(x - y), 0.02 * x)

    def test_many_jobs_write_the_same_bytes_as_one(self):
        rng = np.random.default_rng(5)
        names = []
        for i in range(6):
            names.append(self.path("r%d.txt" % i))
            write_values(names[-1], rng.normal(size=1500 + 100 * (i // 2)))
        for extra in ([], ["-f", "json", "-m", "2"], ["--rotd", "50", "--design", "--baseline", "poly:6"]):
            with self.subTest(options=extra):
                arguments = ["--dt", "0.01", "--max-period", "3"] + extra + names
                one = run(QUOR_RECORD, "-j", "1", *arguments)
                four = run(QUOR_RECORD, "-j", "4", *arguments)
                self.assertEqual(one.returncode, 0, one.stderr)
                self.assertEqual((four.returncode, four.stdout), (0, one.stdout))


class Refusals(Scratch):
    def test_every_refusal_writes_nothing_and_says_where(self):
        write_at2(self.path("good.AT2"), pulse(0.5, 400), 0.1)
        write_at2(self.path("other.AT2"), pulse(0.5, 400), 0.05)
        write_at2(self.path("short.AT2"), pulse(0.5, 400), 0.1)
        with open(self.path("short.AT2")) as f:
            text = f.read().replace("NPTS= 409", "NPTS= 410")
        with open(self.path("short.AT2"), "w") as f:
            f.write(text)
        with open(self.path("word.txt"), "w") as f:
            f.write("0.1 0.2\n0.3 0.4\n0.5 x\n")
        with open(self.path("uneven.txt"), "w") as f:
            f.write("0 0\n0.01 1\n0.02 2\n0.04 3\n")
        with open(self.path("huge.AT2"), "w") as f:
            f.write("PEER NGA\nhuge\nACCELERATION TIME SERIES IN UNITS OF G\nNPTS= 20000001, DT= .005 SEC\n0.1\n")
        with open(self.path("drift.txt"), "w") as f:  # T2 = 2 pi D / V far above the check's bound
            f.write(" ".join(["0.3"] * 2000) + "\n")
        good, out = self.path("good.AT2"), self.path("out.csv")
        cases = [  # arguments, exit status, words the message must hold
            ([self.path("short.AT2")], 1, ["short.AT2 line 4", "410"]),
            (["--dt", "0.01", self.path("word.txt")], 1, ["word.txt line 3"]),
            ([self.path("uneven.txt")], 1, ["uneven.txt line"]),
            ([self.path("missing.AT2")], 1, ["cannot open", "missing.AT2"]),
            ([self.path("huge.AT2")], 1, ["huge.AT2 line 4", "more than 20000000 samples"]),
            (["--design", "--dt", "0.01", self.path("drift.txt")], 1, ["drift.txt", "T1 =", "T2 ="]),
            (["--rotd", "50", good], 2, ["two at a time, but 1 record is given"]),
            (["--rotd", "50", good, self.path("other.AT2")], 1, ["good.AT2 and", "other.AT2", "time step"]),
            (["--rotd", "101", good, good], 2, ["percentile 101"]),
            (["-j", "0", good], 2, ["-j"]),
            (["--baseline", "poly:1", good], 2, ["poly:1"]),
            (["--target", good, good], 2, ["--scale"]),
            (["--histories", "--scale", "0.1,1", good], 2, ["--histories and --scale"]),
            (["--frobnicate", good], 2, ["--frobnicate"]),
            (["--periods", "1,0.5", good], 2, ["--periods"]),
            (["-o", self.path("out.txt"), good], 2, [".txt is the extension of no format"]),
            ([], 2, ["no record"]),
            (["--dt", "0.01", good, self.path("word.txt")], 1, ["word.txt line 3"]),
        ]
        for arguments, status, words in cases:
            with self.subTest(arguments=arguments):
                for existing in (False, True):
                    if existing:
                        with open(out, "w") as f:
                            f.write("kept\n")
                    elif os.path.exists(out):
                        os.remove(out)
                    result = run(QUOR_RECORD, "-o", out, *arguments)
                    message = result.stderr.decode()
                    self.assertEqual(result.returncode, status, message)
                    for word in words:
                        self.assertIn(word, message)
                    if existing:
                        with open(out) as f:
                            self.assertEqual(f.read(), "kept\n")
                    else:
                        self.assertFalse(os.path.exists(out))
                    self.assertEqual(sorted(os.listdir(self.folder.name)),
                                     sorted(["good.AT2", "other.AT2", "short.AT2", "word.txt", "uneven.txt",
                                             "drift.txt", "huge.AT2"] + (["out.csv"] if existing else [])))

    def test_the_output_is_never_an_input(self):
        write_at2(self.path("good.AT2"), pulse(0.5, 400), 0.1)
        with open(self.path("good.AT2")) as f:
            before = f.read()
        result = run(QUOR_RECORD, "-f", "csv", "-o", self.path("good.AT2"), self.path("good.AT2"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("is the input", result.stderr.decode())
        with open(self.path("good.AT2")) as f:
            self.assertEqual(f.read(), before)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
