"""gridkit's TIFF reader and writer held to GDAL: gridkit reads the GeoTIFFs GDAL writes (tiled
or in strips, compressed or not, signed, unsigned or 8-bit), and GDAL reads back from gridkit
the same samples, geotransform, projection and nodata. Raw layouts are held to numpy's.
`gridkit convert` and `gridkit smooth` carry a GeoTIFF's georeferencing and nodata from input to
output, and smooth it as scipy does.

Usage: geotiff_gdal_interop.py TIFF_ROUNDTRIP GRIDKIT FOLDER. Exits 77 (skipped) where this
Python has no GDAL bindings or no scipy."""
import os
import subprocess
import sys

try:
    import numpy as np
    from osgeo import gdal, osr
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gdal_checks import GDAL_TYPES, NORTH_UP, ROTATED, Checks
    from scipy_reference import scipy_smoothed, scipy_smoothed_float, scipy_smoothed_with_nodata
except ImportError:
    print("skipped: this Python (%s) has no osgeo.gdal or scipy; install python3-gdal and "
          "python3-scipy" % sys.executable)
    sys.exit(77)

gdal.UseExceptions()
ROUNDTRIP, GRIDKIT, FOLDER = sys.argv[1], sys.argv[2], sys.argv[3]
checks = Checks(GRIDKIT, FOLDER)
path, check, gridkit = checks.path, checks.check, checks.gridkit


def roundtrip(*arguments):
    run = subprocess.run([ROUNDTRIP, *arguments], capture_output=True, text=True, timeout=60)
    check(run.returncode == 0, "tiff_roundtrip %s: exit %d: %s" % (arguments, run.returncode,
                                                                   run.stderr))
    return run.returncode == 0


def terrain(height, width, dtype):
    """Samples over the type's whole range, with both extremes present."""
    info = np.iinfo(dtype)
    array = np.random.default_rng(height * 7 + width).integers(
        info.min, info.max + 1, size=(height, width), dtype=dtype)
    array.flat[0], array.flat[-1] = info.min, info.max
    return array


# A projection of no EPSG code: GDAL spells out its parameters in GeoDoubleParams.
CUSTOM_LAMBERT = "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96 +datum=NAD83 +units=m"


def write_with_gdal(name, array, options, geotransform=NORTH_UP, projection="EPSG:32633",
                    nodata=None):
    height, width = array.shape
    dataset = gdal.GetDriverByName("GTiff").Create(
        path(name), width, height, 1, GDAL_TYPES[array.dtype.type], options=options)
    dataset.SetGeoTransform(geotransform)
    reference = osr.SpatialReference()
    reference.SetFromUserInput(projection)
    dataset.SetProjection(reference.ExportToWkt())
    band = dataset.GetRasterBand(1)
    if nodata is not None:
        band.SetNoDataValue(nodata)
    band.WriteArray(array)
    dataset = None


def same_projection(first, second):
    references = [osr.SpatialReference(wkt=d.GetProjection()) for d in (first, second)]
    return references[0].IsSame(references[1]) == 1


def gdal_reads_back_what_gridkit_wrote(source, written, expected, nodata="as before"):
    before, after = gdal.Open(path(source)), gdal.Open(path(written))
    if nodata == "as before":
        nodata = before.GetRasterBand(1).GetNoDataValue()
    band = after.GetRasterBand(1)
    what = "%s -> %s" % (source, written)
    floats = expected.dtype == np.float32
    check(np.array_equal(band.ReadAsArray(), expected, equal_nan=floats) and
          band.ReadAsArray().dtype == expected.dtype, what + ": samples or their type differ")
    check(after.GetGeoTransform() == before.GetGeoTransform(), what + ": geotransform differs")
    check(same_projection(before, after), what + ": projection differs")
    written_nodata = band.GetNoDataValue()
    check(written_nodata == nodata or (nodata is not None and written_nodata is not None and
                                       np.isnan(nodata) and np.isnan(written_nodata)),
          what + ": nodata differs")


