"""Zone water budgets of a ground-water flow model as pandas data frames.

``zone_budget`` reads a model's cell-by-cell budget file and returns the budget of every zone
and composite zone for every time step as one data frame, with the columns and values of the
table that ``varnostelk --csv`` writes; ``read_zone_file`` turns a zone file into an array of
zone numbers and a mapping of composite zones, to start from. Every failure raises
``varnostelk.Error``, which is also the built-in exception of its kind: ``FileNotFoundError``
for a missing file, ``ValueError`` for an argument's bad value, ``TypeError`` for its wrong type
(see ``varnostelk._error``).
"""

import os
from typing import Dict, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import pandas as pd

from . import _core
from ._error import (
    ArgumentError,
    ArgumentTypeError,
    Error,
    FileError,
    FilePermissionError,
    IsAFolderError,
    MissingFileError,
    NotAFolderError,
    OutOfMemoryError,
)

__all__ = [
    "Error",
    "FileError",
    "MissingFileError",
    "FilePermissionError",
    "IsAFolderError",
    "NotAFolderError",
    "ArgumentError",
    "ArgumentTypeError",
    "OutOfMemoryError",
    "read_zone_file",
    "zone_budget",
    "COLUMNS",
]
__version__: str = _core.version

PathLike = Union[str, bytes, os.PathLike]

#: The columns of the frame, in order: those of the budget table (``--csv``).
COLUMNS: Tuple[str, ...] = (
    "stress_period",
    "time_step",
    "total_time",
    "kind",
    "zone",
    "direction",
    "term",
    "partner",
    "value",
)

# Texts that pandas.read_csv reads as a missing value by default; a term label that is one of
# them (or blank) is missing in a table read back, so it is missing in the frame too.
try:
    from pandas._libs.parsers import STR_NA_VALUES as _MISSING_TEXTS
except ImportError:  # pragma: no cover - an older or newer pandas
    _MISSING_TEXTS = {
        "", "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND",
        "1.#QNAN", "<NA>", "N/A", "NA", "NULL", "NaN", "n/a", "nan", "null",
    }

# The codes of the kind and direction columns of _core's results.
_COMPOSITE_PAGE = 1
_KIND_TEXTS = np.array(["zone", "composite"], dtype=object)
_DIRECTION_TEXTS = np.array(["in", "out", np.nan], dtype=object)


