"""What the package's tests share: the built gridkit to compare with, the scipy formulation of
the pass (tests/gridkit/scipy_reference.py), and grids that reach both ends of each type."""
import os
import subprocess
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "gridkit"))

DTYPES = (np.int16, np.uint16)
EDGES = ("wrap", "nearest", "mirror")


def telling_grid(shape, dtype, seed=7):
    """Random samples over the whole range of the type, with both extremes present."""
    info = np.iinfo(dtype)
    grid = np.random.default_rng(seed).integers(info.min, info.max + 1, size=shape, dtype=dtype)
    grid.flat[0], grid.flat[-1] = info.min, info.max
    return grid


def with_nodata(grid, nodata, share=0.2, seed=11):
    """The grid with about `share` of its cells set to `nodata`, in clumps and alone."""
    marked = grid.copy()
    mask = np.random.default_rng(seed).random(grid.shape) < share
    marked[mask] = nodata
    return marked


@pytest.fixture(scope="session")
def gridkit_exe():
    path = os.environ.get("GRIDKIT_EXE")
    if not path:
        pytest.skip("GRIDKIT_EXE names no built gridkit")
    return path


def run_gridkit(exe, *arguments, cwd=None):
    return subprocess.run([exe, *map(str, arguments)], capture_output=True, text=True, cwd=cwd)
