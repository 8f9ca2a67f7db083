"""quor's record functions against independent answers: scipy.signal.lsim
on the same sub-stepped loads for the elastic and RotD spectra, a
fine-step integration of the elastic-perfectly-plastic oscillator for the
constant-ductility points, hand-made AT2 files for the reader; bad input
refused with the record library's words, no crash for any input, and the
GIL released while a spectrum is computed.

quor is imported from PYTHONPATH (the build's python/ folder, or an
installed one)."""

import math
import os
import random
import sys
import threading

import numpy as np
import pytest
import scipy.signal

import quor

G = 9.80665  # m/s² in one g, by definition
TOLERANCE = 1e-9


def made_up_record(seed, steps, scale=0.2):
    """A noisy record that starts and ends near rest."""
    r = np.random.default_rng(seed)
    envelope = np.sin(np.linspace(0, np.pi, steps)) ** 2
    return scale * envelope * r.standard_normal(steps)


def substeps(period, step):
    """Equal sub-steps of a record step, the fewest no longer than T / 10."""
    return max(1, math.ceil(step / (period / 10) - 1e-12))


def substepped(acceleration, n):
    """The loads the oscillator sees: the samples and n - 1 points linear between."""
    a = np.asarray(acceleration)
    j = np.arange(1, n) / n
    inner = a[:-1, None] + (a[1:] - a[:-1])[:, None] * j[None, :]
    loads = np.concatenate([a[:-1, None], inner], axis=1).ravel()
    return np.append(loads, a[-1])


def lsim_displacement(acceleration, step, period, damping):
    """u(t) from rest of u'' + 2 z w u' + w^2 u = -ag, first-order hold."""
    n = substeps(period, step)
    w = 2 * np.pi / period
    system = (np.array([[0.0, 1.0], [-w * w, -2 * damping * w]]), np.array([[0.0], [1.0]]),
              np.array([[1.0, 0.0]]), np.array([[0.0]]))
    loads = substepped(acceleration, n)
    _, y, _ = scipy.signal.lsim(system, -loads, np.arange(len(loads)) * (step / n), interp=True)
    return np.asarray(y).ravel()


def relative_difference(got, wanted):
    return np.max(np.abs(np.asarray(got) - wanted) / np.maximum(np.abs(wanted), 1e-300))


# The record in cm/s², so that the conversion to g is checked as well.
def test_record_spectra_against_lsim():
    step = 0.01
    a = made_up_record(1, 1500, scale=150.0)
    periods = [0, 0.04, 0.25, 1.0, 4.0]  # 0.04 s cuts each step in three
    dampings = [0, 0.05, 0.2]
    psa = quor.record_spectra(a, step, periods=periods, damping=dampings, units="cm/s2")
    assert psa.shape == (3, 5) and psa.dtype == np.float64
    for i, z in enumerate(dampings):
        assert psa[i, 0] == pytest.approx(np.max(np.abs(a)) * 0.01 / G, rel=1e-15)
        for j, period in enumerate(periods[1:], start=1):
            peak = np.max(np.abs(lsim_displacement(a, step, period, z)))
            wanted = (2 * np.pi / period) ** 2 * peak * 0.01 / G
            assert relative_difference(psa[i, j], wanted) < TOLERANCE, (z, period)


def test_default_periods_are_the_grid_up_to_the_duration():
    # 2001 samples at 0.005 s last 10 s: 0.01 x 2^(k/12) for k = 0 to 119
    # (12 log2(1000) = 119.6).
    a = made_up_record(2, 2001)
    periods = quor.record_periods(a, 0.005)
    k = np.arange(120)
    np.testing.assert_allclose(periods, 0.01 * 2.0 ** (k / 12), rtol=1e-13)
    psa = quor.record_spectra(a, 0.005)
    assert psa.shape == (1, 120)
    assert np.array_equal(psa, quor.record_spectra(a, 0.005, periods=periods, damping=[0.05]))
    with pytest.raises(ValueError, match=r"^the record lasts 0.005 s, less than the first period"):
        quor.record_spectra([0.1, 0.2], 0.005)


