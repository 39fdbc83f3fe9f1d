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
