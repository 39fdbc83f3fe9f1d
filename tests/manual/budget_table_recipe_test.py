"""The budget table chapter's Python recipe, as it stands, on the tables of the bundled example
written in the compact forms (with total times) and in the plain form (no compact headers, so
no total time): each gives one plotted row per time step and the exchanges of zone 3.

    python3 budget_table_recipe_test.py PROGRAM SOURCE_DIR

The plot is caught instead of drawn, so matplotlib is not needed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import types

try:
    import pandas as pd
except ImportError:
    print("SKIPPED: pandas is not installed")
    sys.exit(0)

program, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
with open(os.path.join(source, "docs", "budget-table.md"), encoding="utf-8") as chapter:
    text = chapter.read()
recipe = text[text.index("## Loading the table"):]
blocks = re.findall(r"```python\n(.*?)```", recipe, re.S)
assert len(blocks) >= 2, "the chapter has no plot and exchange recipes"

plotted = []
pyplot = types.ModuleType("matplotlib.pyplot")
pyplot.savefig = lambda *args, **kwargs: None
matplotlib = types.ModuleType("matplotlib")
matplotlib.pyplot = pyplot
sys.modules["matplotlib"] = matplotlib
sys.modules["matplotlib.pyplot"] = pyplot
pd.DataFrame.plot = property(lambda frame: lambda **kwargs: plotted.append((frame, kwargs)))

failures = 0
for form, has_time in (("compact", True), ("plain", False)):
    scratch = tempfile.mkdtemp()
    try:
        model = os.path.join(source, "examples", "flow-model")
        shutil.copy(os.path.join(model, form, "M2.BUD"), scratch)
        for name in ("M2.ZON", "layer3.zon"):
            shutil.copy(os.path.join(model, name), scratch)
        subprocess.run([program, "--csv", "budgets.csv"], cwd=scratch, check=True)
        plotted.clear()
        names = {}
        cwd = os.getcwd()
        os.chdir(scratch)
        try:
            exec(blocks[0], names)
            # The exchange recipe ends in the expression that shows them.
            exec(blocks[1], names)
            exchanges = eval(blocks[1].strip().splitlines()[-1], names)
        finally:
            os.chdir(cwd)
        steps = names["table"].groupby(["stress_period", "time_step"]).ngroups
        problems = []
        if len(plotted) != 1:
            problems.append("%d plots" % len(plotted))
        elif len(plotted[0][0]) != steps or plotted[0][0].isna().all().all():
            problems.append("the plot has %d rows for %d time steps" % (len(plotted[0][0]), steps))
        if len(exchanges) != steps:
            problems.append("the exchanges have %d rows for %d time steps" % (len(exchanges), steps))
        if names["table"].total_time.isna().any() == has_time:
            problems.append("total_time %s" % ("missing" if has_time else "present"))
        if problems:
            failures += 1
            print("FAILED (%s budget file): %s" % (form, "; ".join(problems)))
    finally:
        shutil.rmtree(scratch)
sys.exit(1 if failures else 0)