def test_rotd_against_numpy_rotation_of_lsim():
    step = 0.01
    a1, a2 = made_up_record(3, 800), made_up_record(4, 800)
    periods, dampings, percentiles = [0.3, 1.5], [0.02, 0.05], [0, 50, 100]
    rotd = quor.rotd_spectra(a1, a2, step, periods=periods, damping=dampings, percentiles=percentiles)
    assert rotd.shape == (2, 2, 3)
    angles = np.radians(np.arange(180))
    for i, z in enumerate(dampings):
        for j, period in enumerate(periods):
            u1, u2 = lsim_displacement(a1, step, period, z), lsim_displacement(a2, step, period, z)
            peaks = np.max(np.abs(np.outer(np.cos(angles), u1) + np.outer(np.sin(angles), u2)), axis=1)
            wanted = (2 * np.pi / period) ** 2 * np.percentile(peaks, percentiles)
            assert relative_difference(rotd[i, j], wanted) < TOLERANCE, (z, period)
    # A component alone: every angle's peak is |cos| times its own, so
    # RotD100 is its spectrum.
    alone = quor.rotd_spectra(a1, np.zeros_like(a1), step, periods=periods, damping=dampings, percentiles=[100])
    np.testing.assert_allclose(alone[:, :, 0], quor.record_spectra(a1, step, periods=periods, damping=dampings),
                               rtol=1e-15)


def epp_peak(acceleration, step, period, damping, yield_displacement, fine=100):
    """The peak |u| of the elastic-perfectly-plastic oscillator, by the
    central difference method on `fine` steps to a record step, the spring
    force returned to the yield surface after each: an independent, first-
    order answer."""
    w = 2 * np.pi / period
    k, c, fy = w * w, 2 * damping * w, w * w * yield_displacement
    h = step / fine
    loads = substepped(acceleration, fine)
    u = v = fs = peak = 0.0
    for i in range(len(loads) - 1):
        # Velocity Verlet with the force at the step's start and end.
        acc = -loads[i] - c * v - fs
        u_new = u + h * v + 0.5 * h * h * acc
        fs = min(fy, max(-fy, fs + k * (u_new - u)))
        v_half = v + 0.5 * h * acc
        v = (v_half + 0.5 * h * (-loads[i + 1] - fs)) / (1 + 0.5 * h * c)
        u = u_new
        peak = max(peak, abs(u))
    return peak


def test_ductility_spectra_against_a_fine_integration():
    step = 0.02
    a = made_up_record(5, 300, scale=3.0)  # m/s²
    periods, ductilities = [0, 0.5, 1.2], [1, 3]
    d = quor.ductility_spectra(a, step, ductilities, periods=periods, damping=0.05, units="m/s2")
    assert d.reduction.shape == (1, 3, 2)
    assert d.reached.all()
    # Rigid at T = 0: the strength is the peak ground acceleration.
    np.testing.assert_array_equal(d.reduction[0, 0], [1, 1])
    np.testing.assert_allclose(d.yield_psa_g[0, 0], np.max(np.abs(a)) / G, rtol=1e-15)
    for j, period in enumerate(periods[1:], start=1):
        w = 2 * np.pi / period
        sd = np.max(np.abs(lsim_displacement(a, step, period, 0.05)))  # metres
        for m, mu in enumerate(ductilities):
            uy = d.yield_displacement_m[0, j, m]
            assert d.reduction[0, j, m] == pytest.approx(sd / uy, rel=TOLERANCE)
            assert d.yield_psa_g[0, j, m] == pytest.approx(w * w * uy / G, rel=1e-14)
            assert abs(d.peak_deformation_m[0, j, m] / uy - mu) <= 0.01 * mu
            # The fine integration at the strength found gives the ductility
            # asked for, to the search's 1 % and the integration's error.
            assert abs(epp_peak(a, step, period, 0.05, uy) / uy - mu) <= 0.012 * mu, (period, mu)
        # A ductility of 1 is the elastic strength.
        assert d.reduction[0, j, 0] == pytest.approx(1, abs=0.011)


AT2_HEADER = ("PEER NGA STRONG MOTION DATABASE RECORD\n"
              "MADE UP 2027, STATION Q, 0\n"
              "ACCELERATION TIME SERIES IN UNITS OF G\n")


@pytest.mark.parametrize("count_line", ["NPTS=    7, DT=   .0050 SEC", "7   .00500   NPTS, DT"])
def test_read_at2_of_a_hand_made_file(tmp_path, count_line):
    path = tmp_path / "made_up.AT2"
    path.write_text(AT2_HEADER + count_line + "\n  .1000E-02 -.2500E-01  .3\n-4E-1 0.5\n\n  -.006   7\n")
    accels, step = quor.read_at2(path)
    assert step == 0.005
    assert accels.dtype == np.float64
    assert accels.tolist() == [0.001, -0.025, 0.3, -0.4, 0.5, -0.006, 7.0]


