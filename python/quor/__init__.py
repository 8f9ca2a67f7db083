"""quor's design spectra in Python, computed by the same exact core as the
programs, so that every number is the one quor-spectrum writes.

    >>> import quor
    >>> result = quor.design_spectra(1.0, 48.0, 36.0, damping=[0.02, 0.05])
    >>> result.median_psv.shape
    (2, 149)
    >>> frame = result.to_pandas()   # quor-spectrum's csv columns and rows

The response spectra of recorded ground motions come from the same core
as quor-record's:

    >>> accels, step = quor.read_at2("RSN1_HELENA.A_A-HMC180.AT2")
    >>> psa = quor.record_spectra(accels, step, damping=[0.02, 0.05])
    >>> psa.shape == (2, len(quor.record_periods(accels, step)))
    True

pandas is imported only by to_pandas(); quor.dask (imported on its own)
spreads many computations over a dask cluster.
"""

import os

import numbers

import numpy as np

from . import _quor

__all__ = ["DesignSpectra", "design_spectra", "read_at2", "record_periods", "record_spectra", "rotd_spectra",
           "DuctilitySpectra", "ductility_spectra"]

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

    The pseudo-velocities and Ry are computed by design_spectra; each other
    array is derived from its curve's pseudo-velocities, with the same
    expressions, when first read (as an attribute, by arrays() or by
    to_pandas()), and kept.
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
        # Every array by its key, in the csv's order; None until derived.
        self._arrays = dict(computed["blocks"])
        self._derived = computed["derived"]
        self._ground_acceleration = computed["ground_acceleration"]
        for curve in self._YIELD_CURVES:
            for quantity in self._YIELD_QUANTITIES:
                setattr(self, "%s_%s" % (curve, quantity), None)
        # The attribute names of the arrays; an English run's
        # pseudo-acceleration is in g already, so its "_g" name is the same
        # array.
        self._keys = {key: key for key in self._arrays}
        for curve in self._CURVES if units == "english" else ():
            self._keys[curve + "_psa_g"] = curve + "_psa"
            if self.ductility is not None and curve in self._YIELD_CURVES:
                self._keys[curve + "_psa_y_g"] = curve + "_psa_y"
        for name, key in self._keys.items():
            if self._arrays[key] is not None:
                setattr(self, name, self._arrays[key])
            elif name in self.__dict__:
                del self.__dict__[name]

    def __getattr__(self, name):
        # Called only for an attribute not set: a derived array not yet read.
        keys = self.__dict__.get("_keys")
        if keys is None or name not in keys:
            raise AttributeError("%r object has no attribute %r" % (type(self).__name__, name))
        array = self._array(keys[name])
        setattr(self, name, array)
        return array

    def _array(self, key):
        array = self._arrays[key]
        if array is None:
            source, quantity = self._derived[key]
            ductility = self.ductility if self.ductility is not None else np.empty(0)
            array = _quor.derive(self._arrays[source], self.periods, self._ground_acceleration, ductility,
                                 quantity, self.units)
            self._arrays[key] = array
        return array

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
        return {key: self._array(key) for key in self._arrays}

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
        arrays = iter(self.arrays().values())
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


def _record(name, value):
    """Accelerations as a 1-D float64 array in C order: the caller's own
    array when it is one already (the module copies it once, to compute
    without the GIL)."""
    if isinstance(value, (bool, np.bool_, str, bytes)):
        raise TypeError("%s must be a 1-D array of accelerations, not %s" % (name, type(value).__name__))
    try:
        array = np.asarray(value)
    except (TypeError, ValueError) as error:
        raise TypeError("%s must be a 1-D array of accelerations (%s)" % (name, error)) from None
    if array.dtype.kind not in _NUMBER_KINDS:
        raise TypeError("%s must be a 1-D array of accelerations, not an array of %s" % (name, array.dtype))
    if array.ndim != 1:
        raise ValueError("%s must be a 1-D array of accelerations, not a %d-D array" % (name, array.ndim))
    return np.ascontiguousarray(array, dtype=np.float64)


def _number(name, value):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError("%s must be a number, not %s" % (name, type(value).__name__))
    try:
        return float(value)
    except OverflowError:
        raise ValueError("%s %s is too large for a double" % (name, value)) from None


def _units(units):
    if not isinstance(units, str):
        raise TypeError("units must be a str, not %s" % type(units).__name__)
    return units


def _periods(periods):
    return None if periods is None else _value_list("periods", periods)


def read_at2(path):
    """The accelerations (in g, a float64 array) and the time step (in
    seconds) of a PEER NGA .AT2 file, read as quor-record reads it: both
    forms of the count and step line, any number of values to a line.

    A file that cannot be read, a header that promises more or fewer points
    than follow, a value that is not a finite number or a step <= 0 raises
    ValueError with quor-record's words, naming the file and the line."""
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError("path must be a str, bytes or a path, not %s" % type(path).__name__)
    # The file system's own bytes, so that a name that is not UTF-8 opens
    # the file it names; a NUL would end the name early.
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError("%s: a path cannot hold a NUL byte" % encoded.decode("utf-8", "backslashreplace"))
    return _quor.read_at2(encoded)


