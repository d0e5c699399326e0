"""`gridkit preview --shade` held to `gdaldem hillshade` (Zevenbergen-Thorne's slopes, which are
gridkit's: the difference of the two neighbours over twice their distance) on the same DEM: the
light on each inner cell agrees within a small tolerance when the cells' distances come from a
projected grid's metres, from a geographic grid's degrees at its latitude, at a coarser scale
of the picture, and with --z-factor as a change of unit or an exaggeration.

Usage: shade_gdaldem_reference.py GRIDKIT FOLDER. Exits 77 (skipped) where this Python has no
GDAL bindings or gdaldem is missing."""
import os
import shutil
import subprocess
import sys

try:
    import numpy as np
    from osgeo import gdal, osr
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gdal_checks import NORTH_UP, Checks
except ImportError:
    print("skipped: this Python (%s) has no osgeo.gdal; install python3-gdal" % sys.executable)
    sys.exit(77)
if shutil.which("gdaldem") is None:
    print("skipped: no gdaldem; install gdal-bin")
    sys.exit(77)

gdal.UseExceptions()
GRIDKIT, FOLDER = sys.argv[1], sys.argv[2]
checks = Checks(GRIDKIT, FOLDER)
path, check = checks.path, checks.check
# gridkit draws 0.25 + 0.75 cos(angle) of 255, gdaldem 1 + 254 cos(angle): both rounded.
TOLERANCE = 0.01

HEIGHT, WIDTH = 60, 80
rows, columns = np.mgrid[0:HEIGHT, 0:WIDTH]
DEM = (800 + 300 * np.sin(columns / 9.0) * np.cos(rows / 7.0) + 2.0 * columns).astype(np.float32)


def write_dem(name, samples, geotransform, projection):
    height, width = samples.shape
    dataset = gdal.GetDriverByName("GTiff").Create(path(name), width, height, 1,
                                                   gdal.GDT_Float32)
    dataset.SetGeoTransform(geotransform)
    reference = osr.SpatialReference()
    reference.SetFromUserInput(projection)
    dataset.SetProjection(reference.ExportToWkt())
    dataset.GetRasterBand(1).WriteArray(samples)
    dataset = None


def gdaldem_light(name, *options):
    """cos(angle between the light and the surface's normal), 0 in full shadow."""
    subprocess.run(["gdaldem", "hillshade", "-q", "-alg", "ZevenbergenThorne", *options,
                    path(name), path("gdaldem_" + name)], check=True, timeout=60)
    return (gdal.Open(path("gdaldem_" + name)).ReadAsArray().astype(float) - 1) / 254


def gridkit_light(name, *options):
    picture = path("gridkit_" + name + ".png")
    # A stretch below every height paints each cell white before the light: the picture is the
    # light alone.
    if not checks.gridkit("preview", picture, path(name), "--shade", "--range", "-100000",
                          "-99999", *options):
        return None
    return np.clip((gdal.Open(picture).ReadAsArray().astype(float) / 255 - 0.25) / 0.75, 0, 1)


def compare(what, ours, theirs):
    if ours is None:
        return
    if ours.shape != theirs.shape:
        check(False, "%s: %s pixels, gdaldem %s" % (what, ours.shape, theirs.shape))
        return
    inner = (slice(1, -1), slice(1, -1))  # gdaldem leaves the edges without a value
    worst = np.abs(ours[inner] - theirs[inner]).max()
    check(worst <= TOLERANCE, "%s: light differs from gdaldem's by up to %.4f" % (what, worst))


UTM = NORTH_UP
write_dem("utm.tif", DEM, UTM, "EPSG:32632")
metres = gdaldem_light("utm.tif")
compare("metres", gridkit_light("utm.tif", "--scale", "1"), metres)
compare("metres, --z-factor 3", gridkit_light("utm.tif", "--scale", "1", "--z-factor", "3"),
        gdaldem_light("utm.tif", "-z", "3"))

# Heights in feet over metres: --z-factor 0.3048 gives the relief of the heights in metres.
write_dem("utm_feet.tif", (DEM / 0.3048).astype(np.float32), UTM, "EPSG:32632")
compare("feet", gridkit_light("utm_feet.tif", "--scale", "1", "--z-factor", "0.3048"), metres)

# Half the size: each pixel the mean of 2 x 2 cells, 60 m from the next.
gdal.Translate(path("utm_half.tif"), path("utm.tif"), width=WIDTH // 2, height=HEIGHT // 2,
               resampleAlg="average")
compare("a pixel of 2 x 2 cells", gridkit_light("utm.tif", "--scale", "0.5"),
        gdaldem_light("utm_half.tif"))

# Degrees at 60 degrees north: the reference is the same grid with its cells' distances in
# metres, measured by PROJ on the ellipsoid about the grid's centre; gdaldem's one scale for
# both axes (-s 111120) would be far off here.
LONGITUDE, LATITUDE, STEP_EAST, STEP_SOUTH = 10.0, 60.2, 0.001, 0.0005
write_dem("degrees.tif", DEM, (LONGITUDE, STEP_EAST, 0.0, LATITUDE, 0.0, -STEP_SOUTH),
          "EPSG:4326")
centre = (LONGITUDE + STEP_EAST * WIDTH / 2, LATITUDE - STEP_SOUTH * HEIGHT / 2)
geographic, local = osr.SpatialReference(), osr.SpatialReference()
geographic.ImportFromEPSG(4326)
local.SetFromUserInput("+proj=aeqd +lat_0=%r +lon_0=%r +datum=WGS84 +units=m" % centre[::-1])
for reference in (geographic, local):
    reference.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
to_metres = osr.CoordinateTransformation(geographic, local)
east = (to_metres.TransformPoint(centre[0] + STEP_EAST / 2, centre[1])[0] -
        to_metres.TransformPoint(centre[0] - STEP_EAST / 2, centre[1])[0])
south = (to_metres.TransformPoint(centre[0], centre[1] + STEP_SOUTH / 2)[1] -
         to_metres.TransformPoint(centre[0], centre[1] - STEP_SOUTH / 2)[1])
write_dem("degrees_in_metres.tif", DEM, (0.0, east, 0.0, 0.0, 0.0, -south), "EPSG:32632")
degrees = gridkit_light("degrees.tif", "--scale", "1")
compare("degrees", degrees, gdaldem_light("degrees_in_metres.tif"))
if degrees is not None:
    fixed_scale = gdaldem_light("degrees.tif", "-s", "111120")
    check(np.abs(degrees - fixed_scale)[1:-1, 1:-1].max() > TOLERANCE,
          "degrees: one scale for both axes is as near as their distances")

checks.finish()