@pytest.mark.parametrize("body, line, words", [
    ("NPTS=    3, DT=   .0050 SEC\n0.1 0.2\n", 4, "NPTS says 3 values, but the file ends after 2 at line 5"),
    ("NPTS=    2, DT=   .0050 SEC\n0.1 0.2 0.3\n", 5, "more values than the 2 of line 4 (NPTS)"),
    ("NPTS=    2, DT=   .0050 SEC\n0.1 nan\n", 5, '"nan" is not a finite decimal number'),
    ("NPTS=    2, DT=   .0050 SEC\n0.1 0.2x\n", 5, '"0.2x" is not a finite decimal number'),
    ("NPTS=    2, DT=   0 SEC\n0.1 0.2\n", 4, 'the time step "0" is not positive'),
    ("NPTS=    2, DT=   -.01 SEC\n0.1 0.2\n", 4, 'the time step "-.01" is not positive'),
])
def test_read_at2_refusals_name_the_file_and_line(tmp_path, body, line, words):
    path = tmp_path / "bad.AT2"
    path.write_text(AT2_HEADER + body)
    with pytest.raises(ValueError) as refused:
        quor.read_at2(str(path))
    assert str(refused.value) == "%s line %d: %s" % (path, line, words)


def test_read_at2_of_mangled_files_reads_or_refuses(tmp_path):
    """A valid file with random bytes changed, cut or repeated, from a fixed
    seed: each is read or refused with a ValueError naming it."""
    r = random.Random(20270104)
    good = (AT2_HEADER + "NPTS=    6, DT=   .0100 SEC\n .1 -.2 .3\n-.4 .5 -.6\n").encode()
    outcomes = {"read": 0, "refused": 0}
    path = tmp_path / "mangled.AT2"
    for _ in range(300):
        data = bytearray(good)
        for _ in range(r.randint(1, 4)):
            at = r.randrange(len(data))
            change = r.random()
            if change < 0.4:
                data[at] = r.choice(b"0123456789.-+eE ,\t\r\n\x00\xff#N")
            elif change < 0.7:
                del data[at:at + r.randint(1, 8)]
            else:
                data[at:at] = data[r.randrange(len(data)):][:r.randint(1, 12)]
        path.write_bytes(bytes(data))
        try:
            accels, step = quor.read_at2(path)
        except ValueError as error:
            assert str(error).startswith(str(path)), error
            outcomes["refused"] += 1
            continue
        assert np.isfinite(accels).all() and step > 0 and len(accels) > 0
        outcomes["read"] += 1
    assert min(outcomes.values()) > 0, outcomes


def test_read_at2_takes_the_file_system_names(tmp_path):
    """A name that is not UTF-8 opens its file, and its refusal shows the
    byte escaped; a NUL, which would cut the name short, is refused."""
    name = os.path.join(os.fsencode(tmp_path), b"\xff.AT2")
    with open(name, "w") as out:
        out.write(AT2_HEADER + "NPTS=    2, DT=   .0100 SEC\n0.25 -0.5\n")
    accels, step = quor.read_at2(name)
    assert accels.tolist() == [0.25, -0.5] and step == 0.01
    assert quor.read_at2(os.fsdecode(name))[0].tolist() == [0.25, -0.5]
    (tmp_path / "real.AT2").write_text(AT2_HEADER + "NPTS=    1, DT=   .0100 SEC\n0.25\n")
    with pytest.raises(ValueError, match=r"a path cannot hold a NUL byte"):
        quor.read_at2(str(tmp_path / "real.AT2") + "\0.txt")
    with open(name, "a") as out:
        out.write("x\n")
    with pytest.raises(ValueError, match=r"\\x[Ff][Ff]\.AT2 line 6: "):
        quor.read_at2(name)


def test_read_at2_of_no_file(tmp_path):
    with pytest.raises(ValueError, match=r"missing\.AT2: cannot be opened: No such file or directory"):
        quor.read_at2(tmp_path / "missing.AT2")


RECORD = made_up_record(6, 400)
NAN_RECORD = RECORD.copy()
NAN_RECORD[17] = np.nan

