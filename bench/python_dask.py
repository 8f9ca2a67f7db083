#!/usr/bin/env python3
"""Design spectra per second per core: quor.dask on a local cluster of
worker processes against one process alone, on the same chunks of sites.
A measurement, not a test.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_dask.py [WORKERS] [SITES] [CHUNK]
"""
import sys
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


if __name__ == "__main__":
    main()
