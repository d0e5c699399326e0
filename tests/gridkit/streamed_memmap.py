"""A grid of several GB smoothed by gridkit within a memory bound of a few hundred MiB: a
40000 x 37500 int16 NPY (3 GB) smoothed twice with wrapped edges under --memory 256M, its peak
resident memory under the bound, and its bytes those of numpy smoothing it a band of rows at a
time through a memmap (each band with the rows of the other end that wrap brings in). Every file
is removed afterwards, whatever the outcome.

Usage: streamed_memmap.py GRIDKIT. Exits 77 (skipped) where this Python has no numpy, or /tmp
has no room for the two grids."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import numpy as np
except ImportError:
    print("skipped: this Python (%s) has no numpy; install python3-numpy" % sys.executable)
    sys.exit(77)

GRIDKIT = sys.argv[1]
WIDTH, HEIGHT, PASSES = 40000, 37500, 2
MEMORY = 256 << 20
BAND = 1000
GRID_BYTES = WIDTH * HEIGHT * 2


def write_input(path):
    """Random samples over the whole int16 range, written a band at a time."""
    grid = np.lib.format.open_memmap(path, mode="w+", dtype="<i2", shape=(HEIGHT, WIDTH))
    random = np.random.default_rng(25)
    for first in range(0, HEIGHT, BAND):
        rows = min(BAND, HEIGHT - first)
        grid[first:first + rows] = random.integers(-32768, 32768, size=(rows, WIDTH),
                                                   dtype=np.int16)
    grid.flush()
    del grid


def one_pass(block):
    """One pass over a block of rows, wrapped across its columns; the block loses a row at each
    end, whose neighbours it lacks. The mean of four int16 is their sum divided by 4, truncated
    toward zero."""
    wide = block.astype(np.int32)
    middle = wide[1:-1]
    total = wide[:-2] + np.roll(middle, 1, axis=1) + np.roll(middle, -1, axis=1) + wide[2:]
    return np.where(total >= 0, total >> 2, -((-total) >> 2)).astype(np.int16)


def peak_kib(errors):
    found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", errors)
    return int(found.group(1)) if found else None


def main():
    folder = tempfile.mkdtemp(prefix="gridkit-streamed-", dir="/tmp")
    try:
        if shutil.disk_usage(folder).free < 3 * GRID_BYTES:
            print("skipped: /tmp has no room for two grids of %d bytes" % GRID_BYTES)
            return 77
        source, result = os.path.join(folder, "in.npy"), os.path.join(folder, "out.npy")
        write_input(source)
        run = subprocess.run(["/usr/bin/time", "-v", GRIDKIT, "smooth", source, result,
                              "--passes", str(PASSES), "--threads", "2", "--memory", "256M",
                              "-q"], capture_output=True, text=True)
        if run.returncode != 0:
            print("gridkit failed:", run.stderr)
            return 1
        failures = []
        peak = peak_kib(run.stderr)
        if peak is None or peak * 1024 > MEMORY:
            failures.append("peak resident memory %s KiB, past the bound of %d KiB"
                            % (peak, MEMORY // 1024))
        grid = np.load(source, mmap_mode="r")
        smoothed = np.load(result, mmap_mode="r")
        if smoothed.shape != grid.shape or smoothed.dtype != grid.dtype:
            failures.append("out.npy is %s %s" % (smoothed.shape, smoothed.dtype))
        else:
            for first in range(0, HEIGHT, BAND):
                end = min(first + BAND, HEIGHT)
                block = grid[np.arange(first - PASSES, end + PASSES) % HEIGHT]
                for _ in range(PASSES):
                    block = one_pass(block)
                if not np.array_equal(block, smoothed[first:end]):
                    failures.append("rows %d to %d differ from numpy's" % (first, end - 1))
                    break
        for failure in failures:
            print("FAILED:", failure)
        print("peak resident memory %s KiB of a %d KiB bound" % (peak, MEMORY // 1024))
        return 1 if failures else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


sys.exit(main())