# (function, arguments, the message, exactly)
REFUSALS = [
    (quor.record_spectra, dict(damping=5), "damping ratio 5 is not from 0 to below 1: did you mean 0.05 (5 %)?"),
    (quor.record_spectra, dict(damping=[0.05, 1]), "damping ratio 1 is not from 0 to below 1: did you mean 0.01 (1 %)?"),
    (quor.record_spectra, dict(damping=-0.01), "damping ratio -0.01 is not from 0 to below 1"),
    (quor.record_spectra, dict(damping=[0.02, 0.02]), 'damping ratio "0.02" given twice'),
    (quor.record_spectra, dict(damping=float("nan")), 'damping ratio "nan" is not a finite decimal number'),
    (quor.record_spectra, dict(damping=[]), "no damping ratio given"),
    (quor.record_spectra, dict(accels=NAN_RECORD), "accels at index 17: nan is not a finite number"),
    (quor.record_spectra, dict(accels=[1.0, float("inf")]), "accels at index 1: inf is not a finite number"),
    (quor.record_spectra, dict(accels=[]), "the record has no samples"),
    (quor.record_spectra, dict(time_step=0), "the record's time step is not a positive number"),
    (quor.record_spectra, dict(time_step=-0.01), "the record's time step is not a positive number"),
    (quor.record_spectra, dict(time_step=float("inf")), "the record's time step is not a positive number"),
    (quor.record_spectra, dict(periods=[1, 0.5]), 'period "0.5" does not follow 1: the periods must increase'),
    (quor.record_spectra, dict(periods=[-1]), 'period "-1" is negative'),
    (quor.record_spectra, dict(periods=[]), "no period given"),
    (quor.record_spectra, dict(periods=[1e-5]),
     "period 1e-05 s is shorter than a hundredth of the record's step of 0.01 s"),
    (quor.record_spectra, dict(units="gal"), 'units must be g, m/s2, cm/s2 or in/s2, not "gal"'),
    (quor.record_spectra, dict(accels=np.zeros((2, 3))), "accels must be a 1-D array of accelerations, not a 2-D array"),
    (quor.record_spectra, dict(time_step=10 ** 400), "time_step %d is too large for a double" % 10 ** 400),
    (quor.rotd_spectra, dict(a2=RECORD[:-1]), "the components' lengths differ: 400 and 399 samples"),
    (quor.rotd_spectra, dict(percentiles=[50, 101]), "percentile 101 is not from 0 to 100"),
    (quor.rotd_spectra, dict(a2=NAN_RECORD), "a2 at index 17: nan is not a finite number"),
    (quor.ductility_spectra, dict(ductility=0.5), "ductility 0.5 is not a finite number of 1 or more"),
    (quor.ductility_spectra, dict(ductility=[2, 2]), 'ductility "2" given twice'),
    (quor.ductility_spectra, dict(damping=5), "damping ratio 5 is not from 0 to below 1: did you mean 0.05 (5 %)?"),
]


def call_with(function, changes):
    arguments = {"record_spectra": dict(accels=RECORD, time_step=0.01),
                 "rotd_spectra": dict(a1=RECORD, a2=RECORD, time_step=0.01),
                 "ductility_spectra": dict(accels=RECORD, time_step=0.01, ductility=2, periods=[1.0])}[function.__name__]
    arguments.update(changes)
    return function(**arguments)


@pytest.mark.parametrize("function, changes, message", REFUSALS)
def test_bad_input_raises_value_error_in_the_library_words(function, changes, message):
    with pytest.raises(ValueError) as refused:
        call_with(function, changes)
    assert str(refused.value) == message


@pytest.mark.parametrize("function, changes", [
    (quor.record_spectra, dict(accels="0.1 0.2")),
    (quor.record_spectra, dict(time_step="0.01")),
    (quor.record_spectra, dict(time_step=True)),
    (quor.record_spectra, dict(units=None)),
    (quor.rotd_spectra, dict(a1=[1j, 2j])),
    (quor.ductility_spectra, dict(ductility="2")),
])
def test_wrong_types_raise_type_error(function, changes):
    with pytest.raises(TypeError):
        call_with(function, changes)


