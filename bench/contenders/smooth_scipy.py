"""The smoothing pass in scipy: a wrapping convolution in 32 bits, divided by 4 toward zero.

    smooth_scipy.py INPUT OUTPUT
"""
import sys

import numpy as np
from scipy import ndimage

from grid_file import quarter_toward_zero, read_grid, write_grid

NEIGHBOURS = np.array([[0, 1, 0], [1, 0, 1], [0, 1, 0]], dtype=np.int32)


def main(source_path, result_path):
    total = ndimage.convolve(read_grid(source_path).astype(np.int32), NEIGHBOURS, mode="wrap")
    write_grid(result_path, quarter_toward_zero(total))


if __name__ == "__main__":
    main(*sys.argv[1:3])
