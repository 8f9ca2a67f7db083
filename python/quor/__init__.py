"""quor's design spectra in Python, computed by the same exact core as the
programs, so that every number is the one quor-spectrum writes.

    >>> import quor
    >>> result = quor.design_spectra(1.0, 48.0, 36.0, damping=[0.02, 0.05])
    >>> result.median_psv.shape
    (2, 149)
    >>> frame = result.to_pandas()   # quor-spectrum's csv columns and rows

pandas is imported only by to_pandas(); quor.dask (imported on its own)
spreads many computations over a dask cluster.
"""

import numbers

import numpy as np

from . import _quor

__all__ = ["DesignSpectra", "design_spectra"]

_NUMBER_KINDS = "iuf"  # numpy's integer, unsigned and floating kinds


def _peak_values(name, value):
    """A peak value as a float64 array of 0 or 1 dimensions."""
    if isinstance(value, (bool, np.bool_, str, bytes)):
        raise TypeError("%s must be a number or a 1-D array of numbers, not %s" % (name, type(value).__name__))
    try:
        array = np.asarray(value)
    except (TypeError, ValueError) as error:
        raise TypeError("%s must be a number or a 1-D array of numbers (%s)" % (name, error)) from None
    if array.dtype.kind not in _NUMBER_KINDS:
        raise TypeError("%s must be a number or a 1-D array of numbers, not %s" % (name, type(value).__name__))
    if array.ndim > 1:
        raise ValueError("%s must be a number or a 1-D array of numbers, not a %d-D array" % (name, array.ndim))
    return np.ascontiguousarray(array, dtype=np.float64)


def _value_list(name, value):
    """A number or a sequence of numbers as a list of floats."""
    if isinstance(value, (bool, np.bool_, str, bytes)):
        raise TypeError("%s must be a number or a list of numbers, not %s" % (name, type(value).__name__))
    if isinstance(value, numbers.Real):
        return [float(value)]
    try:
        array = np.asarray(value)
    except (TypeError, ValueError) as error:
        raise TypeError("%s must be a number or a list of numbers (%s)" % (name, error)) from None
    if array.dtype.kind not in _NUMBER_KINDS or array.ndim > 1:
        raise TypeError("%s must be a number or a list of numbers, not %s" % (name, type(value).__name__))
    return [float(v) for v in array.reshape(-1)]


def _site_names(site, count, one_site):
    """The sites' names, or None for sites of no name."""
    if site is None:
        return None
    if isinstance(site, str):
        if not one_site:
            raise TypeError("site must be a list of names, one for each site, when the peak values are arrays")
        return [site]
    if isinstance(site, bytes) or not hasattr(site, "__len__"):
        raise TypeError("site must be a name or a list of names, not %s" % type(site).__name__)
    names = list(site)
    for name in names:
        if not isinstance(name, str):
            raise TypeError("site must hold names (str), not %s" % type(name).__name__)
    if len(names) != count:
        raise ValueError("site gives %d names for %d sites" % (len(names), count))
    return names


