"""gridkit's passes over dask arrays, exact for any chunking and on any dask scheduler (threads,
processes, a dask.distributed cluster of many hosts).

    import dask.array as da, gridkit.dask
    heights = da.from_zarr("dem.zarr")                 # a 2-D dask array of any sample type
    smoothed = gridkit.dask.smooth(heights, passes=100, edges="nearest", nodata=-32768)

The passes run in rounds of k, each one overlap step: every chunk takes a halo k cells deep from
its neighbours, smooths chunk and halo k times, and keeps its own cells, which k passes cannot
carry a wrong value into from beyond the halo. At the grid's own borders the halo is what the
edge mode makes of the grid: its far side for wrap, the grid mirrored about its border cell
(d c b | a b c d) for mirror, and about its border (a | a b c d) for nearest, so each chunk's
cells are those of the whole grid smoothed in one piece, bit for bit. k is at most half the
smallest chunk; chunks smaller than twice the passes' depth (a last row or column of 1) are
merged into their neighbours for the passes, and the result has the chunks of the input.
"""
import dask.array as da
import numpy as np

import gridkit

# Where a halo beyond the grid's border comes from: numpy's pad modes of the same extension.
_PADS_BEYOND_BORDERS = {"mirror": "reflect", "nearest": "symmetric"}


def smooth(array, passes=1, edges="wrap", nodata=None):
    """`passes` passes over a 2-D int16, uint16, uint8 or float32 dask array: a dask array of the same chunks,
    equal to gridkit.smooth of the whole array computed in one piece. Wrong arguments raise
    TypeError or ValueError as gridkit.smooth does, before any task is built."""
    array = da.asarray(array)
    # gridkit.smooth itself checks the arguments, on one cell of the array's kind.
    gridkit.smooth(np.zeros((1,) * array.ndim, array.dtype), passes, edges, nodata, threads=1)
    edges = edges.lower()
    if passes == 0:
        return array
    # The chunks come back in the machine's byte order, which the passes smooth in.
    array = array.astype(array.dtype.newbyteorder("="))
    depth = _round_depth(array.chunks, passes)
    working = array.rechunk(tuple(_merged(sizes, 2 * depth) for sizes in array.chunks))
    depth = min(depth, max(1, min(min(sizes) for sizes in working.chunks) // 2))
    done = 0
    while done < passes:
        now = min(depth, passes - done)
        working = _smoothing_round(working, now, edges, nodata)
        done += now
    return working.rechunk(array.chunks)


def _round_depth(chunks, passes):
    """The passes of a round: at most half of each side's usual (largest) chunk."""
    return min(passes, max(1, min(max(sizes) for sizes in chunks) // 2))


def _merged(sizes, least):
    """Chunk sizes with each one below `least` joined to its neighbour."""
    joined = []
    for size in sizes:
        if joined and (size < least or joined[-1] < least):
            joined[-1] += size
        else:
            joined.append(size)
    return tuple(joined)


def _smoothing_round(array, depth, edges, nodata):
    boundary = "periodic" if edges == "wrap" else "none"
    haloed = da.overlap.overlap(array, depth={0: depth, 1: depth},
                                boundary={0: boundary, 1: boundary})
    return haloed.map_blocks(_smoothed_block, depth, edges, nodata, dtype=array.dtype,
                             chunks=array.chunks, meta=np.empty((0, 0), array.dtype))


def _smoothed_block(block, depth, edges, nodata, block_info=None):
    """One chunk with its halo smoothed `depth` times, the halo cut away."""
    if edges in _PADS_BEYOND_BORDERS:
        place = block_info[0]["chunk-location"]
        count = block_info[0]["num-chunks"]
        beyond = [(depth if at == 0 else 0, depth if at == last - 1 else 0)
                  for at, last in zip(place, count)]
        block = np.pad(block, beyond, mode=_PADS_BEYOND_BORDERS[edges])
    smoothed = gridkit.smooth(block, depth, "wrap", nodata, threads=1)
    return smoothed[depth:-depth, depth:-depth]
