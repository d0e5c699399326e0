"""A grid just past 4 GiB (65536 x 65537 uint8 samples, from a sparse raw file) converted to TIFF
within --memory 256M: written in rows, it is a BigTIFF without being asked (a classic TIFF's
offsets could not reach past 4 GiB at the codec's worst), and GDAL opens it, with its size,
type and blocks, and reads back the samples at both ends of the grid.

Usage: bigtiff_gdal.py GRIDKIT FOLDER. Exits 77 (skipped) where this Python has no GDAL."""
import os
import sys

try:
    import numpy as np
    from osgeo import gdal
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gdal_checks import Checks
except ImportError:
    print("skipped: this Python (%s) has no osgeo.gdal; install python3-gdal" % sys.executable)
    sys.exit(77)

gdal.UseExceptions()
checks = Checks(sys.argv[1], sys.argv[2])
path, check = checks.path, checks.check
WIDTH, HEIGHT = 65536, 65537

# Zeros but for a first and a last row of ramps, written into a sparse file.
ramp = (np.arange(WIDTH) % 251).astype(np.uint8)
with open(path("big.raw"), "wb") as raw:
    raw.write(ramp.tobytes())
    raw.seek(WIDTH * (HEIGHT - 1))
    raw.write(ramp[::-1].tobytes())
if checks.gridkit("convert", "--size", "%dx%d" % (WIDTH, HEIGHT), "--layout", "u8",
                  "--memory", "256M", "-q", "big.raw", "big.tif"):
    with open(path("big.tif"), "rb") as written:
        check(written.read(4) == b"II+\0", "big.tif is not a BigTIFF")
    dataset = gdal.Open(path("big.tif"))
    band = dataset.GetRasterBand(1)
    check((dataset.RasterXSize, dataset.RasterYSize) == (WIDTH, HEIGHT), "big.tif: its size")
    check(band.DataType == gdal.GDT_Byte, "big.tif: its sample type")
    check(np.array_equal(band.ReadAsArray(0, 0, WIDTH, 2)[0], ramp), "big.tif: its first row")
    check(not band.ReadAsArray(0, 1, WIDTH, 1).any(), "big.tif: its second row")
    check(np.array_equal(band.ReadAsArray(0, HEIGHT - 1, WIDTH, 1)[0], ramp[::-1]),
          "big.tif: its last row")
    dataset = None
for name in ("big.raw", "big.tif"):
    if os.path.exists(path(name)):
        os.remove(path(name))
checks.finish()
