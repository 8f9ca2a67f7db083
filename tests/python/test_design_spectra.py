"""quor.design_spectra against the real quor-spectrum: the same csv columns,
rows and numbers bit for bit, the same refusals in the same words, no
crash for any input, and the GIL released while it computes.

QUOR_SPECTRUM names the quor-spectrum binary; quor is imported from
PYTHONPATH (the build's python/ folder, or an installed one)."""

import csv
import io
import math
import os
import random
import re
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import quor

QUOR_SPECTRUM = os.environ["QUOR_SPECTRUM"]


def run_cli(args, sites=None, tmp_path=None):
    """quor-spectrum's exit status, standard output and standard error."""
    if sites is not None:
        path = tmp_path / "sites.csv"
        path.write_text(sites)
        args = ["--sites", str(path)] + args
    done = subprocess.run([QUOR_SPECTRUM] + args, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def cli_table(args, sites=None, tmp_path=None):
    status, out, err = run_cli(args + ["-f", "csv"], sites, tmp_path)
    assert status == 0, err
    rows = list(csv.reader(io.StringIO(out, newline="")))
    return rows[0], rows[1:]


def bits(values):
    """Each double's bits; every NaN alike, since a csv writes any NaN as "nan"."""
    values = np.asarray(values, dtype=np.float64)
    out = values.view(np.uint64).copy()
    out[np.isnan(values)] = 0x7FF8000000000000
    return out


TEXT_COLUMNS = ("site", "construction")


def assert_frame_is_csv(frame, header, rows):
    assert list(frame.columns) == header
    assert len(frame) == len(rows)
    for i, column in enumerate(header):
        texts = [row[i] for row in rows]
        if column in TEXT_COLUMNS:
            assert list(frame[column]) == texts
            continue
        wanted = bits([float(t) for t in texts])
        got = bits(frame[column].to_numpy())
        differ = np.nonzero(wanted != got)[0]
        assert differ.size == 0, "%s row %d: csv %s, quor %r" % (
            column, differ[0], texts[differ[0]], frame[column].iloc[differ[0]])


SITES = ("site,acceleration,velocity,displacement\n"
         "A,1,48,36\nb-2,0.35,14.5,11.25\nC.3,1.2,61,40\nd_4,0.6,20,30\n")
SITES_METRIC = ("site,acceleration,velocity,displacement\n"
                "A,9.81,1.2,900\nB,3.3,0.41,275\n")


def sites_arrays(text):
    rows = list(csv.DictReader(io.StringIO(text)))
    return {"site": [r["site"] for r in rows],
            "acceleration": np.array([float(r["acceleration"]) for r in rows]),
            "velocity": np.array([float(r["velocity"]) for r in rows]),
            "displacement": np.array([float(r["displacement"]) for r in rows])}


# (quor-spectrum's arguments, its sites file or None, design_spectra's arguments)
TABLES = [
    (["-a", "1", "-v", "48", "-d", "36"], None, dict(acceleration=1, velocity=48, displacement=36)),
    (["--units", "metric", "-a", "9.81", "-v", "1.2", "-d", "900", "-z", "0.02,0.05,0.1"], None,
     dict(acceleration=9.81, velocity=1.2, displacement=900, units="metric", damping=[0.02, 0.05, 0.1])),
    (["-a", "0.5", "-v", "30", "-d", "20", "-m", "1,2,4", "-z", "0.07"], None,
     dict(acceleration=0.5, velocity=30, displacement=20, ductility=[1, 2, 4], damping=0.07)),
    # The lowest damping ratio either construction takes, and one near
    # newmark-hall's highest.
    (["-a", "1", "-v", "48", "-d", "36", "-z", "0.005,0.2"], None,
     dict(acceleration=1, velocity=48, displacement=36, damping=[0.005, 0.2])),
    (["-z", "0.02,0.05", "-m", "1.5,3"], SITES, dict(sites_arrays(SITES), damping=[0.02, 0.05], ductility=[1.5, 3])),
    (["-z", "0.05,0.1"], SITES, dict(sites_arrays(SITES), damping=np.array([0.05, 0.1]))),
    (["--units", "metric", "-m", "2"], SITES_METRIC, dict(sites_arrays(SITES_METRIC), units="metric", ductility=2)),
]


CONSTRUCTIONS = ["newmark-hall", "velocity-factor"]


@pytest.mark.parametrize("construction", CONSTRUCTIONS)
@pytest.mark.parametrize("args,sites,kwargs", TABLES)
def test_frame_is_quor_spectrum_csv(args, sites, kwargs, construction, tmp_path):
    header, rows = cli_table(args + ["--construction", construction], sites, tmp_path)
    result = quor.design_spectra(**kwargs, construction=construction)
    assert result.construction == construction
    assert_frame_is_csv(result.to_pandas(), header, rows)


def test_the_default_construction_is_quor_spectrums_for_a_csv():
    header, rows = cli_table(CLI_SITE, None, None)
    assert_frame_is_csv(quor.design_spectra(**ONE_SITE).to_pandas(), header, rows)


def test_the_constructions_differ():
    # The two constructions amplify the acceleration region by different
    # factors, so a table that came out the same for both would mean the
    # construction never reached the core.
    spectra = [quor.design_spectra(**ONE_SITE, construction=c) for c in CONSTRUCTIONS]
    assert not np.array_equal(spectra[0].median_psv, spectra[1].median_psv)
    assert np.array_equal(spectra[0].ground_psv, spectra[1].ground_psv)


# Each array's column in the frame, by the quantity after the curve's name.
COLUMN_OF = {
    "english": {"psv": "psv_in_sec", "psa": "psa_g", "sd": "sd_in", "psv_y": "psv_y_in_sec", "psa_y": "psa_y_g",
                "sd_y": "sd_y_in", "um": "um_in", "ry": "ry"},
    "metric": {"psv": "psv_m_sec", "psa": "psa_m_sec2", "psa_g": "psa_g", "sd": "sd_mm", "psv_y": "psv_y_m_sec",
               "psa_y": "psa_y_m_sec2", "psa_y_g": "psa_y_g", "sd_y": "sd_y_mm", "um": "um_mm", "ry": "ry"},
}


@pytest.mark.parametrize("units,peaks", [("english", ([1, 0.5], [48, 30], [36, 20])),
                                         ("metric", ([9.81, 3.3], [1.2, 0.41], [900, 275]))])
def test_arrays_are_the_frames_columns_and_numpy_owns_no_copy(units, peaks):
    result = quor.design_spectra(*peaks, damping=[0.02, 0.05], ductility=[2], units=units)
    assert result.median_psv.shape == (4, 149) and result.sigma_um.shape == (4, 149)
    assert list(result.damping) == [0.02, 0.05, 0.02, 0.05]
    assert list(result.site_index) == [0, 0, 1, 1]
    frame = result.to_pandas()
    assert len(result.arrays()) == len(frame.columns) - 5  # all but site, damping, construction, ductility, period
    for key, array in result.arrays().items():
        curve, quantity = key.split("_", 1)
        column = frame[curve + "_" + COLUMN_OF[units][quantity]].to_numpy()
        assert (bits(column) == bits(array.reshape(-1))).all(), key
        # numpy holds the module's own buffer, freed with the array.
        assert array.base is not None and type(array.base).__name__ == "PyCapsule"
    # Pseudo-acceleration in g by the formula coded here: 2*pi*psv/T over
    # g in the run's length per sec^2; an English run's is its psa itself.
    g = {"english": 386, "metric": 9.80665}[units]
    for curve, y in (("median", ""), ("sigma", "_y")):
        psv = getattr(result, curve + "_psv" + y)
        psa_g = (psv * (2 * math.pi)) / result.periods / g
        assert np.array_equal(psa_g, getattr(result, curve + "_psa" + y + "_g")), curve + y
    elastic = quor.design_spectra(1, 48, 36)
    assert elastic.median_ry is None and elastic.median_psa_y_g is None and elastic.ductility is None


# (design_spectra's arguments, quor-spectrum's arguments, its sites file or None)
REFUSALS = [
    (dict(damping=[0.05, 0.05]), ["-z", "0.05,0.05"], None),
    # Outside each construction's range of damping ratios: 0 and below, and
    # above its highest, with the hint for a percentage.
    (dict(damping=0), ["-z", "0"], None),
    (dict(damping=[0.05, -0.02, 0.0049]), ["-z", "0.05,-0.02,0.0049"], None),
    (dict(damping=[0.21, 5]), ["-z", "0.21,5"], None),
    (dict(damping=[0.21, 0.25], construction="velocity-factor"),
     ["-z", "0.21,0.25", "--construction", "velocity-factor"], None),
    (dict(construction="Newmark-Hall"), ["--construction", "Newmark-Hall"], None),
    (dict(damping=float("nan")), ["-z", "nan"], None),
    (dict(damping=[0.05, float("inf")]), ["-z", "0.05,inf"], None),
    (dict(damping=[]), ["-z", ""], None),
    (dict(ductility=[0.5]), ["-m", "0.5"], None),
    (dict(ductility=[2, 2]), ["-m", "2,2"], None),
    (dict(ductility=float("-inf")), ["-m", "-inf"], None),
    (dict(units="imperial"), ["--units", "imperial"], None),
    (dict(acceleration=1, velocity=1, displacement=1000), ["-a", "1", "-v", "1", "-d", "1000"], None),
    # T1 below 1/8 s: no inelastic construction for mu > 1.
    (dict(acceleration=1, velocity=5, displacement=36, ductility=[1, 2, 8]),
     ["-a", "1", "-v", "5", "-d", "36", "-m", "1,2,8"], None),
    (dict(acceleration=[1, 1], velocity=[48, 1], displacement=[36, 1000], site=["A", "B"]), [],
     "site,acceleration,velocity,displacement\nA,1,48,36\nB,1,1,1000\n"),
    (dict(acceleration=[1, float("nan")], velocity=[48, float("inf")], displacement=[36, 36], site=["A", "B"]), [],
     "site,acceleration,velocity,displacement\nA,1,48,36\nB,nan,inf,36\n"),
    (dict(acceleration=[1, 1], velocity=[48, 48], displacement=[36, 36], site=["A", "b/c"]), [],
     "site,acceleration,velocity,displacement\nA,1,48,36\nb/c,1,48,36\n"),
    (dict(acceleration=[1, 1], velocity=[48, 48], displacement=[36, 36], site=["A", "nul.txt"]), [],
     "site,acceleration,velocity,displacement\nA,1,48,36\nnul.txt,1,48,36\n"),
    # A ratio no site can take is told once, not for every site.
    (dict(acceleration=[1, 1], velocity=[48, 48], displacement=[36, 36], site=["A", "B"], damping=0), ["-z", "0"],
     "site,acceleration,velocity,displacement\nA,1,48,36\nB,1,48,36\n"),
]
ONE_SITE = dict(acceleration=1, velocity=48, displacement=36)
CLI_SITE = ["-a", "1", "-v", "48", "-d", "36"]


def without_place(message):
    """A message without the place of its site: quor-spectrum's file line,
    quor's index, or an option's name."""
    message = re.sub(r"^quor-spectrum: ", "", message)
    message = re.sub(r"^\S+ line \d+: ", "", message)
    message = re.sub(r"^site at index \d+: ", "", message)
    return re.sub(r"^(-[zm]: |--(?=units|construction))", "", message)


@pytest.mark.parametrize("kwargs,args,sites", REFUSALS)
def test_refused_with_quor_spectrums_words(kwargs, args, sites, tmp_path):
    cli_args = args if sites is not None or "-a" in args else CLI_SITE + args
    status, _, err = run_cli(cli_args + ["-f", "csv"], sites, tmp_path)
    assert status in (1, 2), err
    wanted = [without_place(line) for line in err.splitlines() if not line.startswith("Try ")]
    with pytest.raises(ValueError) as refused:
        quor.design_spectra(**dict(ONE_SITE, **kwargs))
    assert [without_place(line) for line in str(refused.value).splitlines()] == wanted


def test_refusals_name_the_site_and_all_are_reported():
    count = 30
    with pytest.raises(ValueError) as refused:
        quor.design_spectra(np.ones(count), np.ones(count), np.full(count, 1000.0))
    lines = str(refused.value).splitlines()
    assert lines[0].startswith("site at index 0: input error: cross-over periods")
    assert lines[19].startswith("site at index 19: ")
    assert lines[20] == "... and 10 more errors"


def test_a_repeated_name_is_refused_at_its_index(tmp_path):
    # quor-spectrum's message, its lines of the sites file as indices.
    names = ["A", "B c", "a", "b_C"]
    sites = "site,acceleration,velocity,displacement\n" + "".join("%s,1,48,36\n" % n for n in names)
    status, _, err = run_cli(["-f", "csv"], sites, tmp_path)
    assert status == 1, err
    index = lambda line: str(int(line) - 2)
    wanted = [re.sub(r" of line (\d+) ", lambda m: " at index %s " % index(m.group(1)),
                     re.sub(r"^quor-spectrum: \S+ line (\d+): ", lambda m: "site at index %s: " % index(m.group(1)), line))
              for line in err.splitlines()]
    assert len(wanted) == 2 and "at index 0 (file names must differ" in wanted[0], wanted
    with pytest.raises(ValueError) as refused:
        quor.design_spectra([1] * 4, [48] * 4, [36] * 4, site=names)
    assert str(refused.value).splitlines() == wanted


@pytest.mark.parametrize("kwargs,error", [
    (dict(acceleration=[1, 2], velocity=[48, 48, 48]), ValueError),
    (dict(acceleration=np.ones((2, 2))), ValueError),
    (dict(acceleration="1"), TypeError),
    (dict(acceleration=None), TypeError),
    (dict(acceleration=[1, "2"]), TypeError),
    (dict(acceleration=1 + 2j), TypeError),
    (dict(damping="0.05"), TypeError),
    (dict(units=None), TypeError),
    (dict(construction=None), TypeError),
    (dict(site=["A", "B"]), ValueError),
    (dict(site=[1]), TypeError),
    (dict(periods=[0.1, 1.0]), ValueError),
    # quor-spectrum refuses a sites file of no site, too.
    (dict(acceleration=[], velocity=[], displacement=[]), ValueError),
    (dict(acceleration=np.array([]), velocity=1, displacement=1, ductility=2), ValueError),
])
def test_wrong_types_and_shapes(kwargs, error):
    with pytest.raises(error):
        quor.design_spectra(**dict(ONE_SITE, **kwargs))


def random_value(r, depth=0):
    choices = [
        lambda: r.choice([0, 1, -1, 0.05, 1e308, -1e-308, 5e-324, 2 ** 70, float("nan"), float("inf"),
                          -float("inf"), True, None, "1", b"1", {}, object(), 1 + 1j]),
        lambda: r.uniform(-2, 60),
        lambda: np.array([r.uniform(-1, 50) for _ in range(r.randrange(0, 5))],
                         dtype=r.choice([np.float64, np.float32, np.int64, np.uint8, object, bool, complex])),
        lambda: np.full((r.randrange(0, 3), r.randrange(0, 3)), r.uniform(0, 2)),
        lambda: np.array([], dtype=np.float64),
        lambda: np.float32(r.uniform(0, 2)),
    ]
    if depth == 0:
        choices.append(lambda: [random_value(r, 1) for _ in range(r.randrange(0, 4))])
        choices.append(lambda: tuple(r.uniform(0, 50) for _ in range(r.randrange(0, 4))))
    return r.choice(choices)()


def test_fuzz_raises_only_value_or_type_errors():
    r = random.Random(20240611)
    outcomes = {"computed": 0, "ValueError": 0, "TypeError": 0}
    for _ in range(3000):
        kwargs = {name: random_value(r) if r.random() < 0.5 else r.uniform(0.05, 50)
                  for name in ("acceleration", "velocity", "displacement")}
        if r.random() < 0.4:
            kwargs["damping"] = random_value(r)
        if r.random() < 0.3:
            kwargs["ductility"] = random_value(r)
        if r.random() < 0.2:
            kwargs["units"] = r.choice(["english", "metric", "", "Metric", None, 3, "\xff\n"])
        if r.random() < 0.2:
            kwargs["construction"] = r.choice(CONSTRUCTIONS + ["", "newmark_hall", b"newmark-hall"])
        if r.random() < 0.2:
            kwargs["site"] = r.choice([None, "A", ["A"], ["A", "a"], ["", "x y"], [1], "AB"])
        try:
            result = quor.design_spectra(**kwargs)
        except (ValueError, TypeError) as error:
            outcomes[type(error).__name__] += 1
            assert str(error)
            continue
        outcomes["computed"] += 1
        assert result.median_psv.shape == (len(result), 149)
        assert len(result.to_pandas()) == len(result) * 149
    # The fuzz reaches every outcome, so it tests the paths it claims to.
    assert min(outcomes.values()) > 0, outcomes


def counter_advanced_during(call, attempts):
    """Whether a counting thread ran while `call` ran, in any of `attempts`
    calls.

    With the switch interval at 1000 s the interpreter never takes the GIL
    from the thread that holds it: the counting thread runs only when the
    main thread lets the GIL go. Between reading the count before and after
    a call the main thread does nothing that lets it go but the call
    itself, so a call that keeps the GIL cannot change the count, however
    long it takes. The counter waits on an Event between counts, which lets
    the GIL go, so that the main thread gets it back. The repeats are only
    for a machine slow to wake the thread; nothing measures time."""
    count = [0]
    stop = threading.Event()
    counting = threading.Event()

    def counter():
        while not stop.is_set():
            count[0] += 1
            counting.set()
            stop.wait(0.0001)

    old_interval = sys.getswitchinterval()
    thread = threading.Thread(target=counter)
    thread.start()
    try:
        assert counting.wait(60)
        sys.setswitchinterval(1000)
        # A wait of the GIL begun under the old interval ends here.
        time.sleep(0.05)
        for _ in range(attempts):
            before = count[0]
            call()
            after = count[0]
            if after > before:
                return True
        return False
    finally:
        sys.setswitchinterval(old_interval)
        stop.set()
        thread.join()


def test_the_gil_is_released_while_computing():
    # float64 arrays made beforehand: the call makes no copy of its own in
    # numpy, which might let the GIL go for a while by itself.
    a = np.linspace(0.2, 1.2, 20000)
    v, d = 48 * a, 36 * a
    assert counter_advanced_during(lambda: quor.design_spectra(a, v, d), attempts=20)
    # The check itself: a long call that keeps the GIL (bytes.count) never
    # lets the counter run.
    text = b"x" * (64 << 20)
    assert not counter_advanced_during(lambda: text.count(b"y"), attempts=5)


def test_derived_arrays_are_made_once_when_first_read():
    # A fresh result, read by attribute before arrays() or to_pandas():
    # the deformation by the formula coded here, (psv*T)/(2*pi) in the
    # run's length (mm: times 1000), and the peak deformation mu times the
    # yield one; each array is made once, and an English run's "_g"
    # pseudo-acceleration is its psa itself.
    metric = quor.design_spectra([9.81, 3.3], [1.2, 0.41], [900, 275], ductility=[1.5, 3], units="metric")
    sd = ((metric.median_psv * metric.periods) / (2 * math.pi)) * 1000
    assert (bits(metric.median_sd) == bits(sd)).all()
    um = metric.ductility[:, None] * (((metric.sigma_psv_y * metric.periods) / (2 * math.pi)) * 1000)
    assert (bits(metric.sigma_um) == bits(um)).all()
    assert metric.median_sd is metric.arrays()["median_sd"] and metric.sigma_um is metric.sigma_um
    english = quor.design_spectra(1, 48, 36, ductility=2)
    assert english.median_psa_y_g is english.median_psa_y and english.ground_psa_g is english.arrays()["ground_psa"]
    with pytest.raises(AttributeError):
        english.median_psa_sideways
