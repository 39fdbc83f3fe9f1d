"""Zones given as arrays, composite zones and names, on small models written by the tests:
each frame is held against the program's budget table for the same zones in a zone file."""

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import record, two_zone_model, write, zone_file_text
from conftest import EXAMPLE

ZONES = np.array([[[1, 1, 2], [2, 0, 1]]])


@pytest.fixture
def model(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return write(tmp_path / "model.bud", two_zone_model())


def test_array_run_is_the_zone_file_run(model, run_program):
    write(model.parent / "model.zon", zone_file_text(ZONES))
    program = run_program("model.bud", "model.zon")
    assert program.status == 0, program.stderr
    pd.testing.assert_frame_equal(
        varnostelk.zone_budget("model.bud", ZONES), program.table, check_exact=True
    )


def test_two_dimensional_array_is_a_grid_of_one_layer(model):
    pd.testing.assert_frame_equal(
        varnostelk.zone_budget(model, ZONES[0]), varnostelk.zone_budget(model, ZONES)
    )


def test_composites_keep_their_names_and_order_and_count_repeats(model, run_program):
    write(model.parent / "model.zon", zone_file_text(ZONES, [[2, 1], [1, 2, 2]]))
    program = run_program("model.bud", "model.zon").table
    program["composite"] = program.composite.replace({"A": "north", "B": "all"})
    frame = varnostelk.zone_budget(model, ZONES, {"north": [2, 1], "all": (1, 2, 2)})
    pd.testing.assert_frame_equal(frame, program, check_exact=True)
    pages = frame.drop_duplicates(["time_step", "kind", "zone", "composite"])
    assert pages.zone.tolist() == [1, 2, pd.NA, pd.NA] * 2
    assert pages.composite.tolist()[2:4] == ["north", "all"]
    # The zone column stays numeric: its zones are found by number.
    assert (frame[frame.zone == 2].kind == "zone").all()


def test_names_make_a_last_column(model):
    frame = varnostelk.zone_budget(model, ZONES, {"both": [1, 2]}, names={1: "river", 7: "x"})
    assert list(frame.columns) == [*varnostelk.COLUMNS, "zone_name"]
    named = frame.drop_duplicates(["kind", "zone"]).set_index(["zone", "composite"]).zone_name
    assert named[1, np.nan] == "river"
    assert pd.isna(named[2, np.nan]) and pd.isna(named[pd.NA, "both"])


@pytest.mark.parametrize(
    "values, times",
    [
        # whole numbers everywhere, which a reader of the table alone would take for integers
        ((2.0, -3.0, 5.0), (1.0, 1.0, 1.0)),
        # fractions, and times of a file without compact headers (NaN)
        ((0.1, -0.25, 5.0), None),
        # a fractional time, and values whose shortest texts are in exponent form
        ((1e-7, 1e5, -3e20), (0.5, 0.5, 0.5)),
        # not finite
        ((float("inf"), float("nan"), 1.0), (1.0, 2.0, float("inf"))),
    ],
)
@pytest.mark.parametrize("composites", [[], [[1, 2]]], ids=["zones", "with a composite"])
def test_column_types_are_the_same_for_every_input(tmp_path, run_program, values, times,
                                                   composites):
    zones = np.array([[[1, 2, 2]]])
    grid = np.array([[list(values)]])
    write(tmp_path / "m.bud", record(1, 1, "WELLS", grid, times=times)
          + record(1, 1, "FLOW RIGHT FACE ", grid, times=times))
    write(tmp_path / "m.zon", zone_file_text(zones, composites))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon")
    frame = varnostelk.zone_budget(tmp_path / "m.bud", tmp_path / "m.zon")
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
    assert dict(frame.dtypes) == varnostelk.DTYPES
    assert frame.kind.cat.categories.tolist() == ["zone", "composite"]
    assert frame.direction.cat.categories.tolist() == ["in", "out"]


def test_whole_numbers_beyond_doubles_digits_are_those_of_the_table(tmp_path, run_program):
    # 2**60 is written with all its digits, which read back as that double.
    zones = np.array([[[1, 2]]])
    grid = np.array([[[2.0**60, 0.0]]])
    write(tmp_path / "m.bud", record(1, 1, "WELLS", grid) + record(1, 1, "STORAGE", -grid))
    write(tmp_path / "m.zon", zone_file_text(zones))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon")
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    assert frame.value.dtype == np.float64 and 2.0**60 in frame.value.tolist()
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)