def zone_budget(
    budget: PathLike,
    zones: Union[PathLike, np.ndarray],
    composites: Optional[Mapping[str, Sequence[int]]] = None,
    names: Optional[Mapping[int, str]] = None,
    max_cells: Optional[int] = None,
    max_zones: Optional[int] = None,
    max_terms: Optional[int] = None,
    real_bytes: Optional[int] = None,
    grid: Optional[PathLike] = None,
) -> pd.DataFrame:
    """The budget of every zone and composite zone, for every time step, as a data frame.

    Args:
        budget: the path of the cell-by-cell budget file (any layout the program reads).
        zones: the path of a zone file, read exactly as the program reads it (composite zones
            included; the zone-array files of EXTERNAL layers are found from the working
            directory); or an array of zone numbers of any integer dtype, of shape (layers,
            rows, columns), or (rows, columns) for a grid of one layer, in the grid's order
            (``zones[k, i, j]`` is the zone of layer k + 1, row i + 1, column j + 1); a view
            (a slice, ``numpy.broadcast_to``) is read as it is, never copied whole. The zone
            numbers and the grid size are checked as those of a zone file are, the shape
            before any zone is read. A masked array is refused: give every cell its zone,
            0 for none (``zones.filled(0)``).
        composites: with an array, the composite zones: a mapping of name to member zone
            numbers, in the order of their pages, at most 25 of at most 10 members each, every
            member a zone of the grid (1 to its highest zone number). The budget table names
            composite zones A, B, C, ...; here they take the names given.
        names: a mapping of zone number to a name, added as a last column ``zone_name``
            (missing for zones without a name and on composite zone rows).
        max_cells, max_zones, max_terms: raise the capacities of the run as the program's
            --max-cells, --max-zones and --max-terms do (defaults 1,000,000 cells, zones up to
            25, 50 budget terms a time step).
        real_bytes: 4 or 8, the size of the budget file's reals, where the file alone does
            not tell it, as the program's --real-bytes; left out, it is decided from the
            budget file's first two records.
        grid: the path of the binary grid file of a budget file of the newer layout, as the
            program's --grid; with it the budget file is read in that layout (the zones are
            then for the grid that file describes).

    Returns:
        One row for every number of every page, in page order (the time steps in file order;
        in each, zones 1 up, then the composite zones; on each page the IN section, the OUT
        section, IN - OUT and PERCENT DISCREPANCY), with the columns ``COLUMNS`` of the budget
        table and the dtypes that ``pandas.read_csv`` gives that table: a frame read from a
        table the program wrote for the same run equals this one (read with
        ``float_precision="round_trip"``; pandas' default reader may differ in the last bit
        of a value). ``zone`` is int64, or text when there are composite zone rows;
        ``total_time`` and ``value`` are int64 when every number in them is whole, float64
        otherwise (missing times are NaN).

    Raises:
        Error: the run stopped (a file that cannot be read, a damaged budget file, a zone
            number out of range, a grid that does not match, a limit reached), with the
            message the program prints and the unit, file and byte offset or line. It is
            also FileNotFoundError (MissingFileError), PermissionError, IsADirectoryError,
            NotADirectoryError or another OSError (FileError) for a file the system would
            not open or read; ValueError (ArgumentError) for an argument's bad value (a zone
            array of another grid or with a zone out of range, a capacity out of range, a
            path holding a zero byte); TypeError (ArgumentTypeError) for an argument of the
            wrong type (a float or masked array of zones, composites that are not a
            mapping); MemoryError (OutOfMemoryError) when the machine cannot hold the run.
        KeyboardInterrupt: Ctrl-C during the call.
    """
    budget_path = _path("budget", budget)
    options = _capacities(max_cells, max_zones, max_terms, real_bytes)
    if grid is not None:
        options["grid"] = _path("grid", grid)
    zone_names = _zone_names(names, options.get("max_zones"))
    if isinstance(zones, (str, bytes, os.PathLike)):
        if composites is not None:
            raise ArgumentTypeError(
                "composites go with an array of zones; a zone file names its own"
            )
        columns = _core.zone_budget_from_file(budget_path, _path("zones", zones), **options)
        composite_names: List[str] = [_composite_letter(c) for c in range(columns["composites"])]
    else:
        grid = _zone_array(zones)
        members, composite_names = _composite_members(composites, grid)
        columns = _core.zone_budget_from_array(budget_path, grid, members, **options)
    frame = _frame(columns, composite_names)
    if zone_names is not None:
        frame["zone_name"] = _zone_name_column(columns, zone_names)
    return frame


def read_zone_file(
    path: PathLike, max_zones: Optional[int] = None
) -> Tuple[np.ndarray, Dict[str, List[int]]]:
    """The zone numbers and composite zones that a zone file defines.

    The file is read as the program reads it (its first line gives the grid size; zone-array
    files of EXTERNAL layers are found from the working directory), with the same checks.

    Args:
        path: the path of the zone file.
        max_zones: the highest zone number allowed, as --max-zones (default 25).

    Returns:
        (zones, composites): an int32 array of shape (layers, rows, columns) and a mapping of
        composite zone name (A, B, C, ...) to its member zones, as the program keeps them
        (members up to the first that is not a zone of the grid). ``zone_budget(budget,
        zones, composites)`` gives the same frame as ``zone_budget(budget, path)``.

    Raises:
        Error: the zone file cannot be read or breaks a rule of zone files; also the built-in
            exception of its kind, as for ``zone_budget`` (FileNotFoundError for a zone file
            that is not there).
    """
    capacities = _capacities(None, max_zones, None, None)
    zones, members = _core.read_zone_file(_path("path", path), **capacities)
    return zones, {_composite_letter(c): list(m) for c, m in enumerate(members)}


