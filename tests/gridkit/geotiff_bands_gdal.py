"""gridkit on GeoTIFFs of several bands as GDAL writes them (float32, 8- and 16-bit; bands
interleaved or in planes of their own; in strips or tiles; every codec with its predictor; grey
or RGB(A)): `gridkit smooth` gives each band as scipy smooths it and `gridkit convert` each band
as it was, and GDAL reads back the bands in their order with their georeferencing, nodata,
colours, unit, scale, offset, description and the other metadata items; statistics that
smoothing makes untrue are dropped. `--band N` gives one band with its own metadata; `--nodata`
is in the samples' own units, before scale and offset.

Usage: geotiff_bands_gdal.py GRIDKIT FOLDER. Exits 77 (skipped) where this Python has no GDAL
bindings or no scipy."""
import os
import sys

try:
    import numpy as np
    from osgeo import gdal, osr
    from osgeo_utils.samples import validate_cloud_optimized_geotiff
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gdal_checks import GDAL_TYPES, ROTATED, Checks
    from scipy_reference import scipy_smoothed_float, scipy_smoothed_with_nodata
except ImportError:
    print("skipped: this Python (%s) has no osgeo.gdal or scipy; install python3-gdal and "
          "python3-scipy" % sys.executable)
    sys.exit(77)

gdal.UseExceptions()
GRIDKIT, FOLDER = sys.argv[1], sys.argv[2]
checks = Checks(GRIDKIT, FOLDER)
path, check, gridkit = checks.path, checks.check, checks.gridkit


def samples(shape, dtype, seed, nodata):
    """Random samples over the type's range (floats of all sizes), a few cells of nodata."""
    random = np.random.default_rng(seed)
    if dtype == np.float32:
        array = (random.normal(0, 1, size=shape) * 10.0 ** random.integers(-3, 4, size=shape))
        array = array.astype(np.float32)
    else:
        info = np.iinfo(dtype)
        array = random.integers(info.min, info.max + 1, size=shape, dtype=dtype)
    if nodata is not None:
        array[random.random(size=shape) < 0.05] = nodata
    return array


def band_metadata(index):
    return {"unit": ["m", "ft", "degC", ""][index % 4], "scale": 0.5 * (index + 1),
            "offset": 100.0 - index, "description": "band %d <of> & \"several\"" % (index + 1),
            "items": {"SENSOR": "s%d" % index}}


def write_with_gdal(name, bands, options, nodata):
    height, width = bands[0].shape
    dataset = gdal.GetDriverByName("GTiff").Create(
        path(name), width, height, len(bands), GDAL_TYPES[bands[0].dtype.type], options=options)
    dataset.SetGeoTransform(ROTATED)
    reference = osr.SpatialReference()
    reference.SetFromUserInput("EPSG:32633")
    dataset.SetProjection(reference.ExportToWkt())
    dataset.SetMetadata({"CUSTOM": "hello & <world>", "ANOTHER": "2"})
    dataset.SetMetadataItem("ELSEWHERE", "kept", "OTHER_DOMAIN")
    for index, array in enumerate(bands):
        band = dataset.GetRasterBand(index + 1)
        meta = band_metadata(index)
        band.SetUnitType(meta["unit"])
        band.SetScale(meta["scale"])
        band.SetOffset(meta["offset"])
        band.SetDescription(meta["description"])
        band.SetMetadata(meta["items"])
        if nodata is not None:
            band.SetNoDataValue(nodata)
        band.WriteArray(array)
        band.ComputeStatistics(False)  # written to the file as STATISTICS_* items
    dataset = None


def described(band):
    items = band.GetMetadata()
    return (band.GetUnitType(), band.GetScale(), band.GetOffset(), band.GetDescription(),
            band.GetColorInterpretation(), items)


def without_statistics(description):
    items = {key: value for key, value in description[5].items()
             if not key.startswith("STATISTICS_")}
    return description[:5] + (items,)


def same_samples(written, expected):
    return written.dtype == expected.dtype and np.array_equal(
        written, expected, equal_nan=expected.dtype == np.float32)


def holds_bands_as(source, written, expected_bands, band_numbers, smoothed):
    """GDAL reads `written` as the bands `band_numbers` of `source`, their samples the arrays
    `expected_bands`."""
    before, after = gdal.Open(path(source)), gdal.Open(path(written))
    what = "%s -> %s" % (source, written)
    check(after.RasterCount == len(band_numbers), what + ": %d bands" % after.RasterCount)
    check(after.GetGeoTransform() == before.GetGeoTransform(), what + ": geotransform differs")
    check(osr.SpatialReference(wkt=after.GetProjection()).IsSame(
        osr.SpatialReference(wkt=before.GetProjection())) == 1, what + ": projection differs")
    check(after.GetMetadata() == before.GetMetadata() and
          after.GetMetadata("OTHER_DOMAIN") == before.GetMetadata("OTHER_DOMAIN"),
          what + ": the raster's metadata differs: %s" % after.GetMetadata())
    for index, number in enumerate(band_numbers[:after.RasterCount]):
        old, new = before.GetRasterBand(number), after.GetRasterBand(index + 1)
        check(same_samples(new.ReadAsArray(), expected_bands[index]),
              what + ": band %d's samples differ" % (index + 1))
        nodata = old.GetNoDataValue()
        check(new.GetNoDataValue() == nodata or (nodata is not None and np.isnan(nodata) and
                                                 np.isnan(new.GetNoDataValue())),
              what + ": band %d's nodata differs" % (index + 1))
        expected = described(old)
        if smoothed:
            expected = without_statistics(expected)
        if len(band_numbers) != before.RasterCount:
            expected = expected[:4] + (gdal.GCI_GrayIndex,) + expected[5:]
        check(described(new) == expected, what + ": band %d is %s, not %s" %
              (index + 1, described(new), expected))