def test_labels_as_the_table_holds_them(tmp_path, run_program):
    zones = np.array([[[1]]])
    labels = ["RIVER, NORTH", 'SAY "HI"', "NA", "  ", "12"]
    data = b"".join(record(1, 1, label, np.array([[[1.5]]])) for label in labels)
    write(tmp_path / "m.bud", data)
    write(tmp_path / "m.zon", zone_file_text(zones))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon")
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
    # Labels that a reader of the table would take for missing values are the text they are.
    assert frame.term.iloc[:5].tolist() == ["RIVER, NORTH", 'SAY "HI"', "NA", "", "12"]


def test_no_page_gives_the_frame_of_a_table_without_rows(model, run_program):
    zones = np.zeros((1, 2, 3), dtype=int)
    write(model.parent / "model.zon", zone_file_text(zones))
    program = run_program("model.bud", "model.zon")
    frame = varnostelk.zone_budget(model, zones)
    assert len(frame) == 0 and dict(frame.dtypes) == varnostelk.DTYPES
    pd.testing.assert_frame_equal(frame, program.table)


def example_zones(dtype=np.int32) -> np.ndarray:
    """Zones 1 to 5 on the bundled example's grid of 3 layers, 20 rows and 30 columns."""
    return (np.arange(3 * 20 * 30).reshape(3, 20, 30) * 7 % 5 + 1).astype(dtype)


# Arrays whose memory is not int32 in the grid's order, each read as its values are: (name,
# the array). Each gives the frame of the same zones as a C-ordered int32 array.
VIEWS = [
    ("one layer broadcast to every layer", np.broadcast_to(example_zones()[1], (3, 20, 30))),
    ("rows and columns reversed", example_zones()[:, ::-1, ::-1]),
    ("Fortran order", np.asfortranarray(example_zones())),
    ("every other column", np.repeat(example_zones(), 2, axis=2)[:, :, ::2]),
    ("layers from an axis moved", np.moveaxis(example_zones(), 0, 2).copy().transpose(2, 0, 1)),
    ("uint8", example_zones(np.uint8)),
    ("int16", example_zones(np.int16)),
    ("uint32", example_zones(np.uint32)),
    ("int64", example_zones(np.int64)),
    ("uint64", example_zones(np.uint64)),
    ("big-endian int32", example_zones(">i4")),
    ("big-endian uint64, reversed", example_zones(">u8")[:, ::-1]),
]


@pytest.mark.parametrize("zones", [v[1] for v in VIEWS], ids=[v[0] for v in VIEWS])
def test_views_and_dtypes_are_read_as_their_values(monkeypatch, zones):
    monkeypatch.chdir(EXAMPLE)
    expected = varnostelk.zone_budget("compact/M2.BUD", np.ascontiguousarray(zones, np.int32))
    pd.testing.assert_frame_equal(
        varnostelk.zone_budget("compact/M2.BUD", zones), expected, check_exact=True
    )


def test_shape_is_held_to_the_grid_before_any_zone_is_read(model):
    # A terabyte as one array: were it copied, or its numbers looked at (the zone 2**40 does
    # not fit in 32 bits), the call would fail otherwise, or not end.
    zones = np.broadcast_to(np.int64(2**40), (10_000, 10_000, 10_000))
    with pytest.raises(ValueError, match="the zone array is for a grid of 10000 layers") as raised:
        varnostelk.zone_budget(model, zones)
    assert isinstance(raised.value, varnostelk.Error)