# (name, shape, dtype, GDAL's creation options, geotransform, projection, nodata, gridkit's
# own options)
GDAL_FILES = [
    ("dem_tiled_deflate.tif", (1201, 1201), np.int16,
     ["TILED=YES", "COMPRESS=DEFLATE", "BLOCKXSIZE=256", "BLOCKYSIZE=256"], NORTH_UP,
     "EPSG:32633", -32768, []),
    ("heightmap_deflate_predictor.tif", (513, 257), np.uint16,
     ["TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=2"], NORTH_UP, CUSTOM_LAMBERT, 0, []),
    ("odd_strips_lzw.tif", (5, 7), np.int16, ["COMPRESS=LZW", "BLOCKYSIZE=2"], ROTATED,
     "EPSG:32633", 9, []),
    ("one_cell.tif", (1, 1), np.uint16, [], (-180.0, 0.25, 0.0, 90.0, 0.0, -0.25), "EPSG:4326",
     None, ["uncompressed"]),
    ("packbits_big_endian_rows.tif", (33, 17), np.uint16, ["COMPRESS=PACKBITS", "ENDIANNESS=BIG"],
     NORTH_UP, "EPSG:32633", 65535, []),
]

for name, shape, dtype, options, geotransform, projection, nodata, ours in GDAL_FILES:
    array = terrain(*shape, dtype)
    write_with_gdal(name, array, options, geotransform, projection, nodata)
    written = "gridkit_" + name
    if roundtrip(path(name), path(written), *ours):
        gdal_reads_back_what_gridkit_wrote(name, written, array)

# An 8-bit image is data: its values and its nodata pixel as they are.
image = terrain(21, 37, np.uint8)
write_with_gdal("image_8bit.tif", image, ["TILED=YES", "COMPRESS=DEFLATE"], nodata=255)
if roundtrip(path("image_8bit.tif"), path("gridkit_image_8bit.tif")):
    gdal_reads_back_what_gridkit_wrote("image_8bit.tif", "gridkit_image_8bit.tif",
                                       image, nodata=255)

# Raw layouts, both ways: gridkit's bytes equal numpy's, and back through TIFF they read equal.
RAW_LAYOUTS = {"i16le": "<i2", "i16be": ">i2", "u16le": "<u2", "u16be": ">u2"}
signed = terrain(9, 11, np.int16)
write_with_gdal("signed.tif", signed, [])
for layout, dtype in RAW_LAYOUTS.items():
    raw = path("signed_as_%s.raw" % layout)
    shifted = signed if dtype[1] == "i" else (signed.astype(np.int32) + 32768)
    if roundtrip(path("signed.tif"), raw, layout):
        with open(raw, "rb") as stored:
            check(stored.read() == shifted.astype(dtype).tobytes(), layout + ": raw bytes differ")
    back = path("raw_%s.tif" % layout)
    if roundtrip(raw, back, layout, "11x9"):
        check(np.array_equal(gdal.Open(back).ReadAsArray(), shifted.astype(dtype[1:])),
              layout + ": raw read back differs")

# gridkit's own commands on GDAL's DEFLATE-compressed tiled GeoTIFFs: the georeferencing stays.
for dtype in (np.int16, np.uint16):
    name = "dem_%s.tif" % np.dtype(dtype).name
    dem = terrain(301, 203, dtype)
    write_with_gdal(name, dem, ["TILED=YES", "COMPRESS=DEFLATE", "BLOCKXSIZE=64",
                                "BLOCKYSIZE=64"], ROTATED, CUSTOM_LAMBERT)
    if gridkit("convert", name, "converted_" + name):
        gdal_reads_back_what_gridkit_wrote(name, "converted_" + name, dem)
    if gridkit("smooth", "--passes", "5", name, "smoothed_" + name):
        gdal_reads_back_what_gridkit_wrote(name, "smoothed_" + name, scipy_smoothed(dem, 5))

# A DEM's nodata cells stay, and the cells beside them take the mean of their neighbours with
# data: by the GeoTIFF's own GDAL_NODATA, or by --nodata, which the output then carries.
dem = terrain(257, 129, np.int16)
dem[np.random.default_rng(3).random(size=dem.shape) < 0.05] = -32768
write_with_gdal("dem_nodata.tif", dem, ["TILED=YES", "COMPRESS=DEFLATE"], nodata=-32768)
if gridkit("smooth", "--passes", "4", "--edges", "nearest", "dem_nodata.tif", "smoothed.tif"):
    gdal_reads_back_what_gridkit_wrote("dem_nodata.tif", "smoothed.tif",
                                       scipy_smoothed_with_nodata(dem, 4, "nearest", -32768))
