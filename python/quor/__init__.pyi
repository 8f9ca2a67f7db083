# Types of the quor package; the docstrings are in __init__.py.
import os
from typing import Dict, List, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt
import pandas

_Values = Union[float, int, Sequence[float], npt.NDArray[np.floating], npt.NDArray[np.integer]]
_Array = npt.NDArray[np.float64]

class DesignSpectra:
    units: str
    construction: str
    periods: _Array
    site: List[str]
    site_index: npt.NDArray[np.uintp]
    damping: _Array
    ductility: Optional[_Array]
    ground_psv: _Array
    median_psv: _Array
    sigma_psv: _Array
    ground_psa: _Array
    median_psa: _Array
    sigma_psa: _Array
    ground_psa_g: _Array
    median_psa_g: _Array
    sigma_psa_g: _Array
    ground_sd: _Array
    median_sd: _Array
    sigma_sd: _Array
    median_ry: Optional[_Array]
    median_psv_y: Optional[_Array]
    median_psa_y: Optional[_Array]
    median_psa_y_g: Optional[_Array]
    median_sd_y: Optional[_Array]
    median_um: Optional[_Array]
    sigma_ry: Optional[_Array]
    sigma_psv_y: Optional[_Array]
    sigma_psa_y: Optional[_Array]
    sigma_psa_y_g: Optional[_Array]
    sigma_sd_y: Optional[_Array]
    sigma_um: Optional[_Array]
    def __len__(self) -> int: ...
    @property
    def columns(self) -> List[str]: ...
    def arrays(self) -> Dict[str, _Array]: ...
    def to_pandas(self) -> pandas.DataFrame: ...

def design_spectra(
    acceleration: _Values,
    velocity: _Values,
    displacement: _Values,
    damping: _Values = ...,
    ductility: Optional[_Values] = ...,
    units: str = ...,
    periods: None = ...,
    site: Union[None, str, Sequence[str]] = ...,
    construction: str = ...,
) -> DesignSpectra: ...

_Record = Union[Sequence[float], npt.NDArray[np.floating], npt.NDArray[np.integer]]
_Path = Union[str, bytes, os.PathLike]

def read_at2(path: _Path) -> Tuple[_Array, float]: ...
def record_periods(accels: _Record, time_step: float) -> _Array: ...
def record_spectra(
    accels: _Record,
    time_step: float,
    periods: Optional[_Values] = ...,
    damping: _Values = ...,
    units: str = ...,
) -> _Array: ...
def rotd_spectra(
    a1: _Record,
    a2: _Record,
    time_step: float,
    periods: Optional[_Values] = ...,
    damping: _Values = ...,
    percentiles: _Values = ...,
    units: str = ...,
) -> _Array: ...

class DuctilitySpectra:
    periods: _Array
    damping: _Array
    ductility: _Array
    reduction: _Array
    yield_psa_g: _Array
    yield_displacement_m: _Array
    peak_deformation_m: _Array
    ductility_reached: _Array
    reached: npt.NDArray[np.bool_]

def ductility_spectra(
    accels: _Record,
    time_step: float,
    ductility: _Values,
    periods: Optional[_Values] = ...,
    damping: _Values = ...,
    units: str = ...,
) -> DuctilitySpectra: ...