def test_no_crash_for_any_input():
    """Random arguments from a fixed seed: each call computes or raises
    ValueError or TypeError, never anything else."""
    r = random.Random(20270103)
    specials = [0.0, -0.0, 1e-300, 1e300, float("nan"), float("inf"), -float("inf"), 5e-324, -1.0]
    outcomes = {"computed": 0, "ValueError": 0, "TypeError": 0}

    def number():
        return r.choice(specials) if r.random() < 0.3 else r.uniform(-2, 2) * 10 ** r.randint(-4, 3)

    def record():
        kind = r.random()
        if kind < 0.1:
            return r.choice([[], "x", None, [[1.0]], [1j]])
        size = r.choice([1, 2, 3, 17, 200])
        values = [r.gauss(0, 1) for _ in range(size)]
        if kind < 0.3:
            values[r.randrange(size)] = r.choice(specials)
        return np.array(values) if r.random() < 0.5 else values

    def some(make, most=4):
        return make() if r.random() < 0.5 else [make() for _ in range(r.randint(0, most))]

    for _ in range(400):
        function = r.choice([quor.record_spectra, quor.rotd_spectra, quor.ductility_spectra])
        a = record()
        kwargs = {"time_step": r.choice([0.01, 0.005, number()])}
        if function is quor.rotd_spectra:
            kwargs["a1"], kwargs["a2"] = a, r.choice([a, record()])
            kwargs["percentiles"] = some(lambda: r.choice([0, 50, 100, number()]))
        else:
            kwargs["accels"] = a
        if function is quor.ductility_spectra:
            kwargs["ductility"] = some(lambda: r.choice([1, 2, 8, number()]), most=2)
            kwargs["periods"] = r.choice([[0.0, 0.5], [1.0], some(number, most=2)])
        elif r.random() < 0.5:
            kwargs["periods"] = some(number)
        if r.random() < 0.7:
            kwargs["damping"] = some(lambda: r.choice([0, 0.05, 5, number()]), most=3)
        if r.random() < 0.2:
            kwargs["units"] = r.choice(["g", "m/s2", "cm/s2", "in/s2", "G", "", "g\0"])
        try:
            result = function(**kwargs)
        except (ValueError, TypeError) as error:
            outcomes[type(error).__name__] += 1
            assert str(error)
            continue
        outcomes["computed"] += 1
        values = result.reduction if function is quor.ductility_spectra else result
        assert values.ndim == (2 if function is quor.record_spectra else 3)
    # The fuzz reaches every outcome, so it tests the paths it claims to.
    assert min(outcomes.values()) > 0, outcomes


def counter_steps_inside(call, steps):
    """How many of its `steps` a second thread took while `call` ran.

    With the switch interval at 1000 s no thread takes the GIL from the one
    that holds it; each runs until it waits. The counter starts under that
    interval and waits for `go`, so when this thread has the GIL back the
    counter is parked there. It is let go just before the call, and then
    needs the GIL, which this thread holds from before reading the count to
    after the call: the counter can take it only when the call lets it go.
    Once it has it, it keeps it for all its steps (none of them waits), so
    after the call its count is either 0 or `steps`. Nothing is timed.
    """
    count = [0]
    parked, go = threading.Event(), threading.Event()

    def counter():
        parked.set()
        go.wait()
        for _ in range(steps):
            count[0] += 1

    old_interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    thread = threading.Thread(target=counter)
    try:
        thread.start()
        parked.wait()
        go.set()
        before = count[0]
        call()
        after = count[0]
    finally:
        sys.setswitchinterval(old_interval)
        go.set()
        thread.join()
    assert before == 0
    return after


LONG_RECORD = made_up_record(7, 400000)


# Long computations, on records made beforehand as the float64 arrays the
# module takes without a conversion in numpy.
@pytest.mark.parametrize("call", [
    lambda: quor.record_spectra(LONG_RECORD, 0.005),
    lambda: quor.rotd_spectra(LONG_RECORD[:100000], LONG_RECORD[-100000:], 0.005, periods=[0.5, 1.0]),
    lambda: quor.ductility_spectra(LONG_RECORD[:20000], 0.005, [2, 4], periods=[0.5, 1.0]),
], ids=["record_spectra", "rotd_spectra", "ductility_spectra"])
def test_the_gil_is_released_while_computing(call):
    counts = [counter_steps_inside(call, 100000) for _ in range(3)]
    assert 100000 in counts, counts


def test_the_gil_check_sees_a_call_that_keeps_it():
    # A long call that keeps the GIL lets the counter take no step.
    text = b"x" * (64 << 20)
    assert counter_steps_inside(lambda: text.count(b"y"), 100000) == 0


