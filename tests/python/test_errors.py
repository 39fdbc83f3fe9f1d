"""Every failure is a varnostelk.Error with the program's message, unit, file and place, and
also the built-in exception of its kind (FileNotFoundError, ValueError, TypeError, ...); the
interpreter goes on after each."""

import errno
import os
import struct

import numpy as np
import pytest

import varnostelk
from budget_files import record, two_zone_model, write, zone_file_text

ZONES = np.array([[[1, 1, 2], [2, 0, 1]]])


@pytest.fixture
def folder(tmp_path, monkeypatch):
    """A folder holding a good budget file and zone file, the working directory."""
    monkeypatch.chdir(tmp_path)
    write(tmp_path / "m.bud", two_zone_model())
    write(tmp_path / "m.zon", zone_file_text(ZONES))
    return tmp_path


def with_record_markers(data: bytes) -> bytes:
    """The records of a plain budget file as a writer of record-length markers stores them:
    header and data each between two 4-byte lengths."""
    out = b""
    at = 0
    while at < len(data):
        columns, rows, layers = struct.unpack_from("<iii", data, at + 24)
        size = 4 * columns * rows * layers
        for part in (data[at : at + 36], data[at + 36 : at + 36 + size]):
            out += struct.pack("<i", len(part)) + part + struct.pack("<i", len(part))
        at += 36 + size
    return out


# Faults that the program meets as well: (name, set-up of the folder, options of the program,
# keywords of zone_budget, unit, where the place is: "offset", "line" or None, the class of
# the error: an OSError's for a file the system refused, varnostelk.Error alone for what a
# file holds).
PROGRAM_FAULTS = [
    ("missing budget file", lambda f: (f / "m.bud").unlink(), [], {}, 12, None,
     FileNotFoundError),
    ("missing zone file", lambda f: (f / "m.zon").unlink(), [], {}, 10, None, FileNotFoundError),
    ("budget file is a folder", lambda f: ((f / "m.bud").unlink(), (f / "m.bud").mkdir()), [], {},
     12, None, IsADirectoryError),
    ("empty budget file", lambda f: write(f / "m.bud", b""), [], {}, 12, None, varnostelk.Error),
    ("budget file ends inside a record",
     lambda f: write(f / "m.bud", two_zone_model()[:-10]), [], {}, 12, "offset",
     varnostelk.Error),
    ("budget file with record markers",
     lambda f: write(f / "m.bud", with_record_markers(two_zone_model(times=False))), [], {}, 12,
     "offset", varnostelk.Error),
    ("zone file of another grid",
     lambda f: write(f / "m.zon", zone_file_text(np.ones((1, 3, 2), dtype=int))), [], {}, 10,
     "line", varnostelk.Error),
    ("negative zone in the zone file",
     lambda f: write(f / "m.zon", zone_file_text(np.array([[[1, -2, 1], [1, 1, 1]]]))), [], {},
     10, None, varnostelk.Error),
    ("zone above the limit in the zone file",
     lambda f: write(f / "m.zon", zone_file_text(np.array([[[1, 26, 1], [1, 1, 1]]]))), [], {},
     10, None, varnostelk.Error),
    ("zone file ends early", lambda f: write(f / "m.zon", "1 2 3\nINTERNAL\n1 1 1\n"), [], {}, 10,
     "line", varnostelk.Error),
    ("not a whole number in the zone file",
     lambda f: write(f / "m.zon", "1 2 3\nINTERNAL\n1 x 1\n1 1 1\n"), [], {}, 10, "line",
     varnostelk.Error),
    ("more terms than max_terms", lambda f: None, ["--max-terms", "1"], {"max_terms": 1}, 12,
     "offset", varnostelk.Error),
    ("more cells than max_cells", lambda f: None, ["--max-cells", "5"], {"max_cells": 5}, 12,
     "offset", varnostelk.Error),
    ("zones above max_zones", lambda f: None, ["--max-zones", "1"], {"max_zones": 1}, 10, None,
     varnostelk.Error),
]


