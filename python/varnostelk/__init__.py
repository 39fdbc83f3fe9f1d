"""Zone water budgets of a ground-water flow model as pandas data frames.

``zone_budget`` reads a model's cell-by-cell budget file and returns the budget of every zone
and composite zone for every time step as one data frame, with the rows and values of the
table that ``varnostelk --csv`` writes and the columns and dtypes of ``DTYPES``, the same for
every input; ``read_table`` reads such a table into the same frame; ``read_zone_file`` turns a
zone file into an array of zone numbers and a mapping of composite zones, to start from. Every
failure raises ``varnostelk.Error``, which is also the built-in exception of its kind:
``FileNotFoundError`` for a missing file, ``ValueError`` for an argument's bad value,
``TypeError`` for its wrong type (see ``varnostelk._error``).
"""

import functools
import os
import stat
import types
from typing import Dict, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import pandas as pd

from . import _core
from ._error import (
    _FILE_ERRORS,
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
    "read_table",
    "read_zone_file",
    "zone_budget",
    "COLUMNS",
    "DTYPES",
]
__version__: str = _core.version

PathLike = Union[str, bytes, os.PathLike]

# The dtypes of the frame's categories: fixed sets, the same for every input.
_KIND = pd.CategoricalDtype(["zone", "composite"])
_DIRECTION = pd.CategoricalDtype(["in", "out"])

#: The columns of the frame, in order, with their dtypes; those of the budget table (--csv),
#: with the name of a composite zone in a column of its own beside the zone numbers.
DTYPES: Mapping[str, object] = types.MappingProxyType({
    "stress_period": np.dtype(np.int64),
    "time_step": np.dtype(np.int64),
    "total_time": np.dtype(np.float64),
    "kind": _KIND,
    "zone": pd.Int64Dtype(),
    "composite": np.dtype(object),
    "direction": _DIRECTION,
    "term": np.dtype(object),
    "partner": pd.Int64Dtype(),
    "value": np.dtype(np.float64),
})
COLUMNS: Tuple[str, ...] = tuple(DTYPES)

# The codes of the kind and direction columns of _core's results.
_COMPOSITE_PAGE = 1
_NO_DIRECTION = 2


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
            rows, columns), in the grid's order (``zones[k, i, j]`` is the zone of layer
            k + 1, row i + 1, column j + 1); (rows, columns) for a grid of one layer; (layers,
            cells) for a vertex grid (the grid file's cells of a layer in their order); or
            (nodes,) for a grid given by its cells alone (an unstructured grid's nodes,
            removed ones included), read as (1, 1, nodes); a view
            (a slice, ``numpy.broadcast_to``) is read as it is, never copied whole. The zone
            numbers and the grid size are checked as those of a zone file are, the shape
            before any zone is read. A masked array is refused: give every cell its zone,
            0 for none (``zones.filled(0)``).
        composites: with an array, the composite zones: a mapping of name to member zone
            numbers, in the order of their pages, at most 25 of at most 10 members each, every
            member a zone of the grid (1 to its highest zone number). The budget table names
            composite zones A, B, C, ...; here they take the names given.
        names: a mapping of zone number to a name, added as a last column ``zone_name`` of
            dtype object (missing for zones without a name and on composite zone rows).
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
        section, IN - OUT and PERCENT DISCREPANCY): the rows and values of the budget table
        (--csv), in the columns and dtypes of ``DTYPES`` whatever the input: ``total_time``
        and ``value`` float64 (missing times NaN), ``zone`` and ``partner`` nullable integers
        (``zone`` missing on composite zone rows, whose name is in ``composite``), ``kind``
        and ``direction`` categories of fixed sets. ``read_table`` of the table the program
        writes for the same run gives an equal frame.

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
            The error's ``frame`` holds the rows of the time steps that the run finished before
            it stopped, in the columns and dtypes of the whole frame (no rows when it finished
            none, or when an argument was refused).
        KeyboardInterrupt: Ctrl-C during the call.
    """
    try:
        return _zone_budget(budget, zones, composites, names, max_cells, max_zones, max_terms,
                            real_bytes, grid)
    except Error as error:
        if error.frame is None:
            error.frame = _empty_frame(names is not None)
        raise


def _zone_budget(budget, zones, composites, names, max_cells, max_zones, max_terms, real_bytes,
                 grid) -> pd.DataFrame:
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
        composite_names = None  # A, B, C, ... as the zone file's pages have them
        run = functools.partial(_core.zone_budget_from_file, budget_path, _path("zones", zones))
    else:
        array = _zone_array(zones, "grid" in options and _vertex_grid(options["grid"]))
        members, composite_names = _composite_members(composites, array)
        run = functools.partial(_core.zone_budget_from_array, budget_path, array, members)
    try:
        columns = run(**options)
    except Error as error:
        finished = error.__dict__.pop("_finished_columns", None)
        if finished is not None:
            error.frame = _named_frame(finished, composite_names, zone_names)
        raise
    return _named_frame(columns, composite_names, zone_names)


def _named_frame(columns: dict, composite_names: Optional[Sequence[str]],
                 zone_names: Optional[Dict[int, str]]) -> pd.DataFrame:
    """The frame of _core's columns; composite zones named as given, or A, B, C, ..."""
    if composite_names is None:
        composite_names = [_composite_letter(c) for c in range(columns["composites"])]
    frame = _frame(columns, composite_names)
    if zone_names is not None:
        frame["zone_name"] = _zone_name_column(columns, zone_names)
    return frame


