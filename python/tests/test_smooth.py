"""gridkit.smooth on numpy arrays: the bytes of `gridkit smooth`, scipy's formulation for every
type, edge mode and nodata, any strides, in place and into other arrays, and refusals with the
command line's messages that leave every array as it was."""
import threading
import tracemalloc

import numpy as np
import pytest

import gridkit
from conftest import (ALL_DTYPES, DTYPES, EDGES, nodata_values, reference_smoothed, run_gridkit,
                      same_samples, telling_grid, with_nodata)

SHAPES = [(1, 1), (1, 9), (9, 1), (2, 2), (3, 70), (67, 129)]


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("edges", EDGES)
@pytest.mark.parametrize("nodata", [None, "present"])
def test_equals_the_command_line_on_real_files(gridkit_exe, tmp_path, dtype, edges, nodata):
    for shape in [(1, 1), (5, 3), (257, 131)]:
        grid = telling_grid(shape, dtype)
        options = []
        value = None
        if nodata:
            value = int(np.iinfo(dtype).min) + 5
            grid = with_nodata(grid, value)
            options = ["--nodata", value]
        np.save(tmp_path / "in.npy", grid)
        for passes in (1, 3):
            done = run_gridkit(gridkit_exe, "smooth", "in.npy", "out.npy", "--passes", passes,
                               "--edges", edges, *options, cwd=tmp_path)
            assert done.returncode == 0, done.stderr
            expected = np.load(tmp_path / "out.npy")
            ours = gridkit.smooth(grid, passes=passes, edges=edges, nodata=value)
            assert ours.dtype == expected.dtype and ours.tobytes() == expected.tobytes(), shape


@pytest.mark.parametrize("dtype", ALL_DTYPES)
@pytest.mark.parametrize("edges", EDGES)
def test_equals_scipy_for_every_type_edge_and_nodata(dtype, edges):
    for shape in SHAPES:
        grid = telling_grid(shape, dtype)
        assert same_samples(gridkit.smooth(grid, 4, edges), reference_smoothed(grid, 4, edges))
        for nodata in nodata_values(dtype):
            marked = with_nodata(grid, nodata, share=0.4)
            assert same_samples(gridkit.smooth(marked, 4, edges, nodata),
                                reference_smoothed(marked, 4, edges, nodata)), (shape, nodata)


def test_the_same_on_any_number_of_threads():
    grid = telling_grid((300, 257), np.int16)
    one = gridkit.smooth(grid, passes=40, threads=1)
    for threads in (2, 7, 1024):
        assert np.array_equal(gridkit.smooth(grid, passes=40, threads=threads), one)


def test_zero_passes_copy_and_empty_grids_have_no_cells():
    grid = telling_grid((4, 5), np.uint16)
    copied = gridkit.smooth(grid, passes=0)
    assert np.array_equal(copied, grid) and not np.shares_memory(copied, grid)
    for shape in [(0, 5), (5, 0)]:
        assert gridkit.smooth(np.zeros(shape, np.int16)).shape == shape


@pytest.mark.parametrize("view", [
    lambda a: a[::2, ::3],
    lambda a: a.T,
    lambda a: np.asfortranarray(a),
    lambda a: a.astype(a.dtype.newbyteorder(">")),
    lambda a: a[5:, :-7],
    lambda a: np.frombuffer(b"\0" + a.tobytes(), a.dtype, offset=1).reshape(a.shape),
], ids=["strided", "transposed", "fortran", "big-endian", "sliced", "unaligned"])
def test_any_strides_give_what_their_contiguous_copy_gives(view):
    grid = view(telling_grid((64, 90), np.int16))
    expected = gridkit.smooth(np.ascontiguousarray(grid, dtype=np.int16), passes=5, edges="mirror")
    assert np.array_equal(gridkit.smooth(grid, passes=5, edges="mirror"), expected)


def test_a_contiguous_array_is_not_copied_and_any_other_once():
    grid = telling_grid((1024, 1024), np.int16)

    def peak_while_smoothing(array):
        tracemalloc.start()
        gridkit.smooth(array, passes=2)
        peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
        return peak

    # numpy's allocations are traced: the result, and a copy where one is made.
    assert peak_while_smoothing(grid) < 1.5 * grid.nbytes
    assert 1.5 * grid.nbytes < peak_while_smoothing(grid.T) < 2.5 * grid.nbytes


