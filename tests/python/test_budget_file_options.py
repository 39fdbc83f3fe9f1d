"""What else describes a budget file, given as the program's options take it: the width of its
reals (real_bytes, --real-bytes) and the grid file of the newer layout (grid, --grid). The
frame is the program's budget table for the same run."""

from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import record, write, zone_file_text
from conftest import ROOT

ZONES = np.array([[[1, 1, 2], [2, 0, 1]]])
NEWER_LAYOUT = ROOT / "tests" / "data" / "newer-layout-example"


def budget_file(real_bytes: int, steps: int = 2) -> bytes:
    values = np.arange(1, 7, dtype=float).reshape(1, 2, 3) / 8
    return b"".join(
        record(step, 1, label, values * step, times=(1, step, step), real_bytes=real_bytes)
        for step in range(1, steps + 1)
        for label in ("STORAGE", "RECHARGE")
    )


@pytest.fixture
def folder(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    write(tmp_path / "m.zon", zone_file_text(ZONES))
    return tmp_path


# (width of the file's reals, real_bytes given); None: decided from the file.
WIDTHS = [(4, 4), (8, 8), (4, None), (8, None)]


@pytest.mark.parametrize("width, given", WIDTHS, ids=[f"{w}-byte reals, {g}" for w, g in WIDTHS])
def test_real_bytes_gives_the_programs_table(folder, run_program, width, given):
    write(folder / "m.bud", budget_file(width))
    options = [] if given is None else ["--real-bytes", str(given)]
    program = run_program("m.bud", "m.zon", options)
    assert program.status == 0, program.stderr
    for zones in ("m.zon", ZONES):
        frame = varnostelk.zone_budget("m.bud", zones, real_bytes=given)
        pd.testing.assert_frame_equal(frame, program.table, check_exact=True)


def test_real_bytes_of_a_single_record_file(folder, run_program):
    # One record: nothing after it to tell the width by; the width given reads it whole.
    write(folder / "m.bud", record(1, 1, "STORAGE", np.ones((1, 2, 3)), times=(1, 1, 1),
                                   real_bytes=8))
    program = run_program("m.bud", "m.zon", ["--real-bytes", "8"])
    assert program.status == 0, program.stderr
    frame = varnostelk.zone_budget("m.bud", ZONES, real_bytes=8)
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)


@pytest.fixture
def newer_layout(tmp_path):
    """The newer-layout example with a zone file of one zone for its grid of 3 layers, 20 rows
    and 30 columns."""
    zones = np.ones((3, 20, 30), dtype=int)
    write(tmp_path / "one.zon", zone_file_text(zones))
    return zones, tmp_path / "one.zon"


def test_grid_gives_the_programs_table(newer_layout, run_program):
    zones, zone_file = newer_layout
    budget = NEWER_LAYOUT / "model.cbc"
    grid = NEWER_LAYOUT / "model.dis.grb"
    program = run_program(budget, zone_file, ["--grid", str(grid)])
    assert program.status == 0, program.stderr
    assert len(program.table) > 0
    for call in (
        lambda: varnostelk.zone_budget(budget, zones, grid=grid),
        lambda: varnostelk.zone_budget(str(budget), zone_file, grid=str(grid)),
    ):
        frame = call()
        pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
        # The newer layout's frame has the columns and dtypes of the older one's.
        assert dict(frame.dtypes) == varnostelk.DTYPES


def test_newer_layout_without_grid_fails_as_the_program_does(newer_layout, run_program):
    zones, zone_file = newer_layout
    budget = NEWER_LAYOUT / "model.cbc"
    program = run_program(budget, zone_file)
    assert program.status == 1
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget(budget, zone_file)
    assert str(raised.value) == program.message


def test_missing_grid_file_fails_as_the_program_does(newer_layout, run_program, tmp_path):
    zones, zone_file = newer_layout
    budget = NEWER_LAYOUT / "model.cbc"
    missing = tmp_path / "none.grb"
    program = run_program(budget, zone_file, ["--grid", str(missing)])
    assert program.status == 1
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget(budget, zones, grid=missing)
    assert str(raised.value) == program.message
    assert raised.value.file == str(missing)


def test_grid_of_the_wrong_type(newer_layout):
    zones, _ = newer_layout
    with pytest.raises(TypeError, match="grid"):
        varnostelk.zone_budget(NEWER_LAYOUT / "model.cbc", zones, grid=3)
