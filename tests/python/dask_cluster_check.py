"""quor.dask on a local cluster of two worker processes: 20 made-up tables
of sites, and the spectra of 20 made-up AT2 record files, computed on the
cluster give the same DataFrames, bit for bit, as the same items computed
one after another in this process.

A file of its own, run as a script: the workers are new processes that
import this file's module, so the work is started under __main__ only."""

import os
import sys
import tempfile

import numpy as np


def made_up_items(count):
    r = np.random.default_rng(20240611)
    items = []
    for k in range(count):
        n = int(r.integers(1, 40))
        a = r.uniform(0.1, 1.5, n)
        items.append({"acceleration": a, "velocity": 48 * a * r.uniform(0.8, 1.2, n),
                      "displacement": 36 * a * r.uniform(0.8, 1.2, n),
                      "site": ["T%02d-S%03d" % (k, i) for i in range(n)]})
    return items


def write_made_up_records(folder, count):
    """AT2 files of noisy records of different lengths and steps, their
    values written as repr, which reads back as the same double."""
    r = np.random.default_rng(20270103)
    paths = []
    for k in range(count):
        steps, step = int(r.integers(300, 3000)), float(r.choice([0.005, 0.01, 0.02]))
        a = np.sin(np.linspace(0, np.pi, steps)) ** 2 * r.normal(0, 0.2, steps)
        path = os.path.join(folder, "RSN%03d_MADE_UP.AT2" % k)
        with open(path, "w") as out:
            out.write("PEER NGA STRONG MOTION DATABASE RECORD\nMADE UP %d\n"
                      "ACCELERATION TIME SERIES IN UNITS OF G\nNPTS= %d, DT= %r SEC\n" % (k, steps, step))
            for i in range(0, steps, 5):
                out.write(" ".join(repr(float(v)) for v in a[i:i + 5]) + "\n")
        paths.append(path)
    return paths


def same_bits(left, right):
    if list(left.columns) != list(right.columns) or len(left) != len(right):
        return False
    for column in left.columns:
        a, b = left[column].to_numpy(), right[column].to_numpy()
        if column in ("site", "construction", "record"):
            if list(a) != list(b):
                return False
        elif not np.array_equal(a.astype(np.float64).view(np.uint64), b.astype(np.float64).view(np.uint64)):
            return False
    return True


def main():
    items = made_up_items(20)
    options = dict(damping=[0.02, 0.05], ductility=[1, 2.5], construction="velocity-factor")
    with tempfile.TemporaryDirectory(prefix="quor-dask-records-") as folder:
        return compared(items, options, write_made_up_records(folder, 20))


def compared(items, options, paths):
    import pandas as pd
    from distributed import Client, LocalCluster

    import quor
    import quor.dask

    alone = pd.concat([quor.design_spectra(**item, **options).to_pandas() for item in items], ignore_index=True)
    dampings = [0.02, 0.05, 0.1]
    records_alone = pd.concat([quor.dask.record_frame(p, damping=dampings) for p in paths], ignore_index=True)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        spread = quor.dask.design_spectra_frame(items, client=client, **options)
        records_spread = quor.dask.record_spectra_frame(paths, client=client, damping=dampings)
        # The items went to the two worker processes.
        workers = set(client.run(lambda: __import__("os").getpid()).values())
    # Each record's rows are its own spectrum, at its own default periods.
    first = records_spread[records_spread["record"] == os.path.basename(paths[0])]
    accels, step = quor.read_at2(paths[0])
    if not np.array_equal(first["psa_g"].to_numpy(), quor.record_spectra(accels, step, damping=dampings).reshape(-1)):
        print("FAILED: the cluster's rows of %s are not its spectrum" % paths[0])
        return 1
    if list(records_spread["record"].unique()) != [os.path.basename(p) for p in paths]:
        print("FAILED: the records' rows are not in the order of the files")
        return 1
    if not same_bits(records_spread, records_alone):
        print("FAILED: the cluster's record spectra differ from this process's")
        return 1
    if len(workers) != 2:
        print("FAILED: the cluster had %d workers" % len(workers))
        return 1
    if not same_bits(spread, alone):
        print("FAILED: the cluster's DataFrame differs from this process's")
        return 1
    # The tables' sites in one call give the same rows again.
    whole = quor.design_spectra(np.concatenate([i["acceleration"] for i in items]),
                                np.concatenate([i["velocity"] for i in items]),
                                np.concatenate([i["displacement"] for i in items]),
                                site=sum((i["site"] for i in items), []), **options).to_pandas()
    if not same_bits(spread, whole):
        print("FAILED: the items' frames differ from one call over all their sites")
        return 1
    print("%d rows of 20 tables and %d rows of 20 records from 2 workers, bit for bit this process's" % (
        len(spread), len(records_spread)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