write_with_gdal("dem_unmarked.tif", dem, ["COMPRESS=DEFLATE"])
if gridkit("smooth", "--passes", "2", "--edges", "mirror", "--nodata", "-32768",
           "dem_unmarked.tif", "marked.tif"):
    gdal_reads_back_what_gridkit_wrote("dem_unmarked.tif", "marked.tif",
                                       scipy_smoothed_with_nodata(dem, 2, "mirror", -32768),
                                       nodata=-32768)

# float32 GeoTIFFs as GDAL writes them, with the floating-point predictor and several codecs
# and NaN as nodata: read, converted and smoothed as scipy smooths them.
heights = np.random.default_rng(5).normal(0, 1000, size=(67, 45)).astype(np.float32)
heights[np.random.default_rng(6).random(size=heights.shape) < 0.05] = np.nan
heights.flat[1], heights.flat[2] = -0.0, np.finfo(np.float32).tiny / 4
for codec in ("DEFLATE", "LZW", "ZSTD", "LZMA", "NONE"):
    name = "float_%s.tif" % codec.lower()
    write_with_gdal(name, heights, ["TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16",
                                    "COMPRESS=" + codec] + (["PREDICTOR=3"] * (codec != "NONE")),
                    nodata=float("nan"))
    if gridkit("convert", name, "converted_" + name):
        gdal_reads_back_what_gridkit_wrote(name, "converted_" + name, heights)
        # The input's codec is kept where gridkit writes it (else DEFLATE), with the
        # floating-point predictor.
        structure = gdal.Open(path("converted_" + name)).GetMetadata("IMAGE_STRUCTURE")
        kept = {"LZMA": "DEFLATE", "NONE": None}.get(codec, codec)
        check(structure.get("COMPRESSION") == kept and
              structure.get("PREDICTOR") == (kept and "3"),
              "converted_%s: written as %s" % (name, structure))
    if gridkit("smooth", "--passes", "3", "--edges", "nearest", name, "smoothed_" + name):
        gdal_reads_back_what_gridkit_wrote(name, "smoothed_" + name,
                                           scipy_smoothed_float(heights, 3, "nearest"))
filled = np.nan_to_num(heights, nan=-9999.0)
write_with_gdal("float_marked.tif", filled, ["COMPRESS=DEFLATE", "PREDICTOR=3"], nodata=-9999)
if gridkit("smooth", "--passes", "2", "float_marked.tif", "float_marked_smoothed.tif"):
    gdal_reads_back_what_gridkit_wrote("float_marked.tif", "float_marked_smoothed.tif",
                                       scipy_smoothed_float(filled, 2, "wrap", -9999.0))
if gridkit("smooth", "--nodata", "-9999", "--edges", "mirror", "float_marked.tif",
           "float_given.tif"):
    gdal_reads_back_what_gridkit_wrote("float_marked.tif", "float_given.tif",
                                       scipy_smoothed_float(filled, 1, "mirror", -9999.0))

# 8-bit GeoTIFFs with the horizontal predictor and several codecs, smoothed in uint8; a nodata
# value the samples cannot hold is refused.
image = terrain(45, 31, np.uint8)
for codec in ("DEFLATE", "LZW", "PACKBITS"):
    name = "image_%s.tif" % codec.lower()
    write_with_gdal(name, image, ["COMPRESS=" + codec] + (["PREDICTOR=2"] * (codec != "PACKBITS")),
                    nodata=0)
    if gridkit("smooth", "--passes", "2", "--edges", "mirror", name, "smoothed_" + name):
        gdal_reads_back_what_gridkit_wrote(name, "smoothed_" + name,
                                           scipy_smoothed_with_nodata(image, 2, "mirror", 0))
if os.path.exists(path("image_300.tif")):
    os.remove(path("image_300.tif"))
refused = subprocess.run([GRIDKIT, "smooth", "--nodata", "300", "image_lzw.tif", "image_300.tif"],
                         capture_output=True, text=True, timeout=60, cwd=FOLDER)
check(refused.returncode == 2 and "cannot take --nodata 300: its samples run from 0 to 255" in
      refused.stderr and not os.path.exists(path("image_300.tif")),
      "--nodata 300 of an 8-bit image: exit %d: %s" % (refused.returncode, refused.stderr))

checks.finish()
