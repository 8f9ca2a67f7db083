#!/usr/bin/env python3
"""Design spectra and record spectra per second per core: quor.dask on a
local cluster of worker processes against one process alone, on the same
chunks of sites and the same AT2 files (made up here: RECORDS of 16,000
steps at 0.005 s, 149 periods x 5 damping ratios each). A measurement,
not a test.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_dask.py [WORKERS] [SITES] [CHUNK] [RECORDS]
"""
import os
import sys
import tempfile
import time

import numpy as np


def main():
    import pandas as pd
    from distributed import Client, LocalCluster

    import quor
    import quor.dask

    workers = int(sys.argv[1]) if len(sys.argv) > 1 else 4
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    chunk = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    r = np.random.default_rng(7)
    a = r.uniform(0.1, 1.5, count)
    items = quor.dask.site_chunks(a, 48 * a * r.uniform(0.8, 1.2, count), 36 * a * r.uniform(0.8, 1.2, count),
                                  size=chunk)

    start = time.perf_counter()
    alone = pd.concat([quor.design_spectra(**item).to_pandas() for item in items], ignore_index=True)
    alone_s = time.perf_counter() - start
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        quor.dask.design_spectra_frame(items[:workers], client=client)  # workers warmed up
        start = time.perf_counter()
        spread = quor.dask.design_spectra_frame(items, client=client)
        spread_s = time.perf_counter() - start
    assert spread.equals(alone)
    print("%d spectra in chunks of %d, as DataFrames:" % (count, chunk))
    print("  one process:           %6.2f s  %9.0f spectra/s per core" % (alone_s, count / alone_s))
    print("  %d workers (processes): %6.2f s  %9.0f spectra/s per core  (%.2fx the one process overall)" % (
        workers, spread_s, count / spread_s / workers, alone_s / spread_s))
    records = int(sys.argv[4]) if len(sys.argv) > 4 else 64
    with tempfile.TemporaryDirectory(prefix="quor-bench-records-") as folder:
        record_throughput(workers, [write_record(folder, k) for k in range(records)])


DAMPINGS = [0.02, 0.05, 0.1, 0.15, 0.2]


def write_record(folder, k, steps=16000, step=0.005):
    r = np.random.default_rng(k)
    a = 0.2 * np.sin(np.linspace(0, np.pi, steps)) ** 2 * r.standard_normal(steps)
    path = os.path.join(folder, "R%04d.AT2" % k)
    with open(path, "w") as out:
        out.write("PEER NGA MADE UP\nR%d\nACCELERATION TIME SERIES IN UNITS OF G\nNPTS= %d, DT= %r SEC\n" % (
            k, steps, step))
        for i in range(0, steps, 5):
            out.write(" ".join(repr(float(v)) for v in a[i:i + 5]) + "\n")
    return path


def record_throughput(workers, paths):
    import pandas as pd
    from distributed import Client, LocalCluster

    import quor.dask

    start = time.perf_counter()
    alone = pd.concat([quor.dask.record_frame(p, damping=DAMPINGS) for p in paths], ignore_index=True)
    alone_s = time.perf_counter() - start
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        quor.dask.record_spectra_frame(paths[:workers], client=client, damping=DAMPINGS)  # workers warmed up
        start = time.perf_counter()
        spread = quor.dask.record_spectra_frame(paths, client=client, damping=DAMPINGS)
        spread_s = time.perf_counter() - start
    assert spread.equals(alone)
    count = len(paths)
    print("%d AT2 files of 16,000 steps, 149 periods x 5 damping ratios, read and computed, as DataFrames:" % count)
    print("  one process:           %6.2f s  %9.1f records/s per core" % (alone_s, count / alone_s))
    print("  %d workers (processes): %6.2f s  %9.1f records/s per core  (%.2fx the one process overall)" % (
        workers, spread_s, count / spread_s / workers, alone_s / spread_s))


if __name__ == "__main__":
    main()
