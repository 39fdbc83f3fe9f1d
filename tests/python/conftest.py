"""What the tests of the Python module share: the bundled example, and the program itself,
whose budget table (--csv, read with varnostelk.read_table) and messages the module's frames
and errors are held against.

The program is found from VARNOSTELK_PROGRAM, or as build/release/varnostelk of the source
tree (bash tools/run-tests.sh builds it there first).
"""

import os
import subprocess
from pathlib import Path
from typing import List, NamedTuple, Optional

import pandas as pd
import pytest

import varnostelk

ROOT = Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "flow-model"
EXAMPLE_VARIANTS = ("compact", "plain", "double")


class ProgramRun(NamedTuple):
    status: int
    stderr: str
    table: Optional[pd.DataFrame]  # the budget table as varnostelk.read_table reads it

    @property
    def message(self) -> str:
        """The program's message without its name, as varnostelk.Error has it."""
        lines = [line for line in self.stderr.splitlines() if line.startswith("varnostelk: ")]
        assert len(lines) == 1, self.stderr
        return lines[0][len("varnostelk: "):]


@pytest.fixture(scope="session")
def program() -> Path:
    path = Path(os.environ.get("VARNOSTELK_PROGRAM", ROOT / "build" / "release" / "varnostelk"))
    if not path.is_file():
        pytest.fail(
            f"the program is needed to compare with: build it (cmake --build build/release) or"
            f" name it in VARNOSTELK_PROGRAM; {path} is not there"
        )
    return path


@pytest.fixture
def run_program(program, tmp_path):
    """Runs the program on a budget file and a zone file named as given (from the working
    directory, or from `cwd`), with more options if given, keeping the listing and the table
    in tmp_path."""

    def run(budget, zones, options: List[str] = (), cwd=None) -> ProgramRun:
        table = tmp_path / "program.csv"
        table.unlink(missing_ok=True)
        done = subprocess.run(
            [str(program), "--budget", os.fspath(budget), "--zones", os.fspath(zones),
             "--listing", str(tmp_path / "program.bal"), "--csv", str(table), *options],
            cwd=cwd, capture_output=True, text=True, timeout=120,
        )
        frame = varnostelk.read_table(table) if table.exists() else None
        return ProgramRun(done.returncode, done.stderr, frame)

    return run
