"""`gridkit stats --json` held to GDAL's own description of the same GeoTIFFs (gdal.Info, as
`gdalinfo -json` gives it, and its dataset's own figures): size, sample type, bands, nodata,
the geotransform, the coordinate system's EPSG code and name, pixel-is-area or -point, and
each band's statistics.
Of several files a bad one has an entry of its own and the JSON stays valid.

Usage: stats_gdal_reference.py GRIDKIT FOLDER. Exits 77 (skipped) where this Python has no
GDAL bindings."""
import json
import math
import os
import subprocess
import sys

try:
    import numpy as np
    from osgeo import gdal, osr
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gdal_checks import GDAL_TYPES, NORTH_UP, ROTATED, Checks
except ImportError:
    print("skipped: this Python (%s) has no osgeo.gdal; install python3-gdal" % sys.executable)
    sys.exit(77)

gdal.UseExceptions()
gdal.SetConfigOption("GDAL_PAM_ENABLED", "NO")  # no .aux.xml beside the files
GRIDKIT, FOLDER = sys.argv[1], sys.argv[2]
checks = Checks(GRIDKIT, FOLDER)
path, check = checks.path, checks.check
GRIDKIT_TYPES = {"Int16": "int16", "UInt16": "uint16", "Byte": "uint8", "Float32": "float32"}


def write_with_gdal(name, array, geotransform, epsg, nodata=None, point=False):
    """`array`: rows x columns, or bands x rows x columns."""
    bands = array.reshape((-1,) + array.shape[-2:])
    height, width = bands.shape[1:]
    dataset = gdal.GetDriverByName("GTiff").Create(path(name), width, height, len(bands),
                                                   GDAL_TYPES[array.dtype.type])
    dataset.SetGeoTransform(geotransform)
    reference = osr.SpatialReference()
    reference.ImportFromEPSG(epsg)
    dataset.SetProjection(reference.ExportToWkt())
    if point:
        dataset.SetMetadataItem("AREA_OR_POINT", "Point")
    for index, samples in enumerate(bands):
        if nodata is not None:
            dataset.GetRasterBand(index + 1).SetNoDataValue(nodata)
        dataset.GetRasterBand(index + 1).WriteArray(samples)
    dataset = None


def stats_json(*names):
    run = subprocess.run([GRIDKIT, "stats", "--json", *names], capture_output=True, timeout=60,
                         cwd=FOLDER)
    try:
        return run.returncode, json.loads(run.stdout.decode("utf-8"))
    except ValueError as error:
        check(False, "stats --json %s: not JSON (%s): %r" % (names, error, run.stdout))
        return run.returncode, []


def close(ours, theirs):
    return math.isclose(ours, theirs, rel_tol=1e-9, abs_tol=1e-9)


