"""gridkit's TIFF layouts held to GDAL: strips, tiles and Cloud Optimized GeoTIFFs, each codec with
the predictor of its samples, BigTIFF; GDAL reads back the samples, georeferencing and nodata,
reports the blocks and codec asked for, and its COG validation accepts every cog, whose
overviews hold the 2 x 2 means of the image before them. An input TIFF's own tiling and codec
are kept by default.

Usage: tiff_layouts_gdal.py GRIDKIT FOLDER. Exits 77 (skipped) where this Python has no GDAL."""
import os
import subprocess
import sys

try:
    import numpy as np
    from osgeo import gdal, osr
    from osgeo_utils.samples import validate_cloud_optimized_geotiff as cog_validation
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gdal_checks import GDAL_TYPES, NORTH_UP, Checks
except ImportError:
    print("skipped: this Python (%s) has no osgeo.gdal; install python3-gdal" % sys.executable)
    sys.exit(77)

gdal.UseExceptions()
GRIDKIT, FOLDER = sys.argv[1], sys.argv[2]
checks = Checks(GRIDKIT, FOLDER)
path, check, gridkit = checks.path, checks.check, checks.gridkit
GEOTRANSFORM = NORTH_UP
UTM_33N = osr.SpatialReference()
UTM_33N.SetFromUserInput("EPSG:32633")


def samples(shape, dtype, nodata):
    random = np.random.default_rng(shape[0] * 7 + shape[1])
    if dtype == np.float32:
        array = random.normal(0, 1000, size=shape).astype(np.float32)
    else:
        info = np.iinfo(dtype)
        array = random.integers(info.min, info.max + 1, size=shape, dtype=dtype)
    if nodata is not None:
        array[random.random(size=shape) < 0.1] = nodata
    return array


def write_with_gdal(name, array, options, nodata):
    height, width = array.shape
    dataset = gdal.GetDriverByName("GTiff").Create(
        path(name), width, height, 1, GDAL_TYPES[array.dtype.type], options=options)
    dataset.SetGeoTransform(GEOTRANSFORM)
    dataset.SetProjection(UTM_33N.ExportToWkt())
    if nodata is not None:
        dataset.GetRasterBand(1).SetNoDataValue(nodata)
    dataset.GetRasterBand(1).WriteArray(array)
    dataset = None


def is_nodata(array, nodata):
    if nodata is None:
        return np.zeros(array.shape, dtype=bool)
    return np.isnan(array) if np.isnan(nodata) else array == nodata


