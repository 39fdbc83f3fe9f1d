"""Small budget files and zone files for the tests, written from readable values."""

import struct
from pathlib import Path
from typing import Optional, Sequence, Tuple

import numpy as np


def record(
    time_step: int,
    stress_period: int,
    label: str,
    values: np.ndarray,
    *,
    times: Optional[Tuple[float, float, float]] = None,
    real_bytes: int = 4,
) -> bytes:
    """One full-grid record: values of shape (layers, rows, columns), in the plain form, or
    in the compact form with the three time values when `times` is given."""
    layers, rows, columns = values.shape
    real = "<f4" if real_bytes == 4 else "<f8"
    head = struct.pack("<ii16s", time_step, stress_period, label.rjust(16).encode("latin-1"))
    if times is None:
        return head + struct.pack("<iii", columns, rows, layers) + values.astype(real).tobytes()
    return (
        head
        + struct.pack("<iii", columns, rows, -layers)
        + struct.pack("<i", 1)
        + np.array(times, dtype=real).tobytes()
        + values.astype(real).tobytes()
    )


def zone_file_text(zones: np.ndarray, composites: Sequence[Sequence[int]] = ()) -> str:
    """A zone file of INTERNAL layers in free format, then composite zone records."""
    layers, rows, columns = zones.shape
    lines = [f"{layers} {rows} {columns}"]
    for layer in zones:
        lines.append("INTERNAL".ljust(40) + "        -1")
        lines.extend(" ".join(str(z) for z in row) for row in layer)
    lines.extend("".join(f"{m:4d}" for m in members) for members in composites)
    return "\n".join(lines) + "\n"


def write(path: Path, data) -> Path:
    if isinstance(data, str):
        path.write_text(data)
    else:
        path.write_bytes(data)
    return path


def two_zone_model(steps: int = 2, times: bool = True) -> bytes:
    """A budget file of 1 layer, 2 rows, 3 columns: storage and recharge terms and flows
    across the faces between columns, `steps` time steps of stress period 1."""
    data = b""
    shape = (1, 2, 3)
    for step in range(1, steps + 1):
        t = (1.0, float(step), 0.5 * step) if times else None
        storage = np.array([[[1.5, -2.0, 0.0], [0.25, 0.0, -1.0]]]) * step
        recharge = np.full(shape, 0.75)
        right = np.array([[[3.0, -1.25, 0.0], [0.5, 2.0, 0.0]]])
        data += record(step, 1, "STORAGE", storage, times=t)
        data += record(step, 1, "RECHARGE", recharge, times=t)
        data += record(step, 1, "FLOW RIGHT FACE ", right, times=t)
    return data


def vertex_grid(layers: int, plan_neighbours: Sequence[Sequence[int]]) -> Tuple[bytes, list]:
    """The binary grid file of a vertex grid ("GRID DISV") whose cells of a layer have the
    neighbours in plan given (0-based), each layer joined to the ones above and below, every
    cell active; and the connection rows, each a cell (0-based) and its neighbours in order."""
    per_layer = len(plan_neighbours)
    cells = layers * per_layer
    rows = []
    for k in range(layers):
        for c, plan in enumerate(plan_neighbours):
            n = k * per_layer + c
            neighbours = [k * per_layer + p for p in plan]
            if k > 0:
                neighbours.append(n - per_layer)
            if k + 1 < layers:
                neighbours.append(n + per_layer)
            rows.append((n, sorted(neighbours)))
    ia, ja = [1], []
    for n, neighbours in rows:
        ja += [n + 1, *(m + 1 for m in neighbours)]
        ia.append(len(ja) + 1)
    definitions, values = [], b""

    def define(text: str, data: bytes):
        nonlocal values
        definitions.append(text.ljust(99) + "\n")
        values += data

    def integers(name, numbers):
        define(f"{name} INTEGER NDIM 1 {len(numbers)}", np.array(numbers, "<i4").tobytes())

    def reals(name, count, first):
        define(f"{name} DOUBLE NDIM 1 {count}", (first - np.arange(count, dtype="<f8")).tobytes())

    for name, number in (("NCELLS", cells), ("NLAY", layers), ("NCPL", per_layer),
                         ("NVERT", per_layer + 1), ("NJAVERT", 2 * per_layer), ("NJA", len(ja))):
        define(f"{name} INTEGER NDIM 0 # {number}", struct.pack("<i", number))
    for name in ("XORIGIN", "YORIGIN", "ANGROT"):
        define(f"{name} DOUBLE NDIM 0 #     0.000000", struct.pack("<d", 0.0))
    reals("TOP", per_layer, 100.0)
    reals("BOTM", cells, 50.0)
    define(f"VERTICES DOUBLE NDIM 2 2 {per_layer + 1}",
           np.arange(2 * (per_layer + 1), dtype="<f8").tobytes())
    reals("CELLX", per_layer, 0.5)
    reals("CELLY", per_layer, 0.5)
    integers("IAVERT", [2 * c + 1 for c in range(per_layer + 1)])
    integers("JAVERT", [v for c in range(per_layer) for v in (c + 1, c + 2)])
    integers("IA", ia)
    integers("JA", ja)
    integers("IDOMAIN", [1] * cells)
    integers("ICELLTYPE", [1] * cells)
    header = "".join(line.ljust(49) + "\n" for line in (
        "GRID DISV", "VERSION 1", f"NTXT {len(definitions)}", "LENTXT 100"))
    return (header + "".join(definitions)).encode("ascii") + values, rows


def newer_layout_step(time_step: int, stress_period: int, layers: int, per_layer: int,
                      rows: list, heads: Sequence[float], total_time: float) -> bytes:
    """One time step of a budget file of the newer layout: storage, and the flows between the
    cells of the connection rows that `heads` (one a cell) drive, into the higher head's
    neighbour."""

    def header(label: str, a: int, b: int, c: int) -> bytes:
        return (struct.pack("<ii16siii", time_step, stress_period, label.rjust(16).encode(),
                            a, b, c)
                + struct.pack("<iddd", 1, 1.0, total_time, total_time))

    storage = np.linspace(-1.5, 2.0, layers * per_layer)
    flows = []
    for n, neighbours in rows:
        flows += [0.0, *(heads[m] - heads[n] for m in neighbours)]
    return (header("STO-SS", per_layer, 1, -layers) + storage.astype("<f8").tobytes()
            + header("FLOW-JA-FACE", len(flows), 1, -1) + np.array(flows, "<f8").tobytes())
