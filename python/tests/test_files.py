"""gridkit.read and gridkit.write: every format both ways in each type, the files the command
line reads and writes, a GeoTIFF's georeferencing and nodata through GDAL and back, and the
command line's refusals."""
import numpy as np
import pytest

import gridkit
from conftest import DTYPES, run_gridkit, same_samples, telling_grid, with_nodata

NAMES = ["grid.npy", "grid.png", "grid.pgm", "grid.tif", "grid.tiff"]


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("name", NAMES)
def test_every_format_keeps_samples_and_type(tmp_path, dtype, name):
    grid = telling_grid((33, 70), dtype)
    gridkit.write(tmp_path / name, grid)
    read = gridkit.read(tmp_path / name)
    assert read.samples.dtype == grid.dtype and np.array_equal(read.samples, grid)
    assert read.tags == {} and read.nodata is None


@pytest.mark.parametrize("dtype", [np.uint8, np.float32])
@pytest.mark.parametrize("name", ["grid.npy", "grid.tif"])
def test_bytes_and_floats_of_any_count_come_back_whole(tmp_path, dtype, name):
    grid = telling_grid((3, 5), dtype)  # an odd number of cells
    gridkit.write(tmp_path / name, grid)
    read = gridkit.read(tmp_path / name)
    assert same_samples(read.samples, grid)


def test_raw_files_are_the_tools_own(tmp_path, gridkit_exe):
    grid = telling_grid((1024, 1024), np.int16)
    gridkit.write(tmp_path / "grid.dat", grid)
    assert (tmp_path / "grid.dat").read_bytes() == grid.astype("<i2").tobytes()
    assert np.array_equal(gridkit.read(tmp_path / "grid.dat").samples, grid)
    unsigned = telling_grid((3, 4), np.uint16)
    gridkit.write(tmp_path / "grid.r16", unsigned)
    assert (tmp_path / "grid.r16").read_bytes() == unsigned.astype("<u2").tobytes()


