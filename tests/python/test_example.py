"""The bundled example: the frame is the program's budget table, read back with read_table."""

import io

import numpy as np
import pandas as pd
import pytest

import varnostelk
from conftest import EXAMPLE, EXAMPLE_VARIANTS


@pytest.fixture(autouse=True)
def in_example_folder(monkeypatch):
    # The example's zone file names a zone-array file, found from the working directory.
    monkeypatch.chdir(EXAMPLE)


@pytest.mark.parametrize("variant", EXAMPLE_VARIANTS)
def test_frame_is_the_budget_table(variant, run_program):
    budget = f"{variant}/M2.BUD"
    program = run_program(budget, "M2.ZON")
    assert program.status == 0, program.stderr
    frame = varnostelk.zone_budget(budget, "M2.ZON")
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
    # The example has composite zones, named apart from the zone numbers; the plain file has
    # no times, the others whole ones: the dtypes are the same.
    assert dict(frame.dtypes) == varnostelk.DTYPES
    assert set(frame.zone.dropna()) == {1, 2, 3, 4, 5, 6}
    assert set(frame.composite.dropna()) == {"A", "B"}
    assert frame.composite.notna().equals(frame.kind == "composite")
    assert frame.total_time.isna().all() == (variant == "plain")


def test_pandas_default_reader_differs_at_most_in_the_last_bit(run_program, tmp_path):
    run_program("compact/M2.BUD", "M2.ZON")
    table = pd.read_csv(tmp_path / "program.csv")
    frame = varnostelk.zone_budget("compact/M2.BUD", "M2.ZON")
    pd.testing.assert_series_equal(frame.value, table.value, check_exact=False, rtol=1e-15,
                                   atol=0)
    # which is why read_table reads every number exactly
    assert (frame.value != table.value).any()


def test_zone_array_and_composites_give_the_zone_files_frame():
    zones, composites = varnostelk.read_zone_file("M2.ZON")
    assert zones.shape == (3, 20, 30) and zones.dtype == np.int32
    assert list(composites) == ["A", "B"]
    from_file = varnostelk.zone_budget("compact/M2.BUD", "M2.ZON")
    from_array = varnostelk.zone_budget("compact/M2.BUD", zones, composites)
    pd.testing.assert_frame_equal(from_array, from_file, check_exact=True)


def test_zone_array_of_any_integer_dtype_and_memory_order():
    zones, composites = varnostelk.read_zone_file("M2.ZON")
    expected = varnostelk.zone_budget("compact/M2.BUD", zones, composites)
    for variant in (
        zones.astype(np.int8),
        zones.astype(np.uint16),
        zones.astype(np.int64),
        np.asfortranarray(zones),
        np.flip(np.flip(zones, axis=2).copy(), axis=2),  # a view with negative strides
        zones.tolist(),
    ):
        frame = varnostelk.zone_budget("compact/M2.BUD", variant, composites)
        pd.testing.assert_frame_equal(frame, expected, check_exact=True)


def test_read_zone_file_matches_the_zone_file_text():
    zones, _ = varnostelk.read_zone_file("M2.ZON")
    lines = (EXAMPLE / "M2.ZON").read_text().splitlines()
    # Layer 1 is INTERNAL with rows of 15I3 over two lines each.
    first_row = [int(lines[2][c : c + 3]) for c in range(0, 45, 3)] + [
        int(lines[3][c : c + 3]) for c in range(0, 45, 3)
    ]
    assert zones[0, 0].tolist() == first_row


def test_frame_written_and_read_back_with_its_dtypes_is_the_frame(tmp_path):
    frame = varnostelk.zone_budget("double/M2.BUD", "M2.ZON")
    text = frame.to_csv(index=False, float_format=None, lineterminator="\n")
    read = pd.read_csv(io.StringIO(text), dtype=dict(frame.dtypes), float_precision="round_trip")
    pd.testing.assert_frame_equal(read, frame, check_exact=True)
