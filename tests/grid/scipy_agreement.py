"""The pass agrees with scipy.ndimage.convolve (and numpy for nodata) on every size, sample
type and edge mode. Integers: the four-neighbour sum in 64 bits, divided by 4 (or by the count
of neighbours with data) and truncated toward zero. float32: convolve's own float32 result for
the cross of 1/4, which sums in double, on values whose magnitudes lie so far apart that the
order of the sum decides; with nodata, numpy's double sum of the neighbours with data over their
count, rounded to float32.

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
TYPES = {"int16": np.int16, "uint16": np.uint16, "uint8": np.uint8, "float32": np.float32}
# Without nodata, then with each of these; NaN is data where nodata is another value.
NODATA = {"int16": [-32768], "uint16": [0], "uint8": [255], "float32": [float("nan"), -9999.0]}
FLOAT_EXTREMES = np.array(
    [0.0, -0.0, np.inf, -np.inf, np.nan, 1e30, -1e30, 1e-30, 1.0, 3.0, -7.5,
     np.finfo(np.float32).max, -np.finfo(np.float32).max, np.finfo(np.float32).tiny,
     np.finfo(np.float32).smallest_subnormal, -np.finfo(np.float32).smallest_subnormal,
     2.0 ** 24 + 2, 0.1], dtype=np.float32)


def truncated_quotient(sums, counts):
    return np.sign(sums) * (np.abs(sums) // counts)


def lacks_data(values, nodata):
    return np.isnan(values) if np.isnan(nodata) else values == nodata


def expected_float(grid, edges, nodata):
    if nodata is None:
        return ndimage.convolve(grid, NEIGHBOURS / 4.0, mode=edges)
    values = grid.astype(np.float64)
    data = ~lacks_data(values, nodata)
    sums = ndimage.convolve(np.where(data, values, 0.0), NEIGHBOURS.astype(np.float64), mode=edges)
    counts = ndimage.convolve(data.astype(np.int64), NEIGHBOURS, mode=edges)
    with np.errstate(invalid="ignore", divide="ignore"):
        means = (sums / counts).astype(np.float32)
    return np.where(data & (counts > 0), means, grid)


def expected_integer(grid, edges, nodata):
    values = grid.astype(np.int64)
    if nodata is None:
        return truncated_quotient(ndimage.convolve(values, NEIGHBOURS, mode=edges), 4)
    data = values != nodata
    sums = ndimage.convolve(np.where(data, values, 0), NEIGHBOURS, mode=edges)
    counts = ndimage.convolve(data.astype(np.int64), NEIGHBOURS, mode=edges)
    means = truncated_quotient(sums, np.maximum(counts, 1))
    return np.where(data & (counts > 0), means, values)


def random_grid(dtype, width, height):
    if dtype == np.float32:
        grid = generator.normal(0, 1000, size=(height, width)).astype(np.float32)
        extreme = generator.random(size=grid.shape) < 0.4
        grid[extreme] = generator.choice(FLOAT_EXTREMES, size=np.count_nonzero(extreme))
        return grid
    limits = np.iinfo(dtype)
    grid = generator.integers(limits.min, limits.max, size=(height, width), endpoint=True,
                              dtype=dtype)
    grid.flat[::7] = limits.min
    grid.flat[3::11] = limits.max
    return grid


def smoothed(grid, type_name, edges, nodata):
    source, result = os.path.join(FOLDER, "in.raw"), os.path.join(FOLDER, "out.raw")
    grid.tofile(source)
    height, width = grid.shape
    subprocess.run([SMOOTH, str(width), str(height), type_name, edges,
                    "none" if nodata is None else str(nodata), source, result], check=True)
    return np.fromfile(result, dtype=grid.dtype).reshape(grid.shape)


def differing(got, want):
    """Cells whose samples differ: bit for bit, but any NaN for any NaN."""
    if got.dtype != np.float32:
        return got != want
    return (got.view(np.uint32) != want.view(np.uint32)) & ~(np.isnan(got) & np.isnan(want))


generator = np.random.default_rng(16)
failures = []
for (width, height), type_name, edges in itertools.product(
        SIZES, TYPES, ("wrap", "nearest", "mirror")):
    for nodata in [None] + NODATA[type_name]:
        dtype = TYPES[type_name]
        grid = random_grid(dtype, width, height)
        if nodata is not None and not np.isnan(nodata):
            grid.flat[5::13] = nodata
        expected = expected_float if dtype == np.float32 else expected_integer
        want = expected(grid, edges, nodata).astype(dtype)
        got = smoothed(grid, type_name, edges, nodata)
        wrong = differing(got, want)
        if wrong.any():
            row, column = np.argwhere(wrong)[0]
            failures.append(f"{width} x {height} {type_name} {edges} nodata {nodata}: "
                            f"{np.count_nonzero(wrong)} cells differ, first at column "
                            f"{column}, row {row}: {got[row, column]!r} instead of "
                            f"{want[row, column]!r}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
