#!/usr/bin/env python3
"""10,000 design spectra into numpy on one core, against numpy allocating
and filling the same nine arrays (the floor: the memory itself), and the
numbers checked bit for bit against quor-spectrum's csv of the same sites.
A measurement, not a test. The goal: at most 50 ms.

The call computes the pseudo-velocities and Ry; the pseudo-accelerations
and deformations are derived when first read, so the time with every array
read (arrays()) is given as well. To compare two builds in one run, run
this once with each one's PYTHONPATH, one after the other.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_spectra.py QUOR_SPECTRUM [SITES]

Use a Release build's module (cmake -DCMAKE_BUILD_TYPE=Release) or the one
pip installs; the GIL is released, but one call uses one core.
"""
import csv
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import quor

ROUNDS = 15


def best(function):
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        result = function()
        times.append(time.perf_counter() - start)
        del result
    return min(times), sorted(times)[len(times) // 2]


def main():
    quor_spectrum = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    r = np.random.default_rng(20261218)
    a = np.round(r.uniform(0.1, 1.5, count), 3)
    v = np.round(48 * a * r.uniform(0.8, 1.2, count), 2)
    d = np.round(36 * a * r.uniform(0.8, 1.2, count), 2)
    names = ["S%06d" % i for i in range(count)]

    def floor():
        arrays = [np.empty((count, 149)) for _ in range(9)]
        for array in arrays:
            array.fill(1.0)
        return arrays

    quor_best, quor_median = best(lambda: quor.design_spectra(a, v, d, site=names))
    every_best, every_median = best(lambda: quor.design_spectra(a, v, d, site=names).arrays())
    floor_best, floor_median = best(floor)
    print("%d spectra, best (median) of %d runs, one thread:" % (count, ROUNDS))
    print("  quor.design_spectra into numpy  %7.1f ms (%7.1f)" % (quor_best * 1e3, quor_median * 1e3))
    print("  ... with every array read       %7.1f ms (%7.1f)" % (every_best * 1e3, every_median * 1e3))
    print("  numpy filling the same arrays  %7.1f ms (%7.1f)" % (floor_best * 1e3, floor_median * 1e3))
    print("  quor / floor                    %7.2f   (goal: quor at most 50 ms)" % (quor_best / floor_best))

    start = time.perf_counter()
    frame = quor.design_spectra(a, v, d, site=names).to_pandas()
    print("  to_pandas() as well             %7.1f ms" % ((time.perf_counter() - start) * 1e3))
    with tempfile.TemporaryDirectory() as work:
        sites = os.path.join(work, "sites.csv")
        with open(sites, "w") as f:
            f.write("site,acceleration,velocity,displacement\n")
            for row in zip(names, a, v, d):
                f.write("%s,%r,%r,%r\n" % row)
        out = os.path.join(work, "out.csv")
        subprocess.run([quor_spectrum, "--sites", sites, "--construction", "newmark-hall", "-f", "csv", "-o", out],
                       check=True)
        with open(out, newline="") as f:
            rows = list(csv.reader(f))
    assert list(frame.columns) == rows[0] and len(frame) == len(rows) - 1
    for i, column in enumerate(rows[0][1:], start=1):
        if column == "construction":
            assert list(frame[column]) == [row[i] for row in rows[1:]]
            continue
        wanted = np.array([float(row[i]) for row in rows[1:]])
        got = frame[column].to_numpy(dtype=np.float64)
        same = (wanted.view(np.uint64) == got.view(np.uint64)) | (np.isnan(wanted) & np.isnan(got))
        assert same.all(), column
    print("  bit-identical to quor-spectrum's csv: %d rows x %d columns" % (len(frame), len(rows[0])))


if __name__ == "__main__":
    main()