def read_table(path: PathLike) -> pd.DataFrame:
    """The budget table that the program writes (``--csv``), as the frame that ``zone_budget``
    returns for the same run.

    Every number is read exactly as written (the table holds the shortest text that reads back
    to each), every label as the text it is (a term labelled ``NA`` or blank stays so), and the
    columns and dtypes are those of ``DTYPES``: ``pandas.testing.assert_frame_equal(
    zone_budget(budget, zones), read_table(csv))`` holds for a table of the same run. Composite
    zones are named A, B, C, ..., as in the table.

    Args:
        path: the path of the table.

    Raises:
        Error: a file that is not the program's budget table (another first line, a field
            that no row of the table holds), naming the file and the line; also
            FileNotFoundError (MissingFileError) or another OSError (FileError) for a file
            that the system would not open or read.
    """
    name = _path("path", path)
    shown = os.fsdecode(name)
    try:
        with open(name, "rb") as file:
            header = file.readline().decode("ascii", "backslashreplace").rstrip("\r\n")
            if header.split(",") != list(_TABLE_COLUMNS):
                raise Error(
                    f"the file is not a budget table: its first line is {header!r}, not"
                    f" {','.join(_TABLE_COLUMNS)!r}",
                    file=shown, line=1,
                )
            file.seek(0)
            table = pd.read_csv(
                file,
                dtype=_TABLE_DTYPES,
                keep_default_na=False,
                na_values=_TABLE_MISSING,
                float_precision="round_trip",
                encoding="ascii",
            )
    except OSError as error:
        kind = _FILE_ERRORS.get(type(OSError(error.errno, "")), FileError)
        raise kind(f"cannot read the budget table: {error.strerror}", file=shown,
                   errno=error.errno) from None
    except (ValueError, pd.errors.ParserError) as error:
        raise Error(f"the file is not a budget table: {error}", file=shown) from None
    return _frame(*_table_columns(table, shown))


# The columns of the budget table (--csv): the frame's, the composite zones named in `zone`.
_TABLE_COLUMNS: Tuple[str, ...] = tuple(c for c in COLUMNS if c != "composite")
# How each column of the table is read; text as it is, empty fields missing where they may be.
_TABLE_DTYPES = {
    "stress_period": np.int64,
    "time_step": np.int64,
    "total_time": np.float64,
    "kind": str,
    "zone": str,
    "direction": str,
    "term": str,
    "partner": np.float64,
    "value": np.float64,
}
_TABLE_MISSING = {"total_time": ["", "nan"], "partner": [""], "value": ["nan"]}
_DIRECTION_CODES = {"in": 0, "out": 1, "": _NO_DIRECTION}


def _table_columns(table: pd.DataFrame, shown: str) -> Tuple[dict, List[str]]:
    """The table's columns as _core gives them (codes for kind, zone, direction and term), and
    the names of its composite zones."""

    def refuse(rows: np.ndarray, what: str):
        row = int(np.flatnonzero(rows)[0])
        raise Error(f"the file is not a budget table: {what} {table.iloc[row].tolist()!r}",
                    file=shown, line=row + 2)

    kind = table["kind"].to_numpy(dtype=object)
    is_composite = kind == "composite"
    if not (is_composite | (kind == "zone")).all():
        refuse(~(is_composite | (kind == "zone")), "the kind is neither zone nor composite in")
    zone_text = table["zone"].to_numpy(dtype=object)
    letters = {_composite_letter(c): c + 1 for c in range(_MAX_COMPOSITES)}
    composite = np.array([letters.get(text, 0) for text in zone_text[is_composite]],
                         dtype=np.int64)
    if (composite == 0).any():
        rows = np.zeros(len(table), dtype=bool)
        rows[np.flatnonzero(is_composite)[composite == 0]] = True
        refuse(rows, "the zone is no composite zone's letter in")
    zone = np.zeros(len(table), dtype=np.int64)
    zone[is_composite] = composite
    numbers = pd.to_numeric(pd.Series(zone_text[~is_composite], dtype=object), errors="coerce")
    if numbers.isna().any() or (numbers != numbers.round()).any():
        rows = np.zeros(len(table), dtype=bool)
        rows[np.flatnonzero(~is_composite)[numbers.isna() | (numbers != numbers.round())]] = True
        refuse(rows, "the zone is no zone number in")
    zone[~is_composite] = numbers.to_numpy(dtype=np.int64)
    direction = table["direction"].map(_DIRECTION_CODES)
    if direction.isna().any():
        refuse(direction.isna().to_numpy(), "the direction is neither in, out nor empty in")
    terms, labels = pd.factorize(table["term"])
    composites = int(composite.max()) if len(composite) else 0
    columns = {
        "stress_period": table["stress_period"].to_numpy(),
        "time_step": table["time_step"].to_numpy(),
        "total_time": table["total_time"].to_numpy(),
        "kind": is_composite.astype(np.uint8),
        "zone": zone,
        "direction": direction.to_numpy(dtype=np.uint8),
        "term": terms,
        "partner": table["partner"].to_numpy(),
        "value": table["value"].to_numpy(),
        "labels": list(labels),
        "composites": composites,
    }
    return columns, [_composite_letter(c) for c in range(composites)]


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


