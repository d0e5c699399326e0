"""DataArrays through gridkit.smooth: the samples smoothed, everything else kept (dims, coords,
attrs, name, encoding, and with them rioxarray's CRS and transform); one of dask chunks through
gridkit.dask. xarray and dask are never imported here: an array is a DataArray (of dask chunks)
only when the caller has loaded them already."""
import sys

import numpy as np


def is_data_array(value):
    xarray = sys.modules.get("xarray")
    return xarray is not None and isinstance(value, xarray.DataArray)


def smooth_data_array(smooth, array, passes, edges, nodata, threads, out):
    """`smooth` (gridkit.smooth) of the array's samples; without a nodata given, the array's own
    (rioxarray's `rio.nodata` where rioxarray is loaded, else `_FillValue`)."""
    if nodata is None:
        nodata = sample_value(stated_nodata(array), array.dtype)
    if _is_dask_array(array.data):
        if out is not None:
            raise ValueError("out: a DataArray of dask chunks is smoothed into a new one")
        from gridkit import dask as gridkit_dask
        return array.copy(data=gridkit_dask.smooth(array.data, passes, edges, nodata))
    into = out.data if is_data_array(out) else out
    smoothed = smooth(array.data, passes, edges, nodata, threads, into)
    return out if out is not None else array.copy(data=smoothed)


def _is_dask_array(data):
    dask_array = sys.modules.get("dask.array")
    return dask_array is not None and isinstance(data, dask_array.Array)


def stated_nodata(array):
    if "rioxarray" in sys.modules:
        return array.rio.nodata
    return array.attrs.get("_FillValue", array.encoding.get("_FillValue"))


def sample_value(value, dtype):
    """A stated nodata as a sample of `dtype`: any number for float32 (NaN marking the cells
    that are NaN); for integers None where no sample holds it (NaN, 0.5, 1e20), which, as in a
    GeoTIFF read by the command line, marks no cell."""
    if value is None or np.dtype(dtype).kind not in "iuf":
        return None
    try:
        number = float(value)
    except (TypeError, ValueError):
        return None
    if np.dtype(dtype).kind == "f":
        return number
    limits = np.iinfo(dtype)
    if not number.is_integer() or not limits.min <= number <= limits.max:
        return None
    return int(number)
