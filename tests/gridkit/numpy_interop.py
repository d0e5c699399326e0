"""gridkit's .npy files and numpy's agree both ways: numpy loads what gridkit writes and saves
the same bytes, and gridkit reads what numpy writes in either byte order and either layout.
gridkit's smoothing of every size, raw layout and dtype equals scipy's convolution with the
four-neighbour cross, its sum divided by 4 and truncated toward zero.

Usage: numpy_interop.py GRIDKIT FOLDER. Exits 77 (skipped) where this Python has no numpy or
no scipy."""
import os
import subprocess
import sys

try:
    import numpy as np
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from scipy_reference import scipy_smoothed, scipy_smoothed_float, scipy_smoothed_with_nodata
except ImportError:
    print("skipped: this Python (%s) has no numpy or scipy; install python3-numpy and "
          "python3-scipy" % sys.executable)
    sys.exit(77)

GRIDKIT, FOLDER = sys.argv[1], sys.argv[2]
os.makedirs(FOLDER, exist_ok=True)
failures = []


def path(name):
    return os.path.join(FOLDER, name)


def gridkit(*arguments):
    return subprocess.run([GRIDKIT, *arguments], capture_output=True, text=True, cwd=FOLDER)


def check(condition, what):
    if not condition:
        failures.append(what)


def telling_array():
    """Samples over the whole int16 range, with both extremes present."""
    array = np.random.default_rng(7).integers(-32768, 32768, size=(1024, 1024), dtype=np.int16)
    array[0, 0], array[1023, 1023], array[5, 3] = -32768, 32767, 1000
    return array


def numpy_reads_what_gridkit_writes(array):
    array.astype("<i2").tofile(path("grid.dat"))
    check(gridkit("convert", "grid.dat", "grid.npy").returncode == 0, "convert to .npy")
    loaded = np.load(path("grid.npy"))
    check(loaded.dtype == np.dtype("<i2") and loaded.shape == (1024, 1024), "dtype and shape")
    check(np.array_equal(loaded, array), "numpy loads gridkit's samples")
    np.save(path("numpy.npy"), array.astype("<i2"))
    with open(path("grid.npy"), "rb") as ours, open(path("numpy.npy"), "rb") as theirs:
        check(ours.read() == theirs.read(), "gridkit writes the bytes numpy.save writes")


def gridkit_reads_what_numpy_writes(array):
    for dtype in ("<i2", ">i2"):
        for order in ("C", "F"):
            name = "numpy-%s-%s.npy" % (dtype[0] == "<" and "little" or "big", order)
            np.save(path(name), np.asarray(array.astype(dtype), order=order))
            run = gridkit("convert", name, "back.dat")
            check(run.returncode == 0, "%s: %s" % (name, run.stderr))
            back = np.fromfile(path("back.dat"), dtype="<i2").reshape(1024, 1024)
            check(np.array_equal(back, array), "gridkit reads %s" % name)


def gridkit_refuses_other_arrays(array):
    for name, other, message in (
        ("float64.npy", array.astype("<f8"), "'<f8'"),
        ("shape.npy", array.reshape(2, 2, 256, 1024), "(2, 2, 256, 1024)"),
    ):
        np.save(path(name), other)
        if os.path.exists(path("refused.dat")):
            os.remove(path("refused.dat"))
        run = gridkit("convert", name, "refused.dat")
        check(run.returncode == 2 and message in run.stderr, "%s refused: %s" % (name, run.stderr))
        check(not os.path.exists(path("refused.dat")), "%s leaves no output" % name)


def npy_bytes(header, minor=0):
    """A version 1 .npy file of a 1024 x 1024 int16 array with `header` as its dict text."""
    header = header + " " * max(0, 117 - len(header)) + "\n"
    length = len(header).to_bytes(2, "little")
    return b"\x93NUMPY\x01" + bytes([minor]) + length + header.encode("latin1") + bytes(2 << 20)


def numpy_loads(name):
    try:
        np.load(path(name))
        return True
    except ValueError:
        return False


