"""Many quor computations spread over dask, gathered into one tidy DataFrame.

dask (and distributed, for a cluster) is imported only when these are
called. Each item is computed where dask places it and returns a pandas
DataFrame; the frames are joined in the order of the items, so the result
is the same, bit for bit, as computing the items one after another in this
process.

    import quor.dask
    items = quor.dask.site_chunks(acceleration, velocity, displacement, site=names, size=2000)
    frame = quor.dask.design_spectra_frame(items, damping=[0.02, 0.05])

With no client, dask's default scheduler runs the items: a distributed
Client made in this process (the last one is the default), or else dask's
threads. To use a cluster, connect a client to its scheduler's address and
pass it (or just make it, which makes it the default):

    from distributed import Client
    client = Client("tcp://scheduler.example.org:8786")
    frame = quor.dask.design_spectra_frame(items, client=client)

The response spectra of many record files the same way, one tidy row per
record, damping ratio and period:

    paths = sorted(glob.glob("records/*.AT2"))
    frame = quor.dask.record_spectra_frame(paths, damping=[0.02, 0.05], client=client)

The cluster's workers must be able to import the same quor (install it
where they run, or put its folder on their PYTHONPATH), and each must see
the record files at the paths given (a shared file system).
"""

import os

import numpy as np

__all__ = ["map_frames", "design_spectra_frame", "site_chunks", "record_spectra_frame", "record_frame"]


def map_frames(function, items, client=None):
    """function(item) for every item, as a graph of dask.delayed calls, and
    the DataFrames it returns joined in the order of the items (with a new
    0-based index). `function` and the items must pickle for a cluster of
    processes: a function of a module the workers import, not a lambda."""
    import dask
    import pandas as pd

    parts = [dask.delayed(function, pure=True)(item) for item in items]
    if client is not None:
        frames = client.gather(client.compute(parts))
    else:
        frames = dask.compute(*parts)
    if not frames:
        return None
    return pd.concat(list(frames), ignore_index=True)


def _design_spectra_of(item, options):
    from . import design_spectra

    return design_spectra(**dict(options, **item)).to_pandas()


class _DesignSpectraOf:
    """A picklable design_spectra(**options, **item).to_pandas()."""

    def __init__(self, options):
        self.options = options

    def __call__(self, item):
        return _design_spectra_of(item, self.options)


def design_spectra_frame(items, client=None, **options):
    """quor-spectrum's csv table of every item as one DataFrame.

    Each item is a mapping of design_spectra's arguments for one table of
    sites (acceleration, velocity, displacement and, optionally, site); the
    other arguments (damping, ductility, units) come from `options` and are
    the same for every item. Bad input of an item raises its ValueError
    when the graph is computed. Returns None for no items."""
    return map_frames(_DesignSpectraOf(options), list(items), client=client)


def site_chunks(acceleration, velocity, displacement, site=None, size=1000):
    """The sites cut into items of at most `size` sites each, in order, for
    design_spectra_frame."""
    if size < 1:
        raise ValueError("size must be at least 1, not %r" % (size,))
    peaks = [np.atleast_1d(np.asarray(v, dtype=np.float64)) for v in (acceleration, velocity, displacement)]
    count = max(len(p) for p in peaks)
    peaks = [np.broadcast_to(p, (count,)) for p in peaks]
    names = None if site is None else list(site)
    items = []
    for start in range(0, count, size):
        item = {"acceleration": peaks[0][start:start + size].copy(),
                "velocity": peaks[1][start:start + size].copy(),
                "displacement": peaks[2][start:start + size].copy()}
        if names is not None:
            item["site"] = names[start:start + size]
        items.append(item)
    return items


RECORD_COLUMNS = ["record", "damping", "period_sec", "psa_g"]


def record_frame(path, periods=None, damping=0.05):
    """The tidy table of one AT2 file's record_spectra: a row for each
    damping ratio and period, in that order, with the file's base name as
    `record`, as quor-record names it."""
    import pandas as pd

    from . import read_at2, record_periods, record_spectra

    accels, step = read_at2(path)
    psa = record_spectra(accels, step, periods=periods, damping=damping)
    dampings, count = psa.shape
    grid = record_periods(accels, step) if periods is None else np.asarray(periods, dtype=np.float64)
    table = {"record": np.full(dampings * count, os.path.basename(os.fspath(path)), dtype=object),
             "damping": np.repeat(np.atleast_1d(np.asarray(damping, dtype=np.float64)), count),
             "period_sec": np.tile(grid, dampings),
             "psa_g": psa.reshape(-1)}
    return pd.DataFrame(table, columns=RECORD_COLUMNS)


class _RecordFrameOf:
    """A picklable record_frame(path, **options)."""

    def __init__(self, options):
        self.options = options

    def __call__(self, path):
        return record_frame(path, **self.options)


def record_spectra_frame(paths, client=None, periods=None, damping=0.05):
    """The record_frame of every AT2 file in `paths`, each read and computed
    where dask places it, joined in the order of the paths: the same
    DataFrame, bit for bit, as one process computing them in turn. A file
    that cannot be read or computed raises its ValueError when the graph is
    computed. Returns None for no paths."""
    options = {"periods": periods, "damping": damping}
    return map_frames(_RecordFrameOf(options), [os.fspath(p) for p in paths], client=client)
