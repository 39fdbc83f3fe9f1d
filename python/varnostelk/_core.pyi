# The compiled part of the package; use the functions of varnostelk itself.
from typing import Any, Dict, List, Optional, Tuple

import numpy as np

version: str

# The columns of the frame as arrays and codes (see python/src/frame_columns.h).
def zone_budget_from_file(
    budget: bytes,
    zones: bytes,
    max_cells: Optional[int] = ...,
    max_zones: Optional[int] = ...,
    max_terms: Optional[int] = ...,
    real_bytes: Optional[int] = ...,
    grid: Optional[bytes] = ...,
) -> Dict[str, Any]: ...
def zone_budget_from_array(
    budget: bytes,
    zones: np.ndarray,
    members: List[List[int]],
    max_cells: Optional[int] = ...,
    max_zones: Optional[int] = ...,
    max_terms: Optional[int] = ...,
    real_bytes: Optional[int] = ...,
    grid: Optional[bytes] = ...,
) -> Dict[str, Any]: ...
def read_zone_file(
    path: bytes, max_zones: Optional[int] = ...
) -> Tuple[np.ndarray, List[List[int]]]: ...
# The message of a name that the rules of names refuse, or None.
def zone_name_fault(zone: int, name: str, max_zones: Optional[int] = ...) -> Optional[str]: ...
def composite_name_fault(name: str) -> Optional[str]: ...
def composite_name(index: int) -> str: ...
