"""quor.dask on a local cluster of two worker processes: 20 made-up tables
of sites computed on the cluster give the same DataFrame, bit for bit, as
the same tables computed one after another in this process.

A file of its own, run as a script: the workers are new processes that
import this file's module, so the work is started under __main__ only."""

import sys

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


def same_bits(left, right):
    if list(left.columns) != list(right.columns) or len(left) != len(right):
        return False
    for column in left.columns:
        a, b = left[column].to_numpy(), right[column].to_numpy()
        if column in ("site", "construction"):
            if list(a) != list(b):
                return False
        elif not np.array_equal(a.astype(np.float64).view(np.uint64), b.astype(np.float64).view(np.uint64)):
            return False
    return True


def main():
    import pandas as pd
    from distributed import Client, LocalCluster

    import quor
    import quor.dask

    items = made_up_items(20)
    options = dict(damping=[0.02, 0.05], ductility=[1, 2.5], construction="velocity-factor")
    alone = pd.concat([quor.design_spectra(**item, **options).to_pandas() for item in items], ignore_index=True)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        spread = quor.dask.design_spectra_frame(items, client=client, **options)
        # The items went to the two worker processes.
        workers = set(client.run(lambda: __import__("os").getpid()).values())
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
    print("%d rows of 20 tables from 2 workers, bit for bit this process's" % len(spread))
    return 0


if __name__ == "__main__":
    sys.exit(main())