# The capacities a run takes, as the program's options take them: (smallest, largest).
_CAPACITY_RANGES = {
    "max_cells": (1, 2**31 - 1),
    "max_zones": (1, 999),
    "max_terms": (1, 999),
}
_MAX_COMPOSITES = 25
_MAX_MEMBERS = 10


def _path(argument: str, path) -> bytes:
    """A path argument as the bytes the system takes, refused where it is no path: another type,
    or a zero byte, at which the system would end the name and open another file."""
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise ArgumentTypeError(
            f"{argument}: a path (str, bytes or os.PathLike), not {type(path).__name__}"
        )
    try:
        encoded = os.fsencode(path)
    except TypeError as error:  # an os.PathLike whose path is neither str nor bytes
        raise ArgumentTypeError(f"{argument}: {error}") from None
    except UnicodeEncodeError as error:  # text that is no file name of this system
        raise ArgumentError(f"{argument}: the path {path!r} is no file name: {error}") from None
    if b"\0" in encoded:
        raise ArgumentError(
            f"{argument}: the path {path!r} holds a zero byte, which no file name can"
        )
    return encoded


def _capacities(max_cells, max_zones, max_terms, real_bytes) -> dict:
    options = {}
    for name, value in (
        ("max_cells", max_cells),
        ("max_zones", max_zones),
        ("max_terms", max_terms),
        ("real_bytes", real_bytes),
    ):
        if value is None:
            continue
        if isinstance(value, bool) or not isinstance(value, (int, np.integer)):
            raise ArgumentTypeError(
                f"{name} must be a whole number, not {type(value).__name__}"
            )
        value = int(value)
        if name == "real_bytes":
            if value not in (4, 8):
                raise ArgumentError(f"real_bytes: {value} is neither 4 nor 8")
        else:
            smallest, largest = _CAPACITY_RANGES[name]
            if not smallest <= value <= largest:
                raise ArgumentError(
                    f"{name}: {value} is not a whole number from {smallest} to {largest}"
                )
        options[name] = value
    return options


def _zone_array(zones) -> np.ndarray:
    """The zones as an integer array of three dimensions, a view where they are an array: the
    compiled part reads it a layer at a time once the run has held its shape to the grid."""
    if isinstance(zones, np.ma.MaskedArray):
        raise ArgumentTypeError(
            "zones: a masked array, whose masked cells would be read as the numbers under the"
            " mask; give every cell its zone number, 0 for no zone (zones.filled(0))"
        )
    array = np.asarray(zones)
    if array.dtype.kind not in "iu":
        raise ArgumentTypeError(
            f"zones: an array of zone numbers needs an integer dtype, not {array.dtype}"
            " (convert it with .astype(int) if its values are whole numbers)"
        )
    if array.ndim == 2:
        array = array[np.newaxis, :, :]
    if array.ndim != 3:
        raise ArgumentError(
            "zones: an array of zone numbers has the shape (layers, rows, columns) or (rows,"
            f" columns); this one has {array.ndim} dimension{'s' if array.ndim != 1 else ''}"
        )
    return array


def _composite_members(composites, zones: np.ndarray) -> Tuple[List[List[int]], List[str]]:
    """The member lists and names of the composite zones, checked as the limits of composite
    zone records have them: at most 25 composite zones of 1 to 10 members, each a zone 1 to the
    highest zone of the grid."""
    if composites is None:
        return [], []
    if not isinstance(composites, Mapping):
        raise ArgumentTypeError(
            "composites: a mapping of composite zone name to member zone numbers"
        )
    if len(composites) > _MAX_COMPOSITES:
        raise ArgumentError(
            f"composites: {len(composites)} composite zones, more than the {_MAX_COMPOSITES}"
            " a run takes"
        )
    highest = int(zones.max()) if zones.size else 0
    members, names = [], []
    for name, zone_numbers in composites.items():
        if not isinstance(name, str):
            raise ArgumentTypeError(f"composites: the name {name!r} is not text")
        fault = _core.composite_name_fault(name)
        if fault is not None:
            raise ArgumentError(f"composites: {fault}")
        if isinstance(zone_numbers, (str, bytes)) or not isinstance(
            zone_numbers, (Sequence, np.ndarray)
        ):
            raise ArgumentTypeError(
                f"composites: the members of {name!r} are not a sequence of zone numbers"
            )
        zone_list = []
        for zone in zone_numbers:
            if isinstance(zone, bool) or not isinstance(zone, (int, np.integer)):
                raise ArgumentTypeError(
                    f"composites: member {zone!r} of {name!r} is not a whole number"
                )
            if not 1 <= zone <= highest:
                raise ArgumentError(
                    f"composites: member {zone} of {name!r} is not a zone of the grid, whose"
                    f" zones are 1 to {highest}"
                )
            zone_list.append(int(zone))
        if not 1 <= len(zone_list) <= _MAX_MEMBERS:
            raise ArgumentError(
                f"composites: {name!r} has {len(zone_list)} member zones; a composite zone has"
                f" 1 to {_MAX_MEMBERS}"
            )
        members.append(zone_list)
        names.append(name)
    return members, names