# Headers numpy takes and headers it refuses: gridkit takes exactly the same ones.
HEADERS = (
    ("plain", "{'descr': '<i2', 'fortran_order': False, 'shape': (1024, 1024), }", 0),
    ("reordered", '{"shape": (1024, 1024,), "descr": ">i2", "fortran_order": True}', 0),
    ("no_order", "{'descr': '<i2', 'shape': (1024, 1024), }", 0),
    ("extra_key", "{'descr': '<i2', 'fortran_order': False, 'shape': (1024, 1024), 'x': 1}", 0),
    ("text_after", "{'descr': '<i2', 'fortran_order': False, 'shape': (1024, 1024)} x", 0),
    ("no_comma", "{'descr': '<i2' 'fortran_order': False, 'shape': (1024, 1024)}", 0),
    ("shape_no_comma", "{'descr': '<i2', 'fortran_order': False, 'shape': (1024 1024)}", 0),
    ("leading_zero", "{'descr': '<i2', 'fortran_order': False, 'shape': (01024, 1024)}", 0),
    ("order_number", "{'descr': '<i2', 'fortran_order': 0, 'shape': (1024, 1024)}", 0),
    ("minor_version", "{'descr': '<i2', 'fortran_order': False, 'shape': (1024, 1024), }", 1),
    ("long", "{'descr': '<i2', 'fortran_order': False, 'shape': (1024, 1024), }" + " " * 10000, 0),
)


def gridkit_takes_the_headers_numpy_takes():
    for label, header, minor in HEADERS:
        name = "header-%s.npy" % label
        with open(path(name), "wb") as out:
            out.write(npy_bytes(header, minor))
        run = gridkit("stats", "--bins", "0", name)
        check((run.returncode == 0) == numpy_loads(name),
              "%s: numpy %s it, gridkit exits %d: %s" % (
                  label, numpy_loads(name) and "loads" or "refuses", run.returncode, run.stderr))


SIZES = ((1, 1), (1, 9), (9, 1), (7, 5), (2, 3), (1201, 1201))  # width, height
DTYPES = ("<i2", ">i2", "<u2", ">u2", "|u1")
LAYOUTS = {"<i2": "i16le", ">i2": "i16be", "<u2": "u16le", ">u2": "u16be", "|u1": "u8"}
EDGES = ("wrap", "nearest", "mirror")


def gridkit_smooths_around_nodata_as_scipy_does():
    for width, height in SIZES:
        for dtype, nodata in (("<i2", -32768), ("<u2", 0), ("<i2", 5), ("|u1", 255)):
            array = array_of(width, height, dtype, width + height)
            holes = np.random.default_rng(width).random(size=array.shape) < 0.3
            array[holes] = nodata
            np.save(path("holes.npy"), array)
            for edges in EDGES:
                what = "%dx%d %s nodata %d %s" % (width, height, dtype, nodata, edges)
                run = gridkit("smooth", "--passes", "3", "--edges", edges, "--nodata",
                              str(nodata), "holes.npy", "out.npy")
                check(run.returncode == 0, "%s: %s" % (what, run.stderr))
                check(np.array_equal(np.load(path("out.npy")),
                                     scipy_smoothed_with_nodata(array, 3, edges, nodata)),
                      "%s smoothed as scipy does" % what)


def array_of(width, height, dtype, seed):
    info = np.iinfo(np.dtype(dtype))
    rng = np.random.default_rng(seed)
    return rng.integers(info.min, info.max + 1, size=(height, width)).astype(dtype)


def gridkit_smooths_as_scipy_does():
    for width, height in SIZES:
        for dtype in DTYPES:
            array = array_of(width, height, dtype, width * 7 + height)
            size = "%dx%d" % (width, height)
            array.tofile(path("in.raw"))
            np.save(path("in.npy"), array)
            for edges in EDGES:
                expected = scipy_smoothed(array, 3, edges)
                options = ["--passes", "3"] + ([] if edges == "wrap" else ["--edges", edges])
                what = "%s %s %s" % (size, dtype, edges)
                run = gridkit("smooth", *options, "--size", size, "--layout", LAYOUTS[dtype],
                              "in.raw", "out.raw")
                check(run.returncode == 0, "%s raw: %s" % (what, run.stderr))
                back = np.fromfile(path("out.raw"), dtype=dtype).reshape(height, width)
                check(np.array_equal(back, expected), "%s raw smoothed as scipy does" % what)
                run = gridkit("smooth", *options, "in.npy", "out.npy")
                check(run.returncode == 0, "%s npy: %s" % (what, run.stderr))
                back = np.load(path("out.npy"))
                check(back.dtype == np.dtype(dtype).newbyteorder("<") and
                      np.array_equal(back, expected), "%s npy smoothed as scipy does" % what)


