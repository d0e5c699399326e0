"""What the package's tests share: the built gridkit to compare with, the scipy formulation of
the pass (tests/gridkit/scipy_reference.py), and grids that reach both ends of each type."""
import os
import subprocess
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "gridkit"))

DTYPES = (np.int16, np.uint16)               # the command line's types
ALL_DTYPES = DTYPES + (np.uint8, np.float32)  # and those of the passes
EDGES = ("wrap", "nearest", "mirror")


def telling_grid(shape, dtype, seed=7):
    """Random samples over the whole range of an integer type, with both extremes present; for
    float32, of every magnitude and sign, zeros of both signs and the largest finite values."""
    random = np.random.default_rng(seed)
    if np.dtype(dtype).kind == "f":
        grid = (random.standard_normal(shape) * 10.0 ** random.integers(-30, 30, shape))
        grid = grid.astype(dtype)
        grid.flat[::7] = -0.0
        grid.flat[0], grid.flat[-1] = np.finfo(dtype).min, np.finfo(dtype).max
        return grid
    info = np.iinfo(dtype)
    grid = random.integers(info.min, info.max + 1, size=shape, dtype=dtype)
    grid.flat[0], grid.flat[-1] = info.min, info.max
    return grid


def nodata_values(dtype):
    """Values that mark cells in the tests: one near the top of an integer type; for float32 a
    number and NaN."""
    if np.dtype(dtype).kind == "f":
        return [-9999.0, float("nan")]
    return [int(np.iinfo(dtype).max) - 1]


def reference_smoothed(grid, passes, edges, nodata=None):
    """The pass as scipy (integers) or numpy (float32) computes it."""
    from scipy_reference import scipy_smoothed, scipy_smoothed_with_nodata
    if grid.dtype == np.float32:
        return float32_smoothed(grid, passes, edges, nodata)
    if nodata is None:
        return scipy_smoothed(grid, passes, edges)
    return scipy_smoothed_with_nodata(grid, passes, edges, nodata)


def same_samples(one, other):
    """Equal bit for bit (so NaN equals NaN, and 0 is not -0)."""
    return one.dtype == other.dtype and one.shape == other.shape and one.tobytes() == other.tobytes()


PADS = {"wrap": "wrap", "nearest": "edge", "mirror": "reflect"}


def float32_smoothed(array, passes, edges, nodata=None):
    """float32's pass as numpy computes it: the neighbours that hold data summed in double from
    zero in the order up, left, right, down, divided by their count, rounded once to float32."""
    values = array
    for _ in range(passes):
        padded = np.pad(values, 1, mode=PADS[edges]).astype(np.float64)
        total, count = np.zeros(values.shape), np.zeros(values.shape)
        for near in (padded[:-2, 1:-1], padded[1:-1, :-2], padded[1:-1, 2:], padded[2:, 1:-1]):
            data = ~marked(near, nodata)
            total, count = total + np.where(data, near, 0.0), count + data
        mean = (total / np.maximum(count, 1)).astype(np.float32)
        values = np.where(marked(values, nodata) | (count == 0), values, mean)
    return values


def marked(values, nodata):
    if nodata is None:
        return np.zeros(values.shape, bool)
    return np.isnan(values) if np.isnan(nodata) else values == np.float32(nodata)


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
