"""Zone budgets of the bundled example model from Python (docs/python.md).

    python examples/zone_budget.py [CHART.png]

Zones are built with numpy: the river's columns, the upper aquifer, the aquitard and the lower
aquifer, and one composite zone of both aquifers. The script prints the upper aquifer's
budget terms over the simulation time and every page's percent discrepancy; given a file name,
it also draws the upper aquifer's terms as a chart, when matplotlib is installed.
"""

import sys
from pathlib import Path

import numpy as np

import varnostelk

MODEL = Path(__file__).resolve().parent / "flow-model"

# The grid of the model: 3 layers of 20 rows and 30 columns (see flow-model/README.md).
zones = np.empty((3, 20, 30), dtype=np.int32)
zones[0] = 2  # the upper aquifer
zones[0, :4, 24:] = 0  # where it is missing: no zone
zones[1] = 3  # the aquitard
zones[2] = 4  # the lower aquifer
zones[:, :, 0] = 1  # the river's column, in every layer

budget = varnostelk.zone_budget(
    MODEL / "compact" / "M2.BUD",
    zones,
    composites={"aquifers": [2, 4]},
    names={1: "river", 2: "upper aquifer", 3: "aquitard", 4: "lower aquifer"},
)

# The terms of the upper aquifer, one column per direction and term, one row per time. Zones
# are numbers; a composite zone's rows have none, and its name in the column `composite`.
upper = budget[
    (budget.zone == 2) & budget.direction.notna() & ~budget.term.isin(["ZONE", "TOTAL"])
]
flows = upper.pivot_table(
    index="total_time", columns=["direction", "term"], values="value", aggfunc="sum",
    observed=True,
)
flows = flows.loc[:, (flows != 0).any()]  # the terms that are not zero throughout
print("Upper aquifer, flows in m3/day:")
print(flows.round(1).to_string())

# What it exchanges with the zones around it.
exchanges = budget[(budget.zone == 2) & (budget.term == "ZONE")]
print("\nUpper aquifer, water exchanged with other zones (m3/day):")
print(
    exchanges.pivot_table(index="total_time", columns=["direction", "partner"], values="value",
                          observed=True)
    .round(1)
    .to_string()
)

discrepancy = budget[budget.term == "PERCENT DISCREPANCY"]
print("\nLargest percent discrepancy of any page:", discrepancy.value.abs().max())

if len(sys.argv) > 1:
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit("drawing the chart needs matplotlib (Debian: python3-matplotlib)")
    axes = flows.plot(marker="o", xlabel="total time (days)", ylabel="flow (m³/day)",
                      title="Upper aquifer")
    axes.figure.savefig(sys.argv[1], dpi=100, bbox_inches="tight")
    print("chart written to", sys.argv[1])
