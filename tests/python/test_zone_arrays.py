"""Zones given as arrays, composite zones and names, on small models written by the tests:
each frame is held against the program's budget table for the same zones in a zone file."""

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import record, two_zone_model, write, zone_file_text
from conftest import read_table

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
    program["zone"] = program.zone.replace({"A": "north", "B": "all"})
    frame = varnostelk.zone_budget(model, ZONES, {"north": [2, 1], "all": (1, 2, 2)})
    pd.testing.assert_frame_equal(frame, program, check_exact=True)
    pages = frame.drop_duplicates(["time_step", "kind", "zone"])
    assert pages.zone.tolist() == ["1", "2", "north", "all"] * 2


def test_names_make_a_last_column(model):
    frame = varnostelk.zone_budget(model, ZONES, {"both": [1, 2]}, names={1: "river", 7: "x"})
    assert list(frame.columns) == [*varnostelk.COLUMNS, "zone_name"]
    named = frame.drop_duplicates(["kind", "zone"]).set_index("zone").zone_name
    assert named["1"] == "river"
    assert pd.isna(named["2"]) and pd.isna(named["both"])


@pytest.mark.parametrize(
    "values, times",
    [
        # whole numbers everywhere: pandas reads value and total_time as int64
        ((2.0, -3.0, 5.0), (1.0, 1.0, 1.0)),
        # fractions, and times of a file without compact headers (NaN)
        ((0.1, -0.25, 5.0), None),
        # a fractional time, and values whose shortest texts are in exponent form
        ((1e-7, 1e5, -3e20), (0.5, 0.5, 0.5)),
        # not finite
        ((float("inf"), float("nan"), 1.0), (1.0, 2.0, float("inf"))),
    ],
)
def test_column_types_are_those_pandas_reads_from_the_table(tmp_path, run_program, values, times):
    zones = np.array([[[1, 2, 2]]])
    grid = np.array([[list(values)]])
    write(tmp_path / "m.bud", record(1, 1, "WELLS", grid, times=times)
          + record(1, 1, "FLOW RIGHT FACE ", grid, times=times))
    write(tmp_path / "m.zon", zone_file_text(zones))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon")
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)


def test_whole_numbers_beyond_doubles_digits_are_those_of_the_table(tmp_path, run_program):
    # 2**60 is written with all its digits, which pandas reads as that int64.
    zones = np.array([[[1, 2]]])
    grid = np.array([[[2.0**60, 0.0]]])
    write(tmp_path / "m.bud", record(1, 1, "WELLS", grid) + record(1, 1, "STORAGE", -grid))
    write(tmp_path / "m.zon", zone_file_text(zones))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon")
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    assert frame.value.dtype == np.int64 and 2**60 in frame.value.tolist()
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
    assert frame.term.iloc[:2].tolist() == ["RIVER, NORTH", 'SAY "HI"']


def test_no_page_gives_the_frame_of_a_table_without_rows(model, run_program):
    zones = np.zeros((1, 2, 3), dtype=int)
    write(model.parent / "model.zon", zone_file_text(zones))
    program = run_program("model.bud", "model.zon")
    frame = varnostelk.zone_budget(model, zones)
    assert len(frame) == 0
    pd.testing.assert_frame_equal(frame, program.table)