class DesignSpectra:
    """The design spectra of a run: one row of each array per spectrum, one
    column per period.

    The spectra are in quor-spectrum's order: each site, at each damping
    ratio, at each ductility. Each curve (ground, median, sigma) has its
    pseudo-velocity ``<curve>_psv`` (in/sec or m/sec), pseudo-acceleration
    ``<curve>_psa`` (g or m/sec^2) and ``<curve>_psa_g`` (in g: in a metric
    run the csv's own column, in an English run the same array as
    ``<curve>_psa``), and deformation ``<curve>_sd`` (in or mm). With
    ductilities, the median and sigma curves also have ``<curve>_ry`` (the
    reduction factor Ry), ``<curve>_psv_y``, ``<curve>_psa_y``,
    ``<curve>_psa_y_g``, ``<curve>_sd_y`` (the yield values) and
    ``<curve>_um`` (the peak deformation mu * Dy); without them these are
    None.

    Attributes: ``periods`` (seconds, 1-D), ``site`` (each spectrum's site
    name, "" for a site of no name), ``site_index`` (each spectrum's site,
    counted from 0 in the input), ``damping``, ``ductility`` (None for
    elastic spectra), ``units`` ("english" or "metric"), ``construction``
    ("newmark-hall" or "velocity-factor").
    """

    _CURVES = ("ground", "median", "sigma")
    _YIELD_CURVES = ("median", "sigma")
    _YIELD_QUANTITIES = ("ry", "psv_y", "psa_y", "psa_y_g", "sd_y", "um")

    def __init__(self, computed, names, units):
        self.units = units
        self.construction = computed["construction"]
        self.periods = computed["periods"]
        self.site_index = computed["site_index"]
        self.damping = computed["damping"]
        self.ductility = computed["ductility"]
        self.site = [names[i] for i in self.site_index] if names else [""] * len(self.site_index)
        self._columns = list(computed["columns"])
        self._arrays = dict(computed["blocks"])
        for curve in self._YIELD_CURVES:
            for quantity in self._YIELD_QUANTITIES:
                setattr(self, "%s_%s" % (curve, quantity), None)
        for key, array in self._arrays.items():
            setattr(self, key, array)
        # An English run's pseudo-acceleration is in g already.
        for curve in self._CURVES if units == "english" else ():
            setattr(self, curve + "_psa_g", self._arrays[curve + "_psa"])
            if self.ductility is not None and curve in self._YIELD_CURVES:
                setattr(self, curve + "_psa_y_g", self._arrays[curve + "_psa_y"])

    def __len__(self):
        """The number of spectra."""
        return len(self.damping)

    def __repr__(self):
        kind = "inelastic" if self.ductility is not None else "elastic"
        return "<quor.DesignSpectra: %d %s %s spectra at %d periods, %s units>" % (
            len(self), kind, self.construction, len(self.periods), self.units)

    @property
    def columns(self):
        """quor-spectrum's csv columns for these spectra, in its order."""
        return list(self._columns)

    def arrays(self):
        """Every curve's array by its name ("median_psv", ...), in the order of
        the csv's columns."""
        return dict(self._arrays)

    def to_pandas(self):
        """A DataFrame of exactly quor-spectrum's csv: its columns, its rows
        (each spectrum's periods in turn) and the same numbers, bit for bit."""
        import pandas as pd

        count = len(self.periods)
        keys = {"site": np.repeat(np.array(self.site, dtype=object), count),
                "damping": np.repeat(self.damping, count),
                "construction": np.full(len(self) * count, self.construction, dtype=object),
                "period_sec": np.tile(self.periods, len(self))}
        if self.ductility is not None:
            keys["ductility"] = np.repeat(self.ductility, count)
        # The columns in the header's order; the ones after the keys are the
        # arrays, which the module gives in that order.
        arrays = iter(self._arrays.values())
        table = {column: keys[column] if column in keys else next(arrays).reshape(-1) for column in self._columns}
        return pd.DataFrame(table, columns=self._columns)


def design_spectra(acceleration, velocity, displacement, damping=0.05, ductility=None, units="english",
                   periods=None, site=None, construction="newmark-hall"):
    """Design spectra of one site or many, as quor-spectrum computes them.

    acceleration, velocity, displacement: the peak ground values, each a
    number or a 1-D array (a number applies to every site); English units:
    g, in/sec and in; metric: m/sec^2, m/sec and mm.
    damping: a damping ratio (a fraction of critical) or a list of them;
    every site is computed at each, as quor-spectrum's -z does. Each must
    be in the construction's range: from 0.005 to about 0.208
    (newmark-hall) or 0.244 (velocity-factor).
    ductility: None for elastic spectra, or a ductility factor or a list of
    them (each a finite number of at least 1), as -m does.
    units: "english" or "metric".
    periods: only None, the 149 periods from 0.01 s to 52 s of every quor
    spectrum; the core has no evaluation at other periods yet.
    site: None (sites of no name), or a name for one site, or a list of
    names, one for each site: 1 to 64 letters, digits, '.', '_' and '-',
    unique ignoring letter case, as in a sites file.
    construction: how the design curves are built from the ground motion,
    as quor-spectrum's --construction: "newmark-hall" (each region by its
    own factor, quor-spectrum's default) or "velocity-factor" (the
    dialogue's, every region by the velocity factor).

    Returns a DesignSpectra. Bad input raises ValueError with quor-spectrum's
    words (every problem of the whole input, as the program reports them;
    a problem of one of many sites is placed by its name or index), and a
    wrong type TypeError. The computation releases the GIL.
    """
    if periods is not None:
        raise ValueError("periods must be None: the spectra are computed at the 149 periods of quor's grid only")
    for name, value in (("units", units), ("construction", construction)):
        if not isinstance(value, str):
            raise TypeError("%s must be a str, not %s" % (name, type(value).__name__))
    peaks = [_peak_values(name, value) for name, value in
             (("acceleration", acceleration), ("velocity", velocity), ("displacement", displacement))]
    one_site = all(p.ndim == 0 for p in peaks)
    lengths = {p.shape[0] for p in peaks if p.ndim == 1}
    if len(lengths) > 1:
        raise ValueError("acceleration, velocity and displacement have lengths %s: give them equal lengths" %
                         ", ".join(str(p.shape[0]) if p.ndim else "(a number)" for p in peaks))
    count = lengths.pop() if lengths else 1
    peaks = [np.ascontiguousarray(np.broadcast_to(p, (count,))) for p in peaks]
    dampings = _value_list("damping", damping)
    ductilities = [] if ductility is None else _value_list("ductility", ductility)
    names = _site_names(site, count, one_site)
    computed = _quor.design_spectra(peaks[0], peaks[1], peaks[2], names or [], names is not None, one_site,
                                    dampings, ductilities, ductility is not None, units, construction)
    return DesignSpectra(computed, names, units)