def gridkit_smooths_floats_as_scipy_does():
    """NaN cells are nodata by default; raw f32 and .npy '<f4' and '>f4' alike."""
    for width, height in SIZES:
        array = np.random.default_rng(width * 3 + height).normal(0, 500, size=(height, width))
        array = array.astype(np.float32)
        array[np.random.default_rng(height).random(size=array.shape) < 0.2] = np.nan
        for dtype, layout in (("<f4", "f32le"), (">f4", "f32be")):
            np.save(path("floats.npy"), array.astype(dtype))
            array.astype(dtype).tofile(path("floats.raw"))
            for edges in EDGES:
                expected = scipy_smoothed_float(array, 2, edges)
                what = "%dx%d %s %s" % (width, height, dtype, edges)
                run = gridkit("smooth", "--passes", "2", "--edges", edges, "floats.npy",
                              "out.npy")
                check(run.returncode == 0, "%s npy: %s" % (what, run.stderr))
                back = np.load(path("out.npy"))
                check(back.dtype == np.dtype("<f4") and
                      np.array_equal(back, expected, equal_nan=True),
                      "%s npy smoothed as scipy does" % what)
                run = gridkit("smooth", "--passes", "2", "--edges", edges, "--size",
                              "%dx%d" % (width, height), "--layout", layout, "floats.raw",
                              "out.raw")
                check(run.returncode == 0, "%s raw: %s" % (what, run.stderr))
                back = np.fromfile(path("out.raw"), dtype=dtype).reshape(height, width)
                check(np.array_equal(back, expected, equal_nan=True),
                      "%s raw smoothed as scipy does" % what)


def bands_are_the_first_axis_of_three():
    """numpy's (bands, rows, columns) in either order and any dtype: each band smoothed as scipy
    smooths it alone, and written back as numpy.save writes the 3-D array."""
    for dtype in DTYPES + ("<f4", ">f4"):
        bands = np.stack([array_of(7, 5, "<i2", seed).astype(dtype) for seed in range(3)])
        for order in ("C", "F"):
            name = "bands-%s.npy" % order
            np.save(path(name), np.asarray(bands, order=order))
            what = "3 bands %s in %s order" % (dtype, order)
            run = gridkit("smooth", "--passes", "2", "--edges", "mirror", name, "out.npy")
            check(run.returncode == 0, "%s: %s" % (what, run.stderr))
            back = np.load(path("out.npy"))
            expected = np.stack([scipy_smoothed_float(band, 2, "mirror") if dtype[1] == "f"
                                 else scipy_smoothed(band, 2, "mirror") for band in bands])
            check(back.shape == (3, 5, 7) and np.array_equal(back, expected),
                  "%s smoothed band by band as scipy does" % what)
            run = gridkit("convert", name, "same.npy")
            np.save(path("numpy.npy"), bands.astype(np.dtype(dtype).newbyteorder("<")))
            with open(path("same.npy"), "rb") as ours, open(path("numpy.npy"), "rb") as theirs:
                check(run.returncode == 0 and ours.read() == theirs.read(),
                      "%s: gridkit writes the bytes numpy.save writes" % what)


grid = telling_array()
numpy_reads_what_gridkit_writes(grid)
gridkit_reads_what_numpy_writes(grid)
gridkit_refuses_other_arrays(grid)
gridkit_takes_the_headers_numpy_takes()
gridkit_smooths_as_scipy_does()
gridkit_smooths_around_nodata_as_scipy_does()
gridkit_smooths_floats_as_scipy_does()
bands_are_the_first_axis_of_three()
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
