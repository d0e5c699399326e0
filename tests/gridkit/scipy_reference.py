"""The smoothing pass as scipy computes it, which gridkit's tests hold gridkit to: every cell the
sum of its four neighbours (scipy.ndimage.convolve with the cross, in the edge mode asked for)
divided by their count and truncated toward zero, in the array's own type; for float32 the sum
in double divided by the count, rounded to float32, NaN cells holding no data."""
import numpy as np
import scipy.ndimage

CROSS = np.array([[0, 1, 0], [1, 0, 1], [0, 1, 0]])


def toward_zero(total, count):
    return np.sign(total) * (np.abs(total) // count)


def scipy_smoothed(array, passes, edges="wrap"):
    values = array.astype(np.int64)
    for _ in range(passes):
        values = toward_zero(scipy.ndimage.convolve(values, CROSS, mode=edges), 4)
    return values.astype(array.dtype)


def scipy_smoothed_with_nodata(array, passes, edges, nodata):
    """A cell of `nodata` stays; any other becomes the mean of its neighbours that hold data, or
    stays when none does."""
    values = array.astype(np.int64)
    for _ in range(passes):
        data = values != nodata
        total = scipy.ndimage.convolve(np.where(data, values, 0), CROSS, mode=edges)
        count = scipy.ndimage.convolve(data.astype(np.int64), CROSS, mode=edges)
        values = np.where(data & (count > 0), toward_zero(total, np.maximum(count, 1)), values)
    return values.astype(array.dtype)


def scipy_smoothed_float(array, passes, edges="wrap", nodata=float("nan")):
    """The float32 pass: a cell without data (NaN, or equal to `nodata`) stays; any other becomes
    the sum in double of its neighbours with data over their count, rounded to float32."""
    values = array.astype(np.float32)
    for _ in range(passes):
        data = ~np.isnan(values) if np.isnan(nodata) else values != np.float32(nodata)
        wide = np.where(data, values.astype(np.float64), 0.0)
        total = scipy.ndimage.convolve(wide, CROSS.astype(np.float64), mode=edges)
        count = scipy.ndimage.convolve(data.astype(np.int64), CROSS, mode=edges)
        means = (total / np.maximum(count, 1)).astype(np.float32)
        values = np.where(data & (count > 0), means, values)
    return values
