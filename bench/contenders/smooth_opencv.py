"""The smoothing pass in OpenCV. filter2D has no wrapping border, so the grid is padded by one
cell from the opposite edges first. In float32 the quarter sums are exact, and the cast to int16
truncates toward zero; a 16-bit filter would round instead.

    smooth_opencv.py INPUT OUTPUT
"""
import sys

import cv2
import numpy as np

from grid_file import read_grid, write_grid

QUARTERS = np.array([[0, 0.25, 0], [0.25, 0, 0.25], [0, 0.25, 0]], dtype=np.float32)


def main(source_path, result_path):
    padded = cv2.copyMakeBorder(read_grid(source_path).astype(np.float32), 1, 1, 1, 1,
                                cv2.BORDER_WRAP)
    write_grid(result_path, cv2.filter2D(padded, -1, QUARTERS)[1:-1, 1:-1])


if __name__ == "__main__":
    main(*sys.argv[1:3])