@pytest.mark.parametrize("fault", PROGRAM_FAULTS, ids=[fault[0] for fault in PROGRAM_FAULTS])
def test_fault_is_the_programs_message(folder, run_program, fault):
    _, set_up, options, keywords, unit, place, kind = fault
    set_up(folder)
    program = run_program("m.bud", "m.zon", options)
    assert program.status == 1
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget("m.bud", "m.zon", **keywords)
    error = raised.value
    if kind is varnostelk.Error:
        assert type(error) is varnostelk.Error
    else:
        assert isinstance(error, kind) and error.filename == error.file
    assert str(error) == error.message == program.message
    assert error.unit == unit
    assert error.file == ("m.bud" if unit == 12 else "m.zon")
    assert (error.offset is not None) == (place == "offset")
    assert (error.line is not None) == (place == "line")
    assert error.what and error.what in str(error)


ARRAY_FAULTS = [
    ("array of another grid", np.ones((1, 3, 2), dtype=int), None, {}, "grid"),
    ("array of four dimensions", np.ones((1, 1, 2, 3), dtype=int), None, {}, "shape"),
    ("cells of another grid", np.ones(6, dtype=int), None, {}, "1 layers, 1 rows and 6 columns"),
    ("negative zone", np.array([[[1, 1, 2], [2, -1, 1]]]), None, {}, "negative"),
    ("zone above the limit", np.array([[[1, 1, 26], [2, 0, 1]]]), None, {}, "25"),
    ("zone beyond 32 bits", np.array([[[1, 1, 2**40], [2, 0, 1]]]), None, {}, "layer 1, row 1"),
    ("zone above max_zones", ZONES, None, {"max_zones": 1}, "1"),
    ("composite without members", ZONES, {"A": []}, {}, "A"),
    ("composite of 11 members", ZONES, {"A": [1] * 11}, {}, "10"),
    ("26 composites", ZONES, {str(c): [1] for c in range(26)}, {}, "25"),
    ("composite member 0", ZONES, {"A": [1, 0]}, {}, "0"),
    ("composite member above the highest zone", ZONES, {"A": [1, 3]}, {}, "3"),
    ("max_cells of 0", ZONES, None, {"max_cells": 0}, "max_cells"),
    ("max_zones of 1000", ZONES, None, {"max_zones": 1000}, "max_zones"),
    ("max_terms of -1", ZONES, None, {"max_terms": -1}, "max_terms"),
    ("real_bytes of 5", ZONES, None, {"real_bytes": 5}, "real_bytes"),
]


@pytest.mark.parametrize("fault", ARRAY_FAULTS, ids=[fault[0] for fault in ARRAY_FAULTS])
def test_fault_of_zones_in_memory(folder, fault):
    _, zones, composites, keywords, named = fault
    with pytest.raises(varnostelk.Error, match=named) as raised:
        varnostelk.zone_budget("m.bud", zones, composites, **keywords)
    assert isinstance(raised.value, ValueError)
    assert raised.value.unit is None and raised.value.file is None
    # The interpreter goes on: the same call with good arguments works.
    assert len(varnostelk.zone_budget("m.bud", ZONES)) > 0


def test_budget_file_of_8_byte_reals_read_as_4_byte_reals(folder, run_program):
    write(folder / "m.bud", b"".join(
        record(1, 1, "STORAGE", np.ones((1, 2, 3)), times=(1, 1, 1), real_bytes=8)
        for _ in range(2)))
    program = run_program("m.bud", "m.zon", ["--real-bytes", "4"])
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget("m.bud", "m.zon", real_bytes=4)
    assert str(raised.value) == program.message


