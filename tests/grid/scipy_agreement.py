"""The pass agrees with scipy.ndimage.convolve (and numpy for nodata) on every size, sample
type and edge mode: the four-neighbour sum in 64 bits, divided by 4 (or by the count of
neighbours with data) and truncated toward zero.

Usage: scipy_agreement.py GRID_SMOOTH_FILE FOLDER. Exits 77 (skipped) where this Python has no
numpy or scipy."""
import itertools
import os
import subprocess
import sys

try:
    import numpy as np
    from scipy import ndimage
except ImportError as missing:
    print(f"skipped: this Python ({sys.executable}) lacks {missing.name}; "
          "install python3-numpy and python3-scipy")
    sys.exit(77)

SMOOTH, FOLDER = sys.argv[1], sys.argv[2]
os.makedirs(FOLDER, exist_ok=True)
NEIGHBOURS = np.array([[0, 1, 0], [1, 0, 1], [0, 1, 0]], dtype=np.int64)
SIZES = [(1, 1), (1, 7), (7, 1), (2, 2), (3, 5), (33, 17), (64, 3), (65, 9), (100, 37),
         (1024, 1024), (1201, 301)]
TYPES = {"int16": np.int16, "uint16": np.uint16}
NODATA = {"int16": -32768, "uint16": 0}


def truncated_quotient(sums, counts):
    return np.sign(sums) * (np.abs(sums) // counts)


def expected(grid, edges, nodata):
    values = grid.astype(np.int64)
    if nodata is None:
        return truncated_quotient(ndimage.convolve(values, NEIGHBOURS, mode=edges), 4)
    data = values != nodata
    sums = ndimage.convolve(np.where(data, values, 0), NEIGHBOURS, mode=edges)
    counts = ndimage.convolve(data.astype(np.int64), NEIGHBOURS, mode=edges)
    means = truncated_quotient(sums, np.maximum(counts, 1))
    return np.where(data & (counts > 0), means, values)


def smoothed(grid, type_name, edges, nodata):
    source, result = os.path.join(FOLDER, "in.raw"), os.path.join(FOLDER, "out.raw")
    grid.tofile(source)
    height, width = grid.shape
    subprocess.run([SMOOTH, str(width), str(height), type_name, edges,
                    "none" if nodata is None else str(nodata), source, result], check=True)
    return np.fromfile(result, dtype=grid.dtype).reshape(grid.shape)


generator = np.random.default_rng(16)
failures = []
for (width, height), type_name, edges, with_nodata in itertools.product(
        SIZES, TYPES, ("wrap", "nearest", "mirror"), (False, True)):
    dtype = TYPES[type_name]
    limits = np.iinfo(dtype)
    grid = generator.integers(limits.min, limits.max, size=(height, width), endpoint=True,
                              dtype=dtype)
    grid.flat[::7] = limits.min
    grid.flat[3::11] = limits.max
    nodata = NODATA[type_name] if with_nodata else None
    want = expected(grid, edges, nodata).astype(dtype)
    got = smoothed(grid, type_name, edges, nodata)
    if not np.array_equal(got, want):
        row, column = np.argwhere(got != want)[0]
        failures.append(f"{width} x {height} {type_name} {edges} nodata {nodata}: "
                        f"{np.count_nonzero(got != want)} cells differ, first at column "
                        f"{column}, row {row}: {got[row, column]} instead of {want[row, column]}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