def _composite_letter(index: int) -> str:
    return _core.composite_name(index)


def _frame(columns: dict, composite_names: Sequence[str]) -> pd.DataFrame:
    count = len(columns["value"])
    if count == 0:
        # A table of its header line alone reads as empty columns of objects.
        return pd.DataFrame(
            {name: pd.Series([], dtype=object) for name in COLUMNS},
            index=pd.Index([], dtype=object),
        )
    kind = columns["kind"]
    zone = columns["zone"]
    if columns["composite_rows"]:
        zone_texts = np.array([str(z) for z in range(int(zone.max()) + 1)], dtype=object)
        # Composite zones are numbered from 1 in their list.
        composite_texts = np.array(["", *composite_names], dtype=object)
        is_composite = kind == _COMPOSITE_PAGE
        zone_column = np.where(
            is_composite,
            composite_texts[np.where(is_composite, zone, 0)],
            zone_texts[np.where(is_composite, 0, zone)],
        )
    else:
        zone_column = zone.astype(np.int64)
    labels = np.array(
        [
            np.nan if text in _MISSING_TEXTS else text
            for text in columns["labels"]
        ]
        or [""],
        dtype=object,
    )
    # total_time and value come as int64 when pandas would read them so, else as float64.
    data = {
        "stress_period": columns["stress_period"].astype(np.int64),
        "time_step": columns["time_step"].astype(np.int64),
        "total_time": columns["total_time"],
        "kind": _KIND_TEXTS[kind],
        "zone": zone_column,
        "direction": _DIRECTION_TEXTS[columns["direction"]],
        "term": labels[columns["term"]],
        "partner": columns["partner"],
        "value": columns["value"],
    }
    return pd.DataFrame(data, columns=list(COLUMNS), copy=False)


def _zone_names(names, max_zones: Optional[int]) -> Optional[Dict[int, str]]:
    """The names checked by the rules of a names file (--zone-names)."""
    if names is None:
        return None
    if not isinstance(names, Mapping):
        raise ArgumentTypeError("names: a mapping of zone number to name")
    checked = {}
    for number, name in names.items():
        if isinstance(number, bool) or not isinstance(number, (int, np.integer)):
            raise ArgumentTypeError(f"names: the zone number {number!r} is not a whole number")
        if not isinstance(name, str):
            raise ArgumentTypeError(f"names: the name of zone {number} is not text")
        fault = _core.zone_name_fault(int(number), name, max_zones)
        if fault is not None:
            raise ArgumentError(f"names: {fault}")
        checked[int(number)] = name
    return checked


def _zone_name_column(columns: dict, names: Dict[int, str]) -> np.ndarray:
    """The name of every row's zone; missing for zones without one and for composite zones."""
    zone = columns["zone"]
    if len(zone) == 0:
        return np.array([], dtype=object)
    table = np.full(int(zone.max()) + 1, np.nan, dtype=object)
    for number, name in names.items():
        if 0 <= number < len(table):
            table[number] = name
    named = table[zone]
    named[columns["kind"] == _COMPOSITE_PAGE] = np.nan
    return named