@pytest.mark.parametrize(
    "call",
    [
        lambda: varnostelk.zone_budget("m.bud", ZONES.astype(float)),
        lambda: varnostelk.zone_budget(12, ZONES),
        lambda: varnostelk.zone_budget("m.bud", "m.zon", {"A": [1]}),
        lambda: varnostelk.zone_budget("m.bud", ZONES, [[1, 2]]),
        lambda: varnostelk.zone_budget("m.bud", ZONES, {"A": [1.5]}),
        lambda: varnostelk.zone_budget("m.bud", ZONES, names=["a"]),
        lambda: varnostelk.zone_budget("m.bud", ZONES, max_cells="9"),
        # The mask would be lost: the numbers under it read as zones.
        lambda: varnostelk.zone_budget("m.bud", np.ma.masked_array(ZONES, mask=ZONES == 2)),
        lambda: varnostelk.zone_budget("m.bud", np.ma.masked_array(ZONES)),
        lambda: varnostelk.zone_budget("m.bud", ZONES, grid=3),
        lambda: varnostelk.read_zone_file(None),
    ],
    ids=["float zones", "budget not a path", "composites with a zone file", "composites a list",
         "member not whole", "names a list", "capacity text", "masked array",
         "masked array, nothing masked", "grid not a path", "zone file not a path"],
)
def test_arguments_of_the_wrong_type(folder, call):
    with pytest.raises(TypeError) as raised:
        call()
    assert isinstance(raised.value, varnostelk.Error)


# A path is cut at a zero byte by the system, which would read the file of the name before it;
# text that cannot be encoded names no file either.
@pytest.mark.parametrize(
    "argument, call",
    [
        ("budget", lambda: varnostelk.zone_budget("m.bud\0.old", ZONES)),
        ("budget", lambda: varnostelk.zone_budget(b"m.bud\0", "m.zon")),
        ("zones", lambda: varnostelk.zone_budget("m.bud", "m.zon\0x")),
        ("grid", lambda: varnostelk.zone_budget("m.bud", ZONES, grid="m.bud\0.grb")),
        ("path", lambda: varnostelk.read_zone_file("m.zon\0")),
        # Not a zero byte: text that the system cannot take as a name.
        ("budget", lambda: varnostelk.zone_budget("m\ud800.bud", ZONES)),
    ],
    ids=["budget", "budget as bytes", "zone file", "grid", "read_zone_file", "no file name"],
)
def test_path_that_names_no_file_is_a_value_error(folder, argument, call):
    named = f"^{argument}: the path .* (holds a zero byte|is no file name)"
    with pytest.raises(ValueError, match=named) as raised:
        call()
    assert isinstance(raised.value, varnostelk.Error)


def unreadable(path):
    write(path, two_zone_model())
    path.chmod(0)


# Files that the system refuses, beyond those the program meets above: each error is the
# OSError that open() would raise, with the system's errno, and a varnostelk.Error.
SYSTEM_REFUSALS = [
    ("missing grid file", lambda f: None,
     lambda: varnostelk.zone_budget("m.bud", ZONES, grid="none.grb"), FileNotFoundError,
     errno.ENOENT),
    ("missing zone-array file",
     lambda f: write(f / "m.zon",
                     "1 2 3\nEXTERNAL           0                             0\nlayer.zon\n"),
     lambda: varnostelk.zone_budget("m.bud", "m.zon"), FileNotFoundError, errno.ENOENT),
    ("read_zone_file of a missing file", lambda f: None,
     lambda: varnostelk.read_zone_file("none.zon"), FileNotFoundError, errno.ENOENT),
    ("budget file inside a file", lambda f: None,
     lambda: varnostelk.zone_budget("m.zon/m.bud", ZONES), NotADirectoryError, errno.ENOTDIR),
    ("budget file that may not be read", lambda f: unreadable(f / "locked.bud"),
     lambda: varnostelk.zone_budget("locked.bud", ZONES), PermissionError, errno.EACCES),
]


