"""What the Python formulations share: the grid file as a numpy array, and back."""
import numpy as np

SIDE = 1024


def read_grid(path):
    return np.fromfile(path, dtype="<i2", count=SIDE * SIDE).reshape(SIDE, SIDE)


def quarter_toward_zero(total):
    """An int32 sum divided by 4, truncating toward zero as the tool does."""
    return (total + ((total >> 31) & 3)) >> 2


def write_grid(path, grid):
    grid.astype("<i2").tofile(path)
