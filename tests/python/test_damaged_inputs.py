"""Damaged budget files end in varnostelk.Error, never in a crash, and what the module says is
what the program says; the time steps finished before the damage are the table it keeps."""

import shutil

import numpy as np
import pandas as pd

import varnostelk
from conftest import EXAMPLE


def damaged_copies(data: bytes, count: int):
    """The file cut at random places, and with a few bytes changed at random."""
    rng = np.random.default_rng(7)
    for at in rng.integers(0, len(data), count):
        yield data[: int(at)]
    for _ in range(count):
        damaged = bytearray(data)
        for at in rng.integers(0, len(damaged), 3):
            damaged[int(at)] = int(rng.integers(0, 256))
        yield bytes(damaged)


def test_damaged_budget_file_fails_as_the_program_does(tmp_path, monkeypatch, run_program):
    monkeypatch.chdir(tmp_path)
    for name in ("M2.ZON", "layer3.zon"):
        shutil.copy(EXAMPLE / name, tmp_path / name)
    for data in damaged_copies((EXAMPLE / "compact" / "M2.BUD").read_bytes(), 12):
        (tmp_path / "M2.BUD").write_bytes(data)
        program = run_program("M2.BUD", "M2.ZON")
        try:
            frame = varnostelk.zone_budget("M2.BUD", "M2.ZON")
        except varnostelk.Error as error:
            assert program.status == 1 and str(error) == program.message
            pd.testing.assert_frame_equal(error.frame, program.table, check_exact=True)
        else:
            assert program.status == 0, program.stderr
            pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