@pytest.mark.parametrize("fault", SYSTEM_REFUSALS, ids=[fault[0] for fault in SYSTEM_REFUSALS])
def test_file_the_system_refuses_is_its_oserror(folder, fault):
    name, set_up, call, kind, number = fault
    if kind is PermissionError and os.geteuid() == 0:
        pytest.skip("the superuser reads any file")
    set_up(folder)
    with pytest.raises(kind) as raised:
        call()
    error = raised.value
    assert isinstance(error, varnostelk.Error)
    assert error.errno == number and error.strerror == os.strerror(number)
    assert error.filename == error.file and error.file in str(error)
    # except varnostelk.Error and except OSError both see the program's message.
    assert str(error) == error.message


def test_read_zone_file_fault(folder, run_program):
    write(folder / "m.zon", "1 2 3\nINTERNAL\n1 x 1\n1 1 1\n")
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.read_zone_file("m.zon")
    assert raised.value.unit == 10 and raised.value.line == 3
    assert str(raised.value) == run_program("m.bud", "m.zon").message


def test_error_is_an_exception_that_pickles():
    import pickle

    error = varnostelk.Error("the budget file is empty", unit=12, file="M2.BUD")
    assert isinstance(error, Exception)
    assert str(error) == "the budget file is empty (unit 12, file M2.BUD)"
    copy = pickle.loads(pickle.dumps(error))
    assert (str(copy), copy.unit, copy.file, copy.offset) == (str(error), 12, "M2.BUD", None)


def test_file_error_pickles_with_its_class_and_errno(folder):
    import pickle

    with pytest.raises(FileNotFoundError) as raised:
        varnostelk.zone_budget("none.bud", ZONES)
    copy = pickle.loads(pickle.dumps(raised.value))
    assert type(copy) is type(raised.value)
    assert (str(copy), copy.unit, copy.file, copy.errno, copy.filename) == (
        str(raised.value), 12, "none.bud", errno.ENOENT, "none.bud")


TABLE_HEADER = "stress_period,time_step,total_time,kind,zone,direction,term,partner,value\n"
TABLE_ROW = "1,1,1,zone,1,in,STORAGE,,0.5\n"

# Files that are not the program's budget table: (name, the file's text, the line named, a
# word of the message).
NOT_TABLES = [
    ("another header", "a,b\n1,2\n", 1, "first line"),
    ("a header of the columns in another order",
     TABLE_HEADER.replace("zone,direction", "direction,zone") + TABLE_ROW, 1, "first line"),
    ("an unknown kind", TABLE_HEADER + TABLE_ROW + TABLE_ROW.replace("zone,1", "page,1"), 3,
     "kind"),
    ("a composite zone that is no letter",
     TABLE_HEADER + TABLE_ROW.replace("zone,1", "composite,1"), 2, "letter"),
    ("a zone that is no number", TABLE_HEADER + TABLE_ROW.replace("zone,1", "zone,A"), 2,
     "zone number"),
    ("an unknown direction", TABLE_HEADER + TABLE_ROW.replace(",in,", ",up,"), 2, "direction"),
    ("a value that is no number", TABLE_HEADER + TABLE_ROW.replace("0.5", "x"), None, "budget"),
]


@pytest.mark.parametrize("fault", NOT_TABLES, ids=[fault[0] for fault in NOT_TABLES])
def test_read_table_of_a_file_that_is_no_budget_table(tmp_path, fault):
    _, text, line, word = fault
    write(tmp_path / "t.csv", text)
    with pytest.raises(varnostelk.Error, match=word) as raised:
        varnostelk.read_table(tmp_path / "t.csv")
    assert type(raised.value) is varnostelk.Error
    assert raised.value.file == str(tmp_path / "t.csv") and raised.value.line == line
    assert "not a budget table" in str(raised.value)


def test_read_table_of_a_missing_file(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        varnostelk.read_table(tmp_path / "none.csv")
    assert isinstance(raised.value, varnostelk.Error) and raised.value.errno == errno.ENOENT
    assert raised.value.file == str(tmp_path / "none.csv")