def _zone_array(zones, vertex_grid: bool) -> np.ndarray:
    """The zones as an integer array of three dimensions, a view where they are an array: the
    compiled part reads it a layer at a time once the run has held its shape to the grid. An
    array of two dimensions is (layers, cells) for a vertex grid, whose layers are one row of
    cells, (rows, columns) of one layer otherwise; one of one dimension is the cells of a grid
    of one layer and one row, as a zone file gives an unstructured grid's nodes."""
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
    if array.ndim == 1:
        array = array[np.newaxis, np.newaxis, :]
    elif array.ndim == 2:
        array = array[:, np.newaxis, :] if vertex_grid else array[np.newaxis, :, :]
    if array.ndim != 3:
        raise ArgumentError(
            "zones: an array of zone numbers has the shape (layers, rows, columns), (rows,"
            " columns) of a grid of one layer, (layers, cells) of a vertex grid or (cells,);"
            f" this one has {array.ndim} dimension{'s' if array.ndim != 1 else ''}"
        )
    return array


# The first header line of a binary grid file of a vertex grid, as the library reads it.
_VERTEX_GRID_HEADER = b"GRID DISV"
_GRID_HEADER_LINE_BYTES = 50


def _vertex_grid(grid: bytes) -> bool:
    """Whether the binary grid file is of a vertex grid, by its first header line. A file that
    is not a regular file, or not readable, is left to the run, which says what is wrong."""
    try:
        if not stat.S_ISREG(os.stat(grid).st_mode):
            return False
        with open(grid, "rb") as file:
            return file.read(_GRID_HEADER_LINE_BYTES).strip() == _VERTEX_GRID_HEADER
    except OSError:
        return False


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
    """The frame of the columns of _core's results (or of a table read back in that form): one
    column for each of DTYPES, of that dtype."""
    kind = columns["kind"]
    zone = columns["zone"].astype(np.int64)
    is_composite = kind == _COMPOSITE_PAGE
    # Composite zones are numbered from 1 in their list.
    composite_texts = np.array([np.nan, *composite_names], dtype=object)
    direction = columns["direction"].astype(np.int8)
    partner = columns["partner"]
    no_partner = np.isnan(partner)
    labels = np.array(list(columns["labels"]) or [""], dtype=object)
    data = {
        "stress_period": columns["stress_period"].astype(np.int64),
        "time_step": columns["time_step"].astype(np.int64),
        "total_time": columns["total_time"].astype(np.float64, copy=False),
        "kind": pd.Categorical.from_codes(kind.astype(np.int8), dtype=_KIND),
        "zone": pd.arrays.IntegerArray(np.where(is_composite, 0, zone), is_composite),
        "composite": composite_texts[np.where(is_composite, zone, 0)],
        "direction": pd.Categorical.from_codes(
            np.where(direction == _NO_DIRECTION, -1, direction), dtype=_DIRECTION
        ),
        "term": labels[columns["term"]],
        "partner": pd.arrays.IntegerArray(
            np.where(no_partner, 0, partner).astype(np.int64), no_partner
        ),
        "value": columns["value"].astype(np.float64, copy=False),
    }
    return pd.DataFrame(data, columns=list(COLUMNS), copy=False)


def _empty_frame(zone_names: bool) -> pd.DataFrame:
    """The frame of no rows, with the columns and dtypes of every other."""
    empty = {
        "stress_period": np.array([], dtype=np.int32),
        "time_step": np.array([], dtype=np.int32),
        "total_time": np.array([], dtype=np.float64),
        "kind": np.array([], dtype=np.uint8),
        "zone": np.array([], dtype=np.int32),
        "direction": np.array([], dtype=np.uint8),
        "term": np.array([], dtype=np.int32),
        "partner": np.array([], dtype=np.float64),
        "value": np.array([], dtype=np.float64),
        "labels": [],
        "composites": 0,
    }
    return _named_frame(empty, [], {} if zone_names else None)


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