def test_in_place_and_into_any_output():
    grid = telling_grid((50, 61), np.int16)
    expected = gridkit.smooth(grid, passes=7, edges="nearest")
    in_place = grid.copy()
    assert gridkit.smooth(in_place, passes=7, edges="nearest", out=in_place) is in_place
    assert np.array_equal(in_place, expected)
    for out in [np.empty_like(grid), np.empty((61, 50), np.int16).T,
                np.empty((100, 122), np.int16)[::2, ::2]]:
        gridkit.smooth(grid, passes=7, edges="nearest", out=out)
        assert np.array_equal(out, expected)
    # An output that overlaps the input a column further on.
    both = np.zeros((50, 62), np.int16)
    both[:, :61] = grid
    gridkit.smooth(both[:, :61], passes=7, edges="nearest", out=both[:, 1:])
    assert np.array_equal(both[:, 1:], expected)
    # A transposed view of the input itself.
    square = telling_grid((40, 40), np.int16)
    expected = gridkit.smooth(square.T.copy(), passes=3)
    gridkit.smooth(square.T, passes=3, out=square.T)
    assert np.array_equal(square.T, expected)


def test_refusals_name_what_is_wrong_and_write_nothing():
    grid = telling_grid((8, 9), np.int16)
    cases = [
        (dict(array=np.zeros((2, 3, 4), np.int16)), ValueError, "2-D array"),
        (dict(array=np.zeros(5, np.int16)), ValueError, "2-D array"),
        (dict(array=np.zeros((4, 4))), TypeError, "int16, uint16, uint8 or float32, not float64"),
        (dict(array=np.zeros((4, 4), np.int32)), TypeError, "not int32"),
        (dict(array=[[1, 2], [3, 4]]), TypeError, "not int64"),
        (dict(edges="sideways"), ValueError, "edges: 'sideways' is not one of wrap, nearest, mirror"),
        (dict(edges=1), TypeError, "edges: a word is needed"),
        (dict(nodata=1.5), TypeError, "nodata: a whole number is needed, not float"),
        (dict(nodata="0"), TypeError, "nodata: a whole number is needed, not str"),
        (dict(nodata=True), TypeError, "not bool"),
        (dict(nodata=70000), ValueError, "cannot take nodata 70000: its samples run from -32768 to 32767"),
        (dict(array=np.zeros((3, 3), np.float32), nodata="nan", out=None), TypeError,
         "nodata: a number is needed, not str"),
        (dict(passes=-1), ValueError, "passes: '-1' is not a decimal number from 0"),
        (dict(passes=2.0), TypeError, "passes: a whole number is needed"),
        (dict(threads=0), ValueError, "threads: '0' is not a decimal number from 1 to 1024"),
        (dict(out=np.zeros((8, 9), np.uint16)), TypeError, "out: an array of int16 is needed, not uint16"),
        (dict(out=np.zeros((9, 8), np.int16)), ValueError, "out: an array of the grid's shape"),
        (dict(out=[[0]]), TypeError, "out: a numpy array is needed, not list"),
    ]
    for change, error, message in cases:
        arguments = dict(array=grid.copy(), passes=2, edges="wrap", nodata=None, threads=None,
                         out=np.full((8, 9), 3, np.int16))
        arguments.update(change)
        before = [np.array(a, copy=True) for a in (arguments["array"], arguments["out"])]
        with pytest.raises(error) as raised:
            gridkit.smooth(**arguments)
        assert message in str(raised.value), (change, str(raised.value))
        for after, was in zip((arguments["array"], arguments["out"]), before):
            assert np.array_equal(np.asarray(after), was), change
    read_only = grid.copy()
    read_only.flags.writeable = False
    with pytest.raises(ValueError, match="out: the array is read-only"):
        gridkit.smooth(grid, out=read_only)


@pytest.mark.parametrize("option, value, argument", [
    ("--edges", "sideways", dict(edges="sideways")),
    ("--nodata", "70000", dict(nodata=70000)),
    ("--threads", "0", dict(threads=0)),
])
def test_messages_are_the_command_lines(gridkit_exe, tmp_path, option, value, argument):
    np.save(tmp_path / "in.npy", np.zeros((2, 2), np.int16))
    done = run_gridkit(gridkit_exe, "smooth", "in.npy", "out.npy", option, value, cwd=tmp_path)
    assert done.returncode == 2
    with pytest.raises(ValueError) as raised:
        gridkit.smooth(np.zeros((2, 2), np.int16), **argument)
    assert str(raised.value) in done.stderr.replace(option, option[2:])


def test_other_threads_run_while_it_smooths():
    grid = telling_grid((2048, 2048), np.int16)
    expected = gridkit.smooth(grid, passes=300)
    out = np.zeros_like(grid)
    worker = threading.Thread(target=gridkit.smooth, args=(grid, 300),
                              kwargs=dict(threads=1, out=out))
    worker.start()
    # The passes go to and fro between `out` and a buffer of their own: a state of `out` that
    # is neither the zeros before nor the result after is seen only while the call runs.
    seen_midway = False
    while worker.is_alive() and not seen_midway:
        seen_midway = out.any() and not np.array_equal(out, expected)
    worker.join()
    assert seen_midway and np.array_equal(out, expected)
