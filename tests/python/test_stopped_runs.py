"""A run that stops keeps its finished time steps: the error's frame holds their rows, as the
program's table keeps them, in the columns and dtypes of a whole frame."""

import pickle

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import two_zone_model, write, zone_file_text
from conftest import ROOT

ZONES = np.array([[[1, 1, 2], [2, 0, 1]]])
NEWER_LAYOUT = ROOT / "tests" / "data" / "newer-layout-example"
# The bytes of one time step of two_zone_model: three records of a 36-byte header, 16 bytes of
# times and six 4-byte values.
STEP_BYTES = 3 * (36 + 16 + 6 * 4)


@pytest.fixture
def folder(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    write(tmp_path / "m.zon", zone_file_text(ZONES, [[1, 2]]))
    return tmp_path


# (name, the bytes kept of a budget file of three time steps, the time steps finished)
CUTS = [
    ("inside the third time step", 2 * STEP_BYTES + 60, 2),
    ("inside the second time step's last record", 2 * STEP_BYTES - 3, 1),
    ("inside the first record", 20, 0),
]


@pytest.mark.parametrize("cut", CUTS, ids=[c[0] for c in CUTS])
@pytest.mark.parametrize("zones", ["m.zon", "array"])
def test_error_frame_is_the_table_the_program_keeps(folder, run_program, cut, zones):
    _, kept, finished = cut
    write(folder / "m.bud", two_zone_model(steps=3)[:kept])
    program = run_program("m.bud", "m.zon")
    assert program.status == 1
    with pytest.raises(varnostelk.Error) as raised:
        if zones == "array":
            varnostelk.zone_budget("m.bud", ZONES, {"A": [1, 2]})
        else:
            varnostelk.zone_budget("m.bud", zones)
    assert str(raised.value) == program.message
    frame = raised.value.frame
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
    assert dict(frame.dtypes) == varnostelk.DTYPES
    assert frame.time_step.unique().tolist() == list(range(1, finished + 1))


def test_error_frame_keeps_the_zone_names(folder):
    write(folder / "m.bud", two_zone_model(steps=3)[: 2 * STEP_BYTES + 60])
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget("m.bud", ZONES, names={2: "west"})
    whole = varnostelk.zone_budget(write(folder / "whole.bud", two_zone_model(steps=2)), ZONES,
                                   names={2: "west"})
    pd.testing.assert_frame_equal(raised.value.frame, whole, check_exact=True)


@pytest.mark.parametrize(
    "call",
    [
        lambda: varnostelk.zone_budget("none.bud", ZONES),
        lambda: varnostelk.zone_budget("m.bud", ZONES[0, 0, :2], names={1: "x"}),
        lambda: varnostelk.zone_budget("m.bud", ZONES.astype(float)),
        lambda: varnostelk.zone_budget("m.bud", "m.zon", max_zones=1),
    ],
    ids=["missing budget file", "another grid, with names", "float zones", "zone above limit"],
)
def test_error_before_any_time_step_has_an_empty_frame(folder, call):
    write(folder / "m.bud", two_zone_model())
    with pytest.raises(varnostelk.Error) as raised:
        call()
    frame = raised.value.frame
    assert len(frame) == 0 and dict(frame.dtypes.iloc[:10]) == varnostelk.DTYPES
    assert list(frame.columns)[:10] == list(varnostelk.COLUMNS)


def test_error_frame_pickles_with_the_error(folder):
    write(folder / "m.bud", two_zone_model(steps=3)[: 2 * STEP_BYTES + 60])
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget("m.bud", ZONES)
    copy = pickle.loads(pickle.dumps(raised.value))
    pd.testing.assert_frame_equal(copy.frame, raised.value.frame)
    with pytest.raises(FileNotFoundError) as missing:
        varnostelk.zone_budget("none.bud", ZONES)
    assert len(pickle.loads(pickle.dumps(missing.value)).frame) == 0


def test_newer_layout_cut_short_keeps_its_finished_steps(tmp_path, run_program):
    data = (NEWER_LAYOUT / "model.cbc").read_bytes()
    write(tmp_path / "cut.cbc", data[: len(data) * 2 // 3])
    zones = np.arange(3 * 20 * 30).reshape(3, 20, 30) % 3 + 1
    write(tmp_path / "m.zon", zone_file_text(zones))
    grid = NEWER_LAYOUT / "model.dis.grb"
    program = run_program(tmp_path / "cut.cbc", tmp_path / "m.zon", ["--grid", str(grid)])
    assert program.status == 1 and len(program.table) > 0
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget(tmp_path / "cut.cbc", zones, grid=grid)
    assert str(raised.value) == program.message
    pd.testing.assert_frame_equal(raised.value.frame, program.table, check_exact=True)
