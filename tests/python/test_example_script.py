"""The example script under examples/ runs on the bundled model."""

import subprocess
import sys

from conftest import ROOT


def test_example_script_prints_the_upper_aquifers_budget(tmp_path):
    done = subprocess.run(
        [sys.executable, str(ROOT / "examples" / "zone_budget.py")],
        cwd=tmp_path, capture_output=True, text=True, timeout=120,
    )
    assert done.returncode == 0, done.stderr
    assert "Upper aquifer, flows in m3/day:" in done.stdout
    assert "RECHARGE" in done.stdout and "Largest percent discrepancy" in done.stdout
