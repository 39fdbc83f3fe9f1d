"""Zones of the grids that are not rows and columns: a vertex grid's as (layers, cells), and a
grid given by its cells alone as (cells,), each the program's table for the zone file of the
same zones."""

from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import newer_layout_step, record, vertex_grid, write, zone_file_text
from conftest import ROOT

# A ring of five cells in plan, three layers.
RING = [[(c - 1) % 5, (c + 1) % 5] for c in range(5)]
LAYERS = 3


@pytest.fixture
def vertex_model(tmp_path):
    grid, rows = vertex_grid(LAYERS, RING)
    heads = [10.0 + 3 * n % 7 for n in range(LAYERS * len(RING))]
    write(tmp_path / "ring.grb", grid)
    write(tmp_path / "ring.cbc", b"".join(
        newer_layout_step(step, 1, LAYERS, len(RING), rows, heads, 0.5 * step)
        for step in (1, 2)))
    return tmp_path / "ring.cbc", tmp_path / "ring.grb"


# Zones of the ring's cells: by layer, and cell by cell.
VERTEX_ZONES = [
    np.repeat([[1], [2], [3]], len(RING), axis=1),
    np.arange(LAYERS * len(RING)).reshape(LAYERS, len(RING)) % 4 + 1,
]


@pytest.mark.parametrize("zones", VERTEX_ZONES, ids=["by layer", "cell by cell"])
def test_vertex_grid_zones_as_layers_and_cells(vertex_model, run_program, tmp_path, zones):
    budget, grid = vertex_model
    # The zone file of a vertex grid: its layers, one row, its cells of a layer.
    write(tmp_path / "ring.zon", zone_file_text(zones[:, np.newaxis, :], [[1, 2]]))
    program = run_program(budget, tmp_path / "ring.zon", ["--grid", str(grid)])
    assert program.status == 0, program.stderr
    assert (program.table.term == "ZONE").any()
    for given in (zones, zones[:, np.newaxis, :], zones.astype(np.uint8)[:, ::-1][:, ::-1]):
        frame = varnostelk.zone_budget(budget, given, {"A": [1, 2]}, grid=grid)
        pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
    assert dict(frame.dtypes) == varnostelk.DTYPES


def test_vertex_grid_zones_of_another_shape_are_refused(vertex_model):
    budget, grid = vertex_model
    with pytest.raises(ValueError, match="is for a grid of 5 layers, 1 rows and 3 columns"):
        varnostelk.zone_budget(budget, VERTEX_ZONES[0].T, grid=grid)
    # One layer of rows and columns is no vertex grid's.
    with pytest.raises(ValueError, match="is for a grid of 1 layers, 3 rows and 5 columns"):
        varnostelk.zone_budget(budget, VERTEX_ZONES[0][np.newaxis], grid=grid)


def test_cells_alone_are_a_grid_of_one_layer_and_one_row(tmp_path, run_program):
    zones = np.array([1, 1, 2, 0, 3, 2, 3])
    values = np.linspace(-3.0, 4.0, len(zones)).reshape(1, 1, -1)
    write(tmp_path / "m.bud", record(1, 1, "STORAGE", values, times=(1, 1, 1))
          + record(1, 1, "FLOW RIGHT FACE ", values[:, :, ::-1], times=(1, 1, 1)))
    write(tmp_path / "m.zon", zone_file_text(zones.reshape(1, 1, -1)))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon")
    assert program.status == 0, program.stderr
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
    # (cells,) is a grid of one row: rows and columns of one layer are not taken for it.
    with pytest.raises(ValueError, match="1 layers, 1 rows and 7 columns"):
        varnostelk.zone_budget(tmp_path / "m.bud", zones[:6])


# The shared unstructured example: 435 nodes of three layers in one array, the last removed.
UNSTRUCTURED = ROOT / "tests" / "data" / "newer-layout-examples" / "disu_refined"


def nodes_of(zone_file: Path) -> np.ndarray:
    """The zones of a zone file of one INTERNAL array in free format after its grid line."""
    return np.array(zone_file.read_text().split("\n", 2)[2].split(), dtype=np.int64)


@pytest.mark.parametrize("zone_file", ["disu.layer.zon", "disu.all.zon"])
def test_unstructured_grid_zones_as_nodes(run_program, zone_file):
    budget, grid = UNSTRUCTURED / "disu.cbc", UNSTRUCTURED / "disu.disu.grb"
    program = run_program(budget, UNSTRUCTURED / zone_file, ["--grid", str(grid)])
    assert program.status == 0, program.stderr
    zones = nodes_of(UNSTRUCTURED / zone_file)
    assert zones.shape == (435,)
    for given in (zones, zones.reshape(1, 1, -1), zones.reshape(1, -1), zones.astype(np.uint8)):
        frame = varnostelk.zone_budget(budget, given, grid=grid)
        pd.testing.assert_frame_equal(frame, program.table, check_exact=True)


def test_unstructured_grid_zones_by_layer_are_refused():
    budget, grid = UNSTRUCTURED / "disu.cbc", UNSTRUCTURED / "disu.disu.grb"
    zones = nodes_of(UNSTRUCTURED / "disu.layer.zon")
    # The nodes of a layer in a row are rows and columns of one layer, not the nodes alone.
    with pytest.raises(ValueError, match="is for a grid of 1 layers, 3 rows and 145 columns, but"
                       " the binary grid file has 1 layers, 1 rows and 435 columns"):
        varnostelk.zone_budget(budget, zones.reshape(3, 145), grid=grid)
    with pytest.raises(ValueError, match="is for a grid of 1 layers, 1 rows and 434 columns"):
        varnostelk.zone_budget(budget, zones[:-1], grid=grid)
