"""gridkit.smooth on xarray DataArrays: the samples smoothed as numpy's are, everything else kept,
the nodata taken from the array where none is given; with rioxarray, a GeoTIFF's CRS,
transform and nodata through the same passes as `gridkit smooth` of the file."""
import numpy as np
import pytest

import gridkit
from conftest import run_gridkit, same_samples, telling_grid, with_nodata

xr = pytest.importorskip("xarray")


def data_array(grid, **attrs):
    rows, columns = grid.shape
    return xr.DataArray(grid, dims=("y", "x"), name="height", attrs=attrs,
                        coords={"y": np.arange(rows) * -30.0, "x": np.arange(columns) * 30.0,
                                "time": "2026-12-24"})


def test_keeps_dims_coords_attrs_and_name():
    array = data_array(telling_grid((20, 30), np.uint16), units="m", source="survey")
    smoothed = gridkit.smooth(array, passes=3, edges="mirror")
    assert isinstance(smoothed, xr.DataArray)
    assert smoothed.dims == array.dims and smoothed.name == array.name
    assert smoothed.attrs == array.attrs
    assert all(smoothed.coords[name].equals(array.coords[name]) for name in array.coords)
    assert np.array_equal(smoothed.values, gridkit.smooth(array.values, 3, "mirror"))
    in_place = array.copy(deep=True)
    assert gridkit.smooth(in_place, passes=3, edges="mirror", out=in_place) is in_place
    assert np.array_equal(in_place.values, smoothed.values)


@pytest.mark.parametrize("stated, used", [
    (-9999, -9999), (-9999.0, -9999), (np.int16(-9999), -9999),
    (float("nan"), None), (0.5, None), (1e20, None), (None, None),
])
def test_nodata_from_the_fill_value_where_a_sample_holds_it(stated, used):
    grid = with_nodata(telling_grid((25, 25), np.int16), -9999, share=0.3)
    expected = gridkit.smooth(grid, passes=4, nodata=used)
    for where in ("attrs", "encoding"):
        array = data_array(grid)
        if stated is not None:
            getattr(array, where)["_FillValue"] = stated
        assert np.array_equal(gridkit.smooth(array, passes=4).values, expected), where
    # A nodata given wins over the array's.
    given = data_array(grid, _FillValue=-9999)
    assert np.array_equal(gridkit.smooth(given, passes=4, nodata=7).values,
                          gridkit.smooth(grid, passes=4, nodata=7))


def test_a_float32_fill_value_marks_its_cells_nan_too():
    grid = telling_grid((20, 21), np.float32)
    for fill in (-9999.0, float("nan")):
        marked = with_nodata(grid, fill, share=0.3)
        smoothed = gridkit.smooth(data_array(marked, _FillValue=fill), passes=3)
        assert same_samples(smoothed.values, gridkit.smooth(marked, 3, nodata=fill))
        assert not same_samples(smoothed.values, gridkit.smooth(marked, 3))


def test_rioxarray_keeps_crs_and_transform_and_gives_the_nodata(gridkit_exe, tmp_path):
    rioxarray = pytest.importorskip("rioxarray")
    grid = with_nodata(telling_grid((60, 80), np.int16), -32768, share=0.1)
    array = data_array(grid).rio.write_crs("EPSG:32632").rio.write_nodata(-32768)
    array = array.rio.write_transform(array.rio.transform())
    smoothed = gridkit.smooth(array, passes=5, edges="nearest")
    assert smoothed.rio.crs == array.rio.crs and smoothed.rio.nodata == -32768
    assert smoothed.rio.transform() == array.rio.transform()
    assert np.array_equal(smoothed.values, gridkit.smooth(grid, 5, "nearest", nodata=-32768))
    # A GeoTIFF that GDAL writes: the same samples as the command line's smoothing of it, which
    # takes the nodata from the file.
    array.rio.to_raster(tmp_path / "dem.tif")
    done = run_gridkit(gridkit_exe, "smooth", "dem.tif", "dem5.tif", "--passes", 5,
                       "--edges", "nearest", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    opened = rioxarray.open_rasterio(tmp_path / "dem.tif").squeeze("band", drop=True)
    ours = gridkit.smooth(opened, passes=5, edges="nearest")
    theirs = rioxarray.open_rasterio(tmp_path / "dem5.tif").squeeze("band", drop=True)
    assert ours.rio.crs == theirs.rio.crs and ours.rio.nodata == theirs.rio.nodata
    assert ours.dtype == theirs.dtype and np.array_equal(ours.values, theirs.values)
