# Types of quor.dask; the docstrings are in dask.py.
from typing import Any, Callable, Dict, Iterable, List, Optional, Sequence

import pandas

def map_frames(function: Callable[[Any], pandas.DataFrame], items: Iterable[Any],
               client: Any = ...) -> Optional[pandas.DataFrame]: ...
def design_spectra_frame(items: Iterable[Dict[str, Any]], client: Any = ..., **options: Any) -> Optional[pandas.DataFrame]: ...
def site_chunks(acceleration: Any, velocity: Any, displacement: Any, site: Optional[Sequence[str]] = ...,
                size: int = ...) -> List[Dict[str, Any]]: ...
