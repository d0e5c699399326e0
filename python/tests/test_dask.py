"""gridkit.dask.smooth: for any chunking, every edge mode, type and nodata, the very samples
gridkit.smooth gives for the whole array in one piece (and scipy's formulation gives), through
rounds of halos as deep as their passes; the same refusals before any task is built."""
import numpy as np
import pytest

import gridkit
from conftest import (ALL_DTYPES, DTYPES, EDGES, nodata_values, reference_smoothed,
                      same_samples, telling_grid, with_nodata)

da = pytest.importorskip("dask.array")
dask = pytest.importorskip("dask")
import gridkit.dask  # noqa: E402  (after dask is known to be there)

CHUNKINGS = [
    (37, 53),                    # one chunk
    (5, 7),
    (1, 1),                      # every cell its own chunk
    ((3, 10, 24), (20, 33)),     # uneven
    ((36, 1), (1, 52)),          # a last and a first chunk of one cell
    (10, 53),                    # rows only
    (37, 4),                     # columns only
]
PASSES = [1, 2, 9, 40]           # one round, and many of several depths


@pytest.fixture(autouse=True)
def one_thread_scheduler():
    with dask.config.set(scheduler="synchronous"):
        yield


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("edges", EDGES)
@pytest.mark.parametrize("with_cells_of_nodata", [False, True])
def test_exact_for_any_chunking(dtype, edges, with_cells_of_nodata):
    grid = telling_grid((37, 53), dtype)
    nodata = None
    if with_cells_of_nodata:
        nodata = int(np.iinfo(dtype).min)
        grid = with_nodata(grid, nodata, share=0.25)
    for chunks in CHUNKINGS:
        array = da.from_array(grid, chunks=chunks)
        for passes in PASSES:
            smoothed = gridkit.dask.smooth(array, passes, edges, nodata)
            assert smoothed.chunks == array.chunks and smoothed.dtype == grid.dtype
            expected = gridkit.smooth(grid, passes, edges, nodata)
            assert np.array_equal(smoothed.compute(), expected), (chunks, passes)


@pytest.mark.parametrize("dtype", ALL_DTYPES)
@pytest.mark.parametrize("edges", EDGES)
def test_equals_scipy_for_every_type_and_edge(dtype, edges):
    grid = telling_grid((30, 41), dtype, seed=3)
    array = da.from_array(grid, chunks=(8, 11))
    assert same_samples(gridkit.dask.smooth(array, 6, edges).compute(),
                        reference_smoothed(grid, 6, edges))
    for nodata in nodata_values(dtype):
        marked = with_nodata(grid, nodata, share=0.4)
        smoothed = gridkit.dask.smooth(da.from_array(marked, chunks=(8, 11)), 6, edges, nodata)
        assert same_samples(smoothed.compute(), reference_smoothed(marked, 6, edges, nodata))


@pytest.mark.parametrize("shape", [(1, 1), (1, 40), (40, 1), (2, 3)])
def test_grids_of_one_or_two_cells_a_side(shape):
    grid = telling_grid(shape, np.int16)
    for edges in EDGES:
        smoothed = gridkit.dask.smooth(da.from_array(grid, chunks=(1, 7)), 5, edges)
        assert np.array_equal(smoothed.compute(), gridkit.smooth(grid, 5, edges)), edges


def test_samples_of_the_other_byte_order_come_back_in_the_machines():
    grid = telling_grid((30, 20), np.uint16)
    chunked = da.from_array(grid.astype(">u2"), chunks=(7, 6))
    smoothed = gridkit.dask.smooth(chunked, 5, "nearest")
    assert smoothed.dtype == np.uint16 and smoothed.compute().dtype == np.uint16
    assert np.array_equal(smoothed.compute(), gridkit.smooth(grid, 5, "nearest"))


def test_zero_passes_and_the_refusals_of_gridkit_smooth():
    array = da.from_array(telling_grid((6, 6), np.uint16), chunks=3)
    assert gridkit.dask.smooth(array, 0) is array
    cases = [
        (dict(array=da.zeros((2, 3, 4), np.int16)), ValueError, "2-D array"),
        (dict(array=da.zeros((4, 4))), TypeError, "int16, uint16, uint8 or float32, not float64"),
        (dict(edges="reflect"), ValueError, "edges: 'reflect' is not one of wrap, nearest, mirror"),
        (dict(nodata=1.5), TypeError, "nodata: a whole number is needed"),
        (dict(passes=-3), ValueError, "passes: '-3' is not a decimal number"),
    ]
    for change, error, message in cases:
        arguments = dict(array=array, passes=2, edges="wrap", nodata=None)
        arguments.update(change)
        with pytest.raises(error) as raised:
            gridkit.dask.smooth(**arguments)
        assert message in str(raised.value)


def test_edge_words_in_any_case_and_a_data_array_of_chunks():
    xr = pytest.importorskip("xarray")
    grid = telling_grid((20, 24), np.int16)
    chunked = xr.DataArray(da.from_array(grid, chunks=(7, 5)), dims=("y", "x"),
                           coords={"x": np.arange(24)}, attrs={"_FillValue": -32768})
    smoothed = gridkit.smooth(chunked, passes=8, edges="Mirror")
    assert isinstance(smoothed.data, da.Array) and smoothed.attrs == chunked.attrs
    assert smoothed.coords["x"].equals(chunked.coords["x"])
    assert np.array_equal(smoothed.values, gridkit.smooth(grid, 8, "mirror", nodata=-32768))
    with pytest.raises(ValueError, match="out: a DataArray of dask chunks"):
        gridkit.smooth(chunked, out=grid.copy())