def test_the_command_line_reads_what_it_writes_and_back(tmp_path, gridkit_exe):
    grid = telling_grid((45, 61), np.uint16)
    gridkit.write(tmp_path / "in.png", grid)
    done = run_gridkit(gridkit_exe, "smooth", "in.png", "out.tif", "--passes", 4, "--edges",
                       "mirror", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert np.array_equal(gridkit.read(tmp_path / "out.tif").samples,
                          gridkit.smooth(grid, 4, "mirror"))
    assert run_gridkit(gridkit_exe, "make", "terrain", "--size", "50x40", "t.npy",
                       cwd=tmp_path).returncode == 0
    assert np.array_equal(gridkit.read(tmp_path / "t.npy").samples, np.load(tmp_path / "t.npy"))


def test_a_geotiff_from_gdal_keeps_its_place_and_nodata_through_a_smoothing(tmp_path):
    gdal = pytest.importorskip("osgeo.gdal")
    osr = pytest.importorskip("osgeo.osr")
    grid = with_nodata(telling_grid((40, 50), np.int16), -32768, share=0.1)
    source = gdal.GetDriverByName("GTiff").Create(str(tmp_path / "dem.tif"), 50, 40, 1,
                                                   gdal.GDT_Int16)
    source.SetGeoTransform((7.0, 0.000833, 0, 46.0, 0, -0.000833))
    place = osr.SpatialReference()
    place.ImportFromEPSG(4326)
    source.SetProjection(place.ExportToWkt())
    band = source.GetRasterBand(1)
    band.SetNoDataValue(-32768)
    band.WriteArray(grid)
    source = None
    dem = gridkit.read(tmp_path / "dem.tif")
    assert dem.nodata == -32768 and dem.tags["nodata"] == "-32768"
    assert {"tie_points", "pixel_scale", "geo_keys"} <= set(dem.tags)
    smoothed = gridkit.smooth(dem.samples, 10, "nearest", nodata=dem.nodata)
    gridkit.write(tmp_path / "dem10.tif", smoothed, dem.tags)
    back = gdal.Open(str(tmp_path / "dem10.tif"))
    assert back.GetGeoTransform() == pytest.approx((7.0, 0.000833, 0, 46.0, 0, -0.000833))
    assert osr.SpatialReference(back.GetProjection()).IsSame(place)
    assert back.GetRasterBand(1).GetNoDataValue() == -32768
    assert np.array_equal(back.GetRasterBand(1).ReadAsArray(), smoothed)
    # A nodata given replaces the tags' own.
    gridkit.write(tmp_path / "other.tif", smoothed, dem.tags, nodata=0)
    assert gridkit.read(tmp_path / "other.tif").nodata == 0


def test_gdals_metadata_of_a_band_is_kept_through_read_and_write(tmp_path):
    gdal = pytest.importorskip("osgeo.gdal")
    source = gdal.GetDriverByName("GTiff").Create(str(tmp_path / "scaled.tif"), 5, 4, 1,
                                                   gdal.GDT_UInt16)
    band = source.GetRasterBand(1)
    band.SetScale(0.25)
    band.SetOffset(-10)
    band.SetUnitType("m")
    band.SetDescription("height <above> sea")
    band.WriteArray(telling_grid((4, 5), np.uint16))
    source = None
    read = gridkit.read(tmp_path / "scaled.tif")
    assert "gdal_metadata" in read.tags
    gridkit.write(tmp_path / "copy.tif", read.samples, read.tags)
    copy = gdal.Open(str(tmp_path / "copy.tif"))
    band = copy.GetRasterBand(1)
    assert (band.GetScale(), band.GetOffset(), band.GetUnitType(), band.GetDescription()) == (
        0.25, -10, "m", "height <above> sea")


def test_a_file_of_several_bands_is_refused_not_cut_to_its_first(tmp_path):
    gdal = pytest.importorskip("osgeo.gdal")
    bands = gdal.GetDriverByName("GTiff").Create(str(tmp_path / "two.tif"), 4, 3, 2,
                                                  gdal.GDT_UInt16)
    bands = None
    with pytest.raises(ValueError, match="two.tif: has 2 bands; gridkit.read reads a grid of "
                                         "one band"):
        gridkit.read(tmp_path / "two.tif")


def test_a_nodata_no_sample_holds_is_kept_as_text_and_marks_no_cell(tmp_path):
    grid = telling_grid((5, 6), np.uint16)
    gridkit.write(tmp_path / "grid.tif", grid, {"nodata": "nan", "pixel_scale": [1.0, 1.0, 0]})
    read = gridkit.read(tmp_path / "grid.tif")
    assert read.tags == {"nodata": "nan", "pixel_scale": [1.0, 1.0, 0.0]} and read.nodata is None


def test_refusals(tmp_path, gridkit_exe):
    (tmp_path / "words.npy").write_text("not a grid at all")
    done = run_gridkit(gridkit_exe, "stats", "words.npy", cwd=tmp_path)
    with pytest.raises(ValueError) as raised:
        gridkit.read(tmp_path / "words.npy")
    assert str(raised.value).split(": ", 1)[1] in done.stderr
    with pytest.raises(OSError, match="cannot open: No such file"):
        gridkit.read(tmp_path / "missing.tif")
    grid = telling_grid((4, 4), np.int16)
    cases = [
        (dict(path=tmp_path / "out.jpg"), ValueError, "gridkit does not write JPEG files"),
        (dict(samples=np.zeros((2, 2, 2), np.int16)), ValueError, "2-D array"),
        (dict(samples=np.zeros((2, 2))), TypeError, "not float64"),
        (dict(samples=np.zeros((2, 2), np.int32)), TypeError, "not int32"),
        (dict(tags={"crs": "EPSG:4326"}), ValueError, "tags: the tags are tie_points"),
        (dict(tags={"pixel_scale": "30"}), TypeError, "tags: pixel_scale holds str"),
        (dict(nodata=1.5), TypeError, "nodata: a whole number is needed"),
        (dict(path=tmp_path / "no" / "out.tif"), OSError, "cannot write"),
    ]
    for change, error, message in cases:
        arguments = dict(path=tmp_path / "out.tif", samples=grid)
        arguments.update(change)
        with pytest.raises(error) as raised:
            gridkit.write(**arguments)
        assert message in str(raised.value)
        assert not (tmp_path / "out.tif").exists(), change