def test_the_documented_example_runs(tmp_path, monkeypatch, capsys):
    """docs/python.md's record example, run as a reader would: 3000 samples
    at 0.01 s last 29.99 s, so the grid keeps 0.01 x 2^(k/12) for k up to
    12 log2(2999) = 138.6, 139 periods."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "docs", "python.md")) as f:
        text = f.read()
    example = text.split("## Record spectra", 1)[1].split("```python\n", 1)[1].split("```", 1)[0]
    monkeypatch.chdir(tmp_path)
    exec(compile(example, "docs/python.md", "exec"), {})
    printed = capsys.readouterr().out.splitlines()
    assert printed[0] == "(2, 139)"
    assert printed[1].startswith("above the design median from ")
    assert printed[2] == "(1, 139, 2)"


QUOR_RECORD = os.environ.get("QUOR_RECORD")


def record_csv(arguments):
    """quor-record's csv rows of the component spectra, as dictionaries."""
    import csv
    import io
    import subprocess

    done = subprocess.run([QUOR_RECORD] + arguments + ["-f", "csv"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return [row for row in csv.DictReader(io.StringIO(done.stdout, newline="")) if row["measure"] == "component"]


@pytest.mark.skipif(QUOR_RECORD is None, reason="QUOR_RECORD names no quor-record binary")
@pytest.mark.parametrize("units, periods", [("g", None), ("cm/s2", [0, 0.05, 0.3, 2.0])])
def test_record_spectra_are_quor_record_csv_bit_for_bit(tmp_path, units, periods):
    step, dampings = 0.01, [0.02, 0.05]
    a = made_up_record(8, 1200, scale=1.0 if units == "g" else 300.0)
    path = tmp_path / "made_up.txt"
    path.write_text("\n".join(repr(float(v)) for v in a) + "\n")
    arguments = [str(path), "--dt", repr(step), "--record-units", units, "-z", "0.02,0.05"]
    if periods is not None:
        arguments += ["--periods", ",".join(repr(p) for p in periods)]
    rows = record_csv(arguments)
    psa = quor.record_spectra(a, step, periods=periods, damping=dampings, units=units)
    grid = quor.record_periods(a, step) if periods is None else np.array(periods, dtype=np.float64)
    assert len(rows) == psa.size
    # The csv's rows: each damping ratio, then each period.
    assert [float(r["damping"]) for r in rows] == list(np.repeat(dampings, len(grid)))
    assert np.array_equal(np.array([float(r["period_sec"]) for r in rows]), np.tile(grid, len(dampings)))
    wanted = np.array([float(r["psa_g"]) for r in rows])
    assert np.array_equal(wanted.view(np.uint64), psa.reshape(-1).view(np.uint64))


@pytest.mark.skipif(QUOR_RECORD is None, reason="QUOR_RECORD names no quor-record binary")
def test_ductility_spectra_are_quor_record_csv_bit_for_bit(tmp_path):
    step, periods, ductilities = 0.01, [0, 0.5, 1.0], [2, 4]
    a = made_up_record(9, 300, scale=1.0)
    path = tmp_path / "made_up.txt"
    path.write_text("\n".join(repr(float(v)) for v in a) + "\n")
    rows = record_csv([str(path), "--dt", repr(step), "-m", "2,4", "--periods", "0,0.5,1"])
    d = quor.ductility_spectra(a, step, ductilities, periods=periods)
    assert len(rows) == d.reduction.size
    for row in rows:
        j, m = periods.index(float(row["period_sec"])), ductilities.index(float(row["ductility"]))
        assert float(row["ry"]) == d.reduction[0, j, m]
        assert float(row["psa_y_g"]) == d.yield_psa_g[0, j, m]


def test_threads_give_the_same_bits_as_one_after_another():
    """Eight records in four threads at once, each result the one the same
    call gives alone: the computations share nothing."""
    import concurrent.futures

    records = [made_up_record(100 + k, 3000) for k in range(8)]

    def spectra(a):
        return (quor.record_spectra(a, 0.01, damping=[0.02, 0.05]),
                quor.rotd_spectra(a, a[::-1], 0.01, periods=[0.2, 1.0]))

    alone = [spectra(a) for a in records]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        together = list(pool.map(spectra, records))
    for (psa, rotd), (psa_t, rotd_t) in zip(alone, together):
        assert np.array_equal(psa.view(np.uint64), psa_t.view(np.uint64))
        assert np.array_equal(rotd.view(np.uint64), rotd_t.view(np.uint64))
