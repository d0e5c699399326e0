"""The smoothing pass in numpy: four rolled copies summed in 32 bits, divided by 4 toward zero.

    smooth_numpy.py INPUT OUTPUT
"""
import sys

import numpy as np

from grid_file import quarter_toward_zero, read_grid, write_grid


def main(source_path, result_path):
    wide = read_grid(source_path).astype(np.int32)
    total = (np.roll(wide, 1, axis=1) + np.roll(wide, -1, axis=1)
             + np.roll(wide, 1, axis=0) + np.roll(wide, -1, axis=0))
    write_grid(result_path, quarter_toward_zero(total))


if __name__ == "__main__":
    main(*sys.argv[1:3])