def halved(array, nodata):
    """Each cell the mean of the 2 x 2 cells it covers that hold data, in double, rounded half
    away from zero for integers; nodata where none does."""
    height, width = array.shape
    padded_shape = ((height + 1) // 2 * 2, (width + 1) // 2 * 2)
    values = np.zeros(padded_shape)
    counted = np.zeros(padded_shape)
    data = ~is_nodata(array, nodata)
    values[:height, :width] = np.where(data, array, 0)
    counted[:height, :width] = data

    def blocks(grid):
        return grid.reshape(padded_shape[0] // 2, 2, padded_shape[1] // 2, 2).sum(axis=(1, 3))

    total, count = blocks(values), blocks(counted)
    mean = total / np.maximum(count, 1)
    if array.dtype != np.float32:
        mean = np.sign(mean) * np.floor(np.abs(mean) + 0.5)
    fill = 0 if nodata is None else nodata
    return np.where(count > 0, mean, fill).astype(array.dtype)


def strips_of(name):
    """The blocks of a TIFF in strips: its width, and the rows of a strip."""
    dataset = gdal.Open(path(name))
    return (dataset.RasterXSize, dataset.GetRasterBand(1).GetBlockSize()[1])


def same(first, second):
    return first.dtype == second.dtype and np.array_equal(first, second, equal_nan=True)


def check_layout(name, array, nodata, blocks, codec, predictor, bigtiff):
    dataset = gdal.Open(path(name))
    band = dataset.GetRasterBand(1)
    check(same(band.ReadAsArray(), array), name + ": samples differ")
    check(dataset.GetGeoTransform() == GEOTRANSFORM, name + ": geotransform differs")
    check(osr.SpatialReference(wkt=dataset.GetProjection()).GetAuthorityCode(None) == "32633",
          name + ": projection differs")
    written_nodata = band.GetNoDataValue()
    check(written_nodata == nodata or (nodata is not None and np.isnan(nodata) and
                                       written_nodata is not None and np.isnan(written_nodata)),
          name + ": nodata %s, not %s" % (written_nodata, nodata))
    check(band.GetBlockSize() == list(blocks),
          name + ": blocks %s, not %s" % (band.GetBlockSize(), blocks))
    structure = dataset.GetMetadata("IMAGE_STRUCTURE")
    check(structure.get("COMPRESSION") == codec and structure.get("PREDICTOR") == predictor,
          name + ": written as %s, not %s with predictor %s" % (structure, codec, predictor))
    with open(path(name), "rb") as written:
        check((written.read(4) in (b"II+\0", b"MM\0+")) == bigtiff,
              name + ": BigTIFF is not %s" % bigtiff)


def fits(shape, tile):
    return shape[0] <= tile[1] and shape[1] <= tile[0]


def check_cog(name, array, nodata, tile):
    """Valid, and halved until one tile holds the last image."""
    warnings, errors, _ = cog_validation.validate(path(name), full_check=True)
    check(not errors, name + ": not a valid cog: %s" % errors)
    dataset = gdal.Open(path(name))
    band = dataset.GetRasterBand(1)
    level = array
    for index in range(band.GetOverviewCount()):
        check(not fits(level.shape, tile), name + ": overview %d of an image in a tile" % index)
        level = halved(level, nodata)
        overview = band.GetOverview(index)
        check(same(overview.ReadAsArray(), level), name + ": overview %d differs" % index)
        check(overview.GetBlockSize() == list(tile), name + ": overview %d untiled" % index)
    check(fits(level.shape, tile), name + ": the last image is more than a tile")


# (shape, dtype, nodata, gridkit's options, blocks, GDAL's COMPRESSION and PREDICTOR, BigTIFF);
# the input a GeoTIFF of GDAL's in DEFLATE strips.
CASES = [
    ((300, 200), np.int16, -32768, [], None, "DEFLATE", "2", False),
    ((300, 200), np.uint16, 0, ["--tiff", "tiled"], (256, 256), "DEFLATE", "2", False),
    ((300, 200), np.uint8, 255, ["--tiff", "tiled", "--tile", "64x32", "--compress", "lzw"],
     (64, 32), "LZW", "2", False),
    ((67, 45), np.float32, float("nan"), ["--tile", "16x16", "--compress", "zstd"], (16, 16),
     "ZSTD", "3", False),
    ((67, 45), np.float32, -9999.0, ["--compress", "lzw"], None, "LZW", "3", False),
    ((129, 77), np.int16, None, ["--compress", "none", "--bigtiff"], None, None, None, True),
    ((1100, 1300), np.int16, -32768, ["--tiff", "cog"], (512, 512), "DEFLATE", "2", False),
    ((1000, 701), np.float32, float("nan"), ["--tiff", "cog", "--tile", "128x64", "--compress",
                                             "zstd"], (128, 64), "ZSTD", "3", False),
    ((257, 255), np.uint8, None, ["--tiff", "cog", "--tile", "32x32", "--bigtiff"], (32, 32),
     "DEFLATE", "2", True),
    ((700, 600), np.uint16, 7, ["--tiff", "cog", "--compress", "none"], (512, 512), None, None,
     False),
]

for number, (shape, dtype, nodata, options, blocks, codec, predictor, bigtiff) in \
        enumerate(CASES):
    array = samples(shape, dtype, nodata)
    source, written = "source_%d.tif" % number, "layout_%d.tif" % number
    write_with_gdal(source, array, ["COMPRESS=DEFLATE"], nodata)
    if gridkit("convert", *options, source, written):
        check_layout(written, array, nodata, blocks or strips_of(written), codec, predictor,
                     bigtiff)
        if "cog" in options:
            check_cog(written, array, nodata, blocks)

# Tiled in, tiled out: GDAL's own layouts and codecs kept through smooth and convert, a COG of
# GDAL's COG driver among them; a codec gridkit does not write becomes DEFLATE. Strips stay
# strips, of gridkit's own height.
KEPT = [
    ("GTiff", ["TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=32", "COMPRESS=LZW"], (64, 32), "LZW",
     False),
    ("GTiff", ["COMPRESS=ZSTD", "BLOCKYSIZE=8"], None, "ZSTD", False),
    ("GTiff", ["TILED=YES", "COMPRESS=PACKBITS", "BIGTIFF=YES"], (256, 256), "DEFLATE", True),
    ("COG", ["BLOCKSIZE=128", "COMPRESS=DEFLATE"], (128, 128), "DEFLATE", False),
]
dem = samples((900, 301), np.int16, -32768)
for number, (driver, options, blocks, codec, bigtiff) in enumerate(KEPT):
    source, smoothed = "kept_%d.tif" % number, "kept_smoothed_%d.tif" % number
    write_with_gdal("plain_%d.tif" % number, dem, [], -32768)
    gdal.Translate(path(source), path("plain_%d.tif" % number),
                   options=gdal.TranslateOptions(format=driver, creationOptions=options))
    if gridkit("smooth", "--passes", "0", source, smoothed):
        check_layout(smoothed, dem, -32768, blocks or strips_of(smoothed), codec, "2", bigtiff)
        if driver == "COG":
            check_cog(smoothed, dem, -32768, blocks)
    # Asked for, another layout wins over the input's.
    if gridkit("convert", "--tiff", "strips", "--compress", "none", source, "strips_%d.tif" %
               number):
        check_layout("strips_%d.tif" % number, dem, -32768, strips_of("strips_%d.tif" % number),
                     None, None, bigtiff)

# Several bands: each laid out alike in a plane of its own, a cog's overviews of every band;
# a band taken alone keeps its file's layout.
planes = np.stack([samples((300, 170), np.uint16, None) for _ in range(3)])
dataset = gdal.GetDriverByName("GTiff").Create(
    path("bands.tif"), 170, 300, 3, gdal.GDT_UInt16,
    options=["TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64", "COMPRESS=LZW"])
dataset.SetGeoTransform(GEOTRANSFORM)
dataset.SetProjection(UTM_33N.ExportToWkt())
dataset.WriteArray(planes)
dataset = None
for options, blocks, cog in ((["--passes", "0"], [64, 64], False),
                             (["--passes", "0", "--tiff", "cog", "--tile", "32x32"], [32, 32],
                              True)):
    written = "bands_%s.tif" % ("cog" if cog else "kept")
    if gridkit("smooth", *options, "bands.tif", written):
        dataset = gdal.Open(path(written))
        check(same(dataset.ReadAsArray(), planes), written + ": bands differ")
        for number in range(1, 4):
            band = dataset.GetRasterBand(number)
            check(band.GetBlockSize() == blocks, written + ": band %d untiled" % number)
            if cog:
                check(same(band.GetOverview(0).ReadAsArray(), halved(planes[number - 1], None)),
                      written + ": overview of band %d differs" % number)
        check(dataset.GetMetadata("IMAGE_STRUCTURE").get("COMPRESSION") == "LZW",
              written + ": not LZW")
        if cog:
            check(not cog_validation.validate(path(written))[1], written + ": not a valid cog")
        dataset = None
if gridkit("convert", "--band", "2", "bands.tif", "band_2.tif"):
    check_layout("band_2.tif", planes[1], None, (64, 64), "LZW", "2", False)

# Where the sides are even, the first overview is GDAL's own average.
even = samples((512, 768), np.uint16, None)
write_with_gdal("even.tif", even, [], None)
if gridkit("convert", "--tiff", "cog", "--tile", "128x128", "even.tif", "even_cog.tif"):
    dataset = gdal.Open(path("even.tif"), gdal.GA_Update)
    dataset.BuildOverviews("AVERAGE", [2])
    gdal_average = dataset.GetRasterBand(1).GetOverview(0).ReadAsArray()
    dataset = gdal.Open(path("even_cog.tif"))
    check(same(dataset.GetRasterBand(1).GetOverview(0).ReadAsArray(), gdal_average),
          "even_cog.tif: the first overview is not GDAL's average")
    dataset = None

# Larger than the memory given, a TIFF is read a strip or a row of tiles at a time and written
# as its rows come: the same bytes as the grid held whole, in the input's layout or the one
# asked for. A cog needs the grid whole.
STREAMING = str(4 * dem.nbytes - 1)
for number, options in enumerate(([], ["--tiff", "tiled", "--tile", "32x16", "--compress", "zstd"],
                                  ["--tiff", "strips", "--bigtiff"])):
    source = "kept_0.tif"  # GDAL's LZW tiles of 64 x 32
    whole, streamed = "whole_%d.tif" % number, "streamed_%d.tif" % number
    smooth = ["smooth", "--passes", "3", "--edges", "mirror", *options, source]
    if gridkit(*smooth, whole) and gridkit(*smooth, streamed, "--memory", STREAMING, "-q"):
        with open(path(whole), "rb") as first, open(path(streamed), "rb") as second:
            check(first.read() == second.read(), streamed + ": not the bytes of " + whole)
refused = subprocess.run([GRIDKIT, "smooth", "--tiff", "cog", "kept_0.tif", "streamed_cog.tif",
                          "--memory", STREAMING], capture_output=True, text=True, timeout=60,
                         cwd=FOLDER)
check(refused.returncode == 2 and "a Cloud Optimized GeoTIFF is written from a grid held whole"
      in refused.stderr and not os.path.exists(path("streamed_cog.tif")),
      "a cog streamed: exit %d: %s" % (refused.returncode, refused.stderr))

checks.finish()
