"""gridkit's four-neighbour smoothing for numpy arrays (and xarray DataArrays, and with
gridkit.dask, dask arrays): the very passes, and the very bytes, of `gridkit smooth`.

    import gridkit
    smoothed = gridkit.smooth(heights, passes=10, edges="nearest", nodata=-32768)
    gridkit.smooth(heights, out=heights)          # in place
    dem = gridkit.read("dem.tif")                  # samples, GeoTIFF tags, nodata
    gridkit.write("dem10.tif", gridkit.smooth(dem.samples, 10, nodata=dem.nodata), dem.tags)

Every cell becomes the mean of its four neighbours (left, right, above, below) in the array's
own type: for int16, uint16 and uint8 their sum divided by 4 and truncated toward zero, for
float32 their sum in double divided by 4 and rounded once to float32. `edges` says where a border
cell finds the neighbour outside the grid: wrap (the far side), nearest (the cell itself) or
mirror (the cell one further in). A cell holding `nodata` keeps it, and the others take the mean
of their neighbours that hold data.
"""
import os
from typing import NamedTuple, Optional

import numpy as np

from gridkit import _gridkit
from gridkit._xarray import is_data_array, smooth_data_array

__all__ = ["smooth", "read", "write", "GridFile"]


def smooth(array, passes=1, edges="wrap", nodata=None, threads=None, out=None):
    """`passes` passes over a 2-D int16, uint16, uint8 or float32 array, on up to `threads` threads (by default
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
    if array.dtype.kind in "iuf" and not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    return np.require(array, requirements=["C", "A"])


class GridFile(NamedTuple):
    """A grid file's contents: its samples (a 2-D int16, uint16, uint8 or float32 array), its GeoTIFF tags and
    its nodata.

    `tags` holds what places a GeoTIFF on the earth, as the file holds it (gridkit does not
    interpret it): `tie_points` (ModelTiepoint: I, J, K, X, Y, Z per point), `pixel_scale`
    (ModelPixelScale: X, Y, Z), `transformation` (ModelTransformation, 16 numbers row by row),
    `geo_keys` (GeoKeyDirectory), `geo_doubles` (GeoDoubleParams), `geo_ascii`
    (GeoAsciiParams), `nodata` (GDAL_NODATA, as text) and `gdal_metadata` (GDAL_METADATA: each
    band's unit, scale, offset and description and other items, as XML text); a tag the file
    lacks is left out, and
    every other format has none. `nodata` is that value as a sample of the grid's type, or None
    where the file has none or no sample can hold it (such as "nan" for integers)."""
    samples: np.ndarray
    tags: dict
    nodata: Optional[int]


def read(path):
    """The grid in a file of any format gridkit reads (PNG, PGM, NPY, TIFF and GeoTIFF, raw),
    told by the name's extension, else by the file's first bytes; a raw file is a 1024 x 1024
    grid of little-endian int16 samples. A file that is not a grid raises ValueError saying what
    it is; one that cannot be read, OSError."""
    return GridFile(*_gridkit.read(os.fsdecode(path)))


def write(path, samples, tags=None, nodata=None):
    """The samples (a 2-D int16, uint16, uint8 or float32 array) written in the format the
    name's extension says (.png, .pgm, .npy, .tif or .tiff; any other name raw, in the
    samples' own type, little-endian; a format that cannot hold the type refuses it), with a GeoTIFF's `tags` (as read gives them) and `nodata` (which replaces
    the tags' own). The file is replaced only once the new one is whole."""
    _gridkit.write(os.fsdecode(path), _grid_array(samples), dict(tags or {}), nodata)