def record_periods(accels, time_step):
    """The periods (seconds) record_spectra, rotd_spectra and
    ductility_spectra take when none are given: quor's 149-period grid
    (0.01 s to 52 s) up to the record's duration, (len(accels) - 1) *
    time_step, beyond which an oscillator has not gone through one cycle of
    its own and its peak says more about the record's processing than about
    the motion."""
    return _quor.record_periods(_record("accels", accels), _number("time_step", time_step))


def record_spectra(accels, time_step, periods=None, damping=0.05, units="g"):
    """The elastic response spectrum of a record: the pseudo-accelerations,
    in g, as a float64 array of shape (damping ratios, periods).

    accels: the ground accelerations at a uniform step from time 0, in
    `units` ("g", "m/s2", "cm/s2" or "in/s2"); time_step: seconds.
    periods: None for record_periods(accels, time_step), or a list of
    increasing periods in seconds (0 gives the peak ground acceleration).
    damping: a ratio of critical damping from 0 to below 1, or a list.

    Each value is the peak of the damped linear oscillator started at rest,
    exact for the record taken as linear between samples (each step cut
    into sub-steps of at most a tenth of the period), times (2 pi / T)^2:
    the digits of quor-record's psa_g column. Bad input raises ValueError
    in quor-record's words. The computation releases the GIL."""
    return _quor.record_spectra(_record("accels", accels), _number("time_step", time_step), _periods(periods),
                                _value_list("damping", damping), _units(units))


def rotd_spectra(a1, a2, time_step, periods=None, damping=0.05, percentiles=(50, 100), units="g"):
    """Orientation-independent spectra of two horizontal components, as
    quor-record's --rotd: for each oscillator, the peak over time of the
    response rotated to each angle from 0 to 179 degrees, and the
    percentiles of those 180 peaks (50: RotD50, 100: RotD100), interpolated
    between ranks as numpy.percentile does.

    Returns the pseudo-accelerations in g as a float64 array of shape
    (damping ratios, periods, percentiles). a1 and a2 have the same length
    and step; the other arguments are record_spectra's. The computation
    releases the GIL."""
    return _quor.rotd_spectra(_record("a1", a1), _record("a2", a2), _number("time_step", time_step),
                              _periods(periods), _value_list("damping", damping),
                              _value_list("percentiles", percentiles), _units(units))


class DuctilitySpectra:
    """Constant-ductility spectra of a record: for each damping ratio,
    period and ductility (the arrays' three axes, in that order), the
    elastic-perfectly-plastic oscillator of the largest yield strength whose
    peak ductility is the one asked for, to within 1 %.

    Attributes: ``periods``, ``damping``, ``ductility`` (1-D, the axes);
    ``reduction`` (Ry, the elastic strength over the yield strength),
    ``yield_psa_g`` (the yield strength per unit mass, in g),
    ``yield_displacement_m`` and ``peak_deformation_m`` (metres),
    ``ductility_reached`` (the peak over the yield displacement found) and
    ``reached`` (False where no strength down to 1e-4 of the elastic one
    gives the ductility, as for a record that never moves). A period of 0
    is rigid: its strength is the peak ground acceleration, Ry = 1.
    """

    def __init__(self, computed, damping, ductility):
        self.periods = computed["periods"]
        self.damping = np.array(damping)
        self.ductility = np.array(ductility)
        for key in ("reduction", "yield_psa_g", "yield_displacement_m", "peak_deformation_m",
                    "ductility_reached", "reached"):
            setattr(self, key, computed[key])

    def __repr__(self):
        return "<quor.DuctilitySpectra: %d damping ratios x %d periods x %d ductilities>" % (
            len(self.damping), len(self.periods), len(self.ductility))


def ductility_spectra(accels, time_step, ductility, periods=None, damping=0.05, units="g"):
    """Constant-ductility spectra of a record, as quor-record's -m: a
    DuctilitySpectra of the reduction factor Ry, the yield strength and the
    peak deformation at every damping ratio, period and ductility.

    ductility: a factor of at least 1, or a list; the other arguments are
    record_spectra's. Each point takes many runs of the oscillator, so this
    is slower than record_spectra by some hundred times. The computation
    releases the GIL."""
    dampings = _value_list("damping", damping)
    ductilities = _value_list("ductility", ductility)
    computed = _quor.ductility_spectra(_record("accels", accels), _number("time_step", time_step), ductilities,
                                       _periods(periods), dampings, _units(units))
    return DuctilitySpectra(computed, dampings, ductilities)
