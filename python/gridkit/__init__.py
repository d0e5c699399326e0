"""gridkit's four-neighbour smoothing for numpy arrays (and xarray DataArrays, and with
gridkit.dask, dask arrays): the very passes, and the very bytes, of `gridkit smooth`.

    import gridkit
    smoothed = gridkit.smooth(heights, passes=10, edges="nearest", nodata=-32768)
    gridkit.smooth(heights, out=heights)          # in place

Every cell becomes the sum of its four neighbours (left, right, above, below) divided by 4 and
truncated toward zero, in the array's own type (int16 or uint16); `edges` says where a border
cell finds the neighbour outside the grid: wrap (the far side), nearest (the cell itself) or
mirror (the cell one further in). A cell holding `nodata` keeps it, and the others take the mean
of their neighbours that hold data.
"""
import numpy as np

from gridkit import _gridkit
from gridkit._xarray import is_data_array, smooth_data_array

__all__ = ["smooth"]


def smooth(array, passes=1, edges="wrap", nodata=None, threads=None, out=None):
    """`passes` passes over a 2-D int16 or uint16 array, on up to `threads` threads (by default
    every core this process may use; the result is the same on any number).

    A C-contiguous array is read where it lies; any other is copied once. With `out` (an array of
    the same shape and dtype, `array` itself among them) the result is written there and `out`
    returned; otherwise a new array is. Wrong arguments raise TypeError or ValueError before
    anything is written. The GIL is released while the passes run.

    An xarray DataArray comes back a DataArray with its dims, coords, attrs and (with
    rioxarray) CRS; its nodata, unless given, is `rio.nodata` or its `_FillValue`, where a
    sample can hold that value."""
    if is_data_array(array):
        return smooth_data_array(smooth, array, passes, edges, nodata, threads, out)
    return _gridkit.smooth(_grid_array(array), passes, edges, nodata, threads, out)


def _grid_array(array):
    """The array as the passes read it: C-contiguous, aligned, in the machine's byte order (a
    copy only where it is not)."""
    array = np.asarray(array)
    if array.dtype.kind in "iu" and not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    return np.require(array, requirements=["C", "A"])