def smoothed(array, passes, edges, nodata):
    if array.dtype == np.float32:
        return scipy_smoothed_float(array, passes, edges,
                                    float("nan") if nodata is None else nodata)
    if nodata is None:
        nodata = -1  # no sample holds it: every cell has data
    return scipy_smoothed_with_nodata(array, passes, edges, nodata)


# (name, dtype, bands, GDAL's creation options, nodata)
GDAL_FILES = [
    ("float_planes_deflate.tif", np.float32, 3,
     ["INTERLEAVE=BAND", "COMPRESS=DEFLATE", "PREDICTOR=3"], float("nan")),
    ("float_pixels_zstd_tiled.tif", np.float32, 2,
     ["INTERLEAVE=PIXEL", "COMPRESS=ZSTD", "PREDICTOR=3", "TILED=YES", "BLOCKXSIZE=16",
      "BLOCKYSIZE=16"], -9999.0),
    ("float_pixels_none.tif", np.float32, 4, ["INTERLEAVE=PIXEL"], None),
    ("bytes_planes_lzw_tiled.tif", np.uint8, 2,
     ["INTERLEAVE=BAND", "COMPRESS=LZW", "PREDICTOR=2", "TILED=YES", "BLOCKXSIZE=16",
      "BLOCKYSIZE=32"], 0),
    ("bytes_pixels_packbits.tif", np.uint8, 5, ["INTERLEAVE=PIXEL", "COMPRESS=PACKBITS"], 255),
    ("rgb_deflate.tif", np.uint8, 3, ["PHOTOMETRIC=RGB", "COMPRESS=DEFLATE", "PREDICTOR=2"],
     None),
    ("rgba_tiled_lzw.tif", np.uint8, 4,
     ["PHOTOMETRIC=RGB", "ALPHA=YES", "TILED=YES", "COMPRESS=LZW"], None),
    ("int16_pixels_deflate.tif", np.int16, 2,
     ["INTERLEAVE=PIXEL", "COMPRESS=DEFLATE", "PREDICTOR=2", "BLOCKYSIZE=5"], -32768),
    ("uint16_planes_zstd.tif", np.uint16, 3,
     ["INTERLEAVE=BAND", "COMPRESS=ZSTD", "PREDICTOR=2"], 65535),
]

for seed, (name, dtype, count, options, nodata) in enumerate(GDAL_FILES):
    bands = [samples((37, 29), dtype, seed * 10 + index, nodata) for index in range(count)]
    write_with_gdal(name, bands, options, nodata)
    numbers = list(range(1, count + 1))
    if gridkit("convert", name, "converted_" + name):
        holds_bands_as(name, "converted_" + name, bands, numbers, smoothed=False)
    edges = ["wrap", "nearest", "mirror"][seed % 3]
    if gridkit("smooth", "--passes", "2", "--edges", edges, name, "smoothed_" + name):
        holds_bands_as(name, "smoothed_" + name,
                       [smoothed(array, 2, edges, nodata) for array in bands], numbers,
                       smoothed=True)
    if gridkit("smooth", "--band", str(count), name, "last_" + name):
        holds_bands_as(name, "last_" + name, [smoothed(bands[-1], 1, "wrap", nodata)], [count],
                       smoothed=True)

# Several bands in every TIFF layout: a cog's overviews are of every band, and GDAL finds it valid.
for name, dtype, count, options, nodata in GDAL_FILES[:2]:
    source = gdal.Open(path(name))  # held while its bands are read
    bands = [source.GetRasterBand(index + 1).ReadAsArray() for index in range(count)]
    for layout in (["--tiff", "tiled", "--tile", "16x16", "--compress", "lzw"],
                   ["--tiff", "cog", "--tile", "16x16", "--compress", "zstd"]):
        written = "%s_%s" % (layout[1], name)
        if gridkit("convert", *layout, name, written):
            holds_bands_as(name, written, bands, list(range(1, count + 1)), smoothed=False)
            overviews = gdal.Open(path(written))
            check(all(overviews.GetRasterBand(index + 1).GetOverviewCount() ==
                      (2 if layout[1] == "cog" else 0) for index in range(count)),
                  written + ": overviews of each band")
            overviews = None
            _, errors, _ = validate_cloud_optimized_geotiff.validate(path(written),
                                                                     full_check=True)
            check(layout[1] != "cog" or not errors, "%s: %s" % (written, errors))

# A grid larger than the memory given streams in bands of rows, and drops the statistics as the
# grid held whole does.
one = [samples((61, 53), np.float32, 77, float("nan"))]
write_with_gdal("one_band.tif", one, ["COMPRESS=DEFLATE", "PREDICTOR=3"], float("nan"))
if gridkit("smooth", "--memory", "8000", "one_band.tif", "one_streamed.tif"):
    holds_bands_as("one_band.tif", "one_streamed.tif", [smoothed(one[0], 1, "wrap", None)], [1],
                   smoothed=True)

# --nodata is a sample as stored, not a value after scale and offset.
scaled = samples((31, 23), np.float32, 99, 1.5)
write_with_gdal("scaled.tif", [scaled], ["COMPRESS=DEFLATE"], None)
if gridkit("smooth", "--nodata", "1.5", "scaled.tif", "scaled_smoothed.tif"):
    written = gdal.Open(path("scaled_smoothed.tif"))  # held while its band is read
    check(same_samples(written.ReadAsArray(), scipy_smoothed_float(scaled, 1, "wrap", 1.5)),
          "--nodata 1.5 of a scaled float grid: the samples differ")
    check(written.GetRasterBand(1).GetNoDataValue() == 1.5,
          "--nodata 1.5 of a scaled float grid: the output's nodata differs")

checks.finish()