def compare_with_gdal(name, ours):
    info = gdal.Info(path(name), format="json")
    what = name + ": "
    check(ours.get("width") == info["size"][0] and ours.get("height") == info["size"][1],
          what + "size %s, GDAL's %s" % ((ours.get("width"), ours.get("height")), info["size"]))
    gdal_band = info["bands"][0]
    check(ours.get("sample_type") == GRIDKIT_TYPES[gdal_band["type"]],
          what + "type %s, GDAL's %s" % (ours.get("sample_type"), gdal_band["type"]))
    check(ours.get("band_count") == len(info["bands"]), what + "band count")
    # Equal as numbers, or as the texts both give NaN in ("NaN"), or both none.
    check(ours.get("nodata") == gdal_band.get("noDataValue"),
          what + "nodata %s, GDAL's %s" % (ours.get("nodata"), gdal_band.get("noDataValue")))
    # gdal.Info rounds its numbers for people: the exact ones come from the dataset and band.
    dataset = gdal.Open(path(name))
    geotransform = list(dataset.GetGeoTransform())
    check(ours.get("geotransform") == geotransform,
          what + "geotransform %s, GDAL's %s" % (ours.get("geotransform"), geotransform))
    reference = osr.SpatialReference(wkt=info["coordinateSystem"]["wkt"])
    projection = ours.get("projection", {})
    check(str(projection.get("epsg")) == reference.GetAuthorityCode(None),
          what + "EPSG %s, GDAL's %s" % (projection.get("epsg"), reference.GetAuthorityCode(None)))
    check(projection.get("citation") == reference.GetName(),
          what + "citation %r, GDAL's %r" % (projection.get("citation"), reference.GetName()))
    check(projection.get("model") == ("geographic" if reference.IsGeographic() else "projected"),
          what + "model %s" % projection.get("model"))
    check(ours.get("area_or_point") == info["metadata"][""]["AREA_OR_POINT"],
          what + "%s, GDAL's %s" % (ours.get("area_or_point"), info["metadata"][""]))
    bands = ours.get("bands", [])
    check(len(bands) == dataset.RasterCount, what + "%d bands reported" % len(bands))
    for index, band in enumerate(bands):
        statistics = dataset.GetRasterBand(index + 1).ComputeStatistics(False)
        for key, theirs in zip(("minimum", "maximum", "mean", "standard_deviation"), statistics):
            check(close(band.get(key), theirs),
                  what + "band %d: %s %s, GDAL's %s" % (index + 1, key, band.get(key), theirs))


rng = np.random.default_rng(23)
dem = rng.integers(-500, 4800, size=(61, 47), dtype=np.int16)
dem[3, 4] = -32768
floats = rng.normal(300, 90, size=(33, 29)).astype(np.float32)
floats[0, :5] = np.nan
heights = rng.integers(0, 65535, size=(16, 40), dtype=np.uint16)
image = rng.integers(74, 256, size=(9, 12), dtype=np.uint8)
# (name, samples, geotransform, EPSG code, nodata, pixel is point)
FILES = [
    ("geographic_area.tif", dem, (7.0, 1 / 1200, 0.0, 47.0, 0.0, -1 / 1200), 4326, -32768, False),
    ("geographic_point.tif", image, (-180.0, 0.25, 0.0, 90.0, 0.0, -0.25), 4326, None, True),
    ("utm_point.tif", dem, (500000.0, 30.0, 0.0, 5200000.0, 0.0, -30.0), 32632, -32768, True),
    ("utm_area_nan.tif", floats, (612345.5, 2.5, 0.0, 5101234.25, 0.0, -2.5), 32632, float("nan"),
     False),
    ("rotated.tif", heights, ROTATED, 32633, 0, False),
    ("three_bands.tif", np.stack([dem, dem // 3, dem - 7]), NORTH_UP, 32632, -32768, False),
]
for name, samples, geotransform, epsg, nodata, point in FILES:
    write_with_gdal(name, samples, geotransform, epsg, nodata, point)
    status, reports = stats_json(name)
    check(status == 0 and len(reports) == 1, name + ": exit %d, %d reports" % (status, len(reports)))
    if reports:
        compare_with_gdal(name, reports[0])

# One bad input among good ones: every good one reported as alone, the bad one by an error entry.
with open(path("not_a_grid.tif"), "wb") as bad:
    bad.write(b"II*\0 no directory")
names = [FILES[0][0], "not_a_grid.tif", "missing.tif", FILES[2][0]]
status, reports = stats_json(*names)
check(status == 2, "a bad input among good ones: exit %d" % status)
check([report.get("file") for report in reports] == names, "entries %s" % reports)
if len(reports) == 4:
    for good in (0, 3):
        check(reports[good] == stats_json(names[good])[1][0], names[good] + " differs alone")
    for bad in (1, 2):
        check(set(reports[bad]) == {"file", "error"} and
              reports[bad]["error"].startswith(names[bad] + ": "),
              "entry of %s: %s" % (names[bad], reports[bad]))

checks.finish()
