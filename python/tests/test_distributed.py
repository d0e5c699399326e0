"""gridkit.dask.smooth on a dask.distributed cluster of three worker processes: every edge mode,
with and without nodata, bit for bit gridkit.smooth of the whole grid in one process. The
grids are made on the workers, chunk by chunk, and sized to finish on a machine of two cores."""
import logging
import sys

import numpy as np
import pytest

import gridkit

distributed = pytest.importorskip("distributed")
da = pytest.importorskip("dask.array")
cloudpickle = pytest.importorskip("cloudpickle")
import gridkit.dask  # noqa: E402  (after dask is known to be there)

# The chunk makers below travel to the workers by value: this file is not on their path.
cloudpickle.register_pickle_by_value(sys.modules[__name__])


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster:
        with distributed.Client(cluster) as client:
            yield client


def random_grid(side, chunk, nodata=None):
    """A side x side int16 grid of random chunks, each seeded by its place; about a tenth of the
    cells `nodata`, where given."""
    def make_chunk(block_info=None):
        place = block_info[None]["chunk-location"]
        shape = block_info[None]["chunk-shape"]
        random = np.random.default_rng(place)
        samples = random.integers(-32768, 32768, size=shape, dtype=np.int16)
        if nodata is not None:
            samples[random.random(shape) < 0.1] = nodata
        return samples

    sizes = tuple([chunk] * (side // chunk) + ([side % chunk] if side % chunk else []))
    return da.map_blocks(make_chunk, chunks=(sizes, sizes), dtype=np.int16,
                         meta=np.empty((0, 0), np.int16))


@pytest.mark.parametrize("edges", ["wrap", "nearest", "mirror"])
@pytest.mark.parametrize("side, chunk, nodata", [(8193, 1024, None), (4097, 512, -32768)])
def test_a_cluster_gives_the_single_array_result(client, edges, side, chunk, nodata):
    grid = random_grid(side, chunk, nodata)
    whole = grid.compute()
    assert len(client.scheduler_info()["workers"]) == 3
    smoothed = client.compute(gridkit.dask.smooth(grid, 100, edges, nodata)).result()
    assert np.array_equal(smoothed, gridkit.smooth(whole, 100, edges, nodata))
