"""The Python package's part of bench/compare: gridkit.smooth against scipy.ndimage.convolve
and against the command line's passes alone, one pass against a memcpy, and gridkit.dask.smooth
on a dask.distributed LocalCluster of 4 workers against 1, with what its halos cost against
one array in one process. Runs with Debian's python3 on the package built in build/native."""
import json
import os
import shlex
import statistics
import subprocess
import sys
import textwrap
from pathlib import Path

BENCH = Path(__file__).resolve().parent
PYTHON = "/usr/bin/python3" if Path("/usr/bin/python3").exists() else sys.executable

# Timed in a Python process of its own, with the built package on its path: prints JSON.
IN_PROCESS = textwrap.dedent(r"""
    import json, statistics, sys, timeit
    import numpy as np
    from scipy import ndimage
    import gridkit
    sys.path.insert(0, sys.argv[2])
    from grid_file import quarter_toward_zero

    rounds = int(sys.argv[1])
    random = np.random.default_rng(7)
    big = random.integers(-32768, 32768, size=(4097, 4097), dtype=np.int16)
    small = random.integers(-32768, 32768, size=(1024, 1024), dtype=np.int16)
    into = np.empty_like(small)
    cross = np.array([[0, 1, 0], [1, 0, 1], [0, 1, 0]], dtype=np.int32)

    def scipy_passes(grid, passes):
        for _ in range(passes):
            grid = quarter_toward_zero(ndimage.convolve(grid.astype(np.int32), cross, mode="wrap"))
        return grid

    def median(call, repeat, number=1):
        return statistics.median(t / number for t in timeit.repeat(call, repeat=repeat, number=number))

    assert np.array_equal(scipy_passes(big[:300, :300], 3), gridkit.smooth(big[:300, :300], 3))
    figures = {
        "gridkit_100": median(lambda: gridkit.smooth(big, passes=100), rounds),
        "scipy_100": median(lambda: scipy_passes(big, 100), 1),
        "one_pass_into": median(lambda: gridkit.smooth(small, out=into), rounds * 10, 100),
        "copy_into": median(lambda: np.copyto(into, small), rounds * 10, 100),
        "one_pass_new": median(lambda: gridkit.smooth(small), rounds * 10, 100),
        "copy_new": median(lambda: small.copy(), rounds * 10, 100),
    }
    np.save(sys.argv[3], big)
    print(json.dumps(figures))
""")

# The same grid and passes on a LocalCluster of 1 and of 4 workers, and in one process.
ON_A_CLUSTER = textwrap.dedent(r"""
    import json, logging, sys, time
    import numpy as np
    import dask.array as da
    import distributed
    import gridkit, gridkit.dask

    side, chunk, passes, rounds = 8192, 1024, 100, int(sys.argv[1])

    def make_chunk(block_info=None):
        info = block_info[None]
        return np.random.default_rng(info["chunk-location"]).integers(
            -32768, 32768, size=info["chunk-shape"], dtype=np.int16)

    grid = da.map_blocks(make_chunk, chunks=((chunk,) * (side // chunk),) * 2, dtype=np.int16,
                         meta=np.empty((0, 0), np.int16))

    def cluster_seconds(workers):
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      dashboard_address=None, silence_logs=logging.ERROR) as cluster:
            with distributed.Client(cluster) as client:
                source = grid.persist()
                distributed.wait(source)
                times = []
                for _ in range(rounds):
                    started = time.perf_counter()
                    smoothed = gridkit.dask.smooth(source, passes, "wrap").persist()
                    distributed.wait(smoothed)
                    times.append(time.perf_counter() - started)
                    del smoothed
                return sorted(times)[len(times) // 2]

    whole = grid.compute(scheduler="threads")
    one_process = []
    for _ in range(rounds):
        started = time.perf_counter()
        gridkit.smooth(whole, passes, threads=1)
        one_process.append(time.perf_counter() - started)
    print(json.dumps({"workers_1": cluster_seconds(1), "workers_4": cluster_seconds(4),
                      "one_process": sorted(one_process)[len(one_process) // 2]}))
""")


def run_python(script, *arguments, build):
    environment = dict(os.environ, PYTHONPATH=str(build / "python"))
    done = subprocess.run([PYTHON, "-c", script, *map(str, arguments)], env=environment,
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"the Python figures failed:\n{done.stderr}")
    return json.loads(done.stdout.splitlines()[-1])


def command_line_passes(build, grid, rounds):
    """`gridkit smooth --passes 100` less `--passes 0`: the command line's passes alone."""
    gridkit = build / "tools" / "gridkit" / "gridkit"
    output = grid.with_name("out.npy")
    export = grid.with_name("hyperfine.json")
    medians = []
    for passes in (100, 0):
        command = " ".join(shlex.quote(str(part)) for part in
                           [gridkit, "smooth", grid, output, "--passes", passes])
        subprocess.run(["hyperfine", "-N", "--style", "none", "--runs", str(rounds), "--warmup",
                        "1", "--export-json", str(export), command], check=True,
                       stdout=subprocess.DEVNULL)
        medians.append(statistics.median(json.loads(export.read_text())["results"][0]["times"]))
    return medians[0] - medians[1]


def build_package(build):
    done = subprocess.run(["cmake", "--build", str(build), "--target", "gridkit_python"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return done.returncode == 0


def print_python_figures(build, data, rounds):
    if not build_package(build):
        print("\nThe Python figures are skipped: the build has no Python package (it needs "
              "pybind11-dev, python3-dev and python3-numpy).")
        return
    grid = data / "python-4097.npy"
    local = run_python(IN_PROCESS, max(3, rounds // 6), BENCH / "contenders", grid, build=build)
    passes_alone = command_line_passes(build, grid, max(3, rounds // 6))
    print("\ngridkit in Python (medians of timeit in one process; the command line's passes "
          "are its run of 100 passes less its run of 0, hyperfine):\n")
    print("| what | gridkit.smooth | against | ratio |")
    print("|---|--:|--:|--:|")
    print(f"| 100 passes, 4097 x 4097 int16, against 100 rounds of scipy.ndimage.convolve "
          f"| {local['gridkit_100'] * 1e3:.0f} ms | {local['scipy_100'] * 1e3:.0f} ms "
          f"| {local['scipy_100'] / local['gridkit_100']:.1f}x faster |")
    print(f"| the same against `gridkit smooth --passes 100`'s passes alone "
          f"| {local['gridkit_100'] * 1e3:.0f} ms | {passes_alone * 1e3:.0f} ms "
          f"| {local['gridkit_100'] / passes_alone:.2f} |")
    for kind, copy, label in [("into", "copy_into", "np.copyto"), ("new", "copy_new", "a.copy()")]:
        one, against = local[f"one_pass_{kind}"] * 1e6, local[copy] * 1e6
        print(f"| one pass, 1024 x 1024, {'out=' if kind == 'into' else 'a new array'} against "
              f"{label} | {one:.0f} us | {against:.0f} us | {one / against:.2f} "
              f"(1.5x + 20 us: {1.5 * against + 20:.0f} us) |")
    sys.stdout.flush()
    cluster = run_python(ON_A_CLUSTER, 3, build=build)
    print("\ngridkit.dask.smooth of 8192 x 8192 int16 in 1024-cell chunks, 100 passes, wrap, on "
          "a LocalCluster of worker processes of one thread each (medians of 3, the result "
          "persisted on the workers), and gridkit.smooth of the whole on one thread:\n")
    print("| 1 worker | 4 workers | 4 against 1 | one array, one process | 1 worker against it "
          "(the halos) |")
    print("|--:|--:|--:|--:|--:|")
    print(f"| {cluster['workers_1']:.2f} s | {cluster['workers_4']:.2f} s "
          f"| {cluster['workers_1'] / cluster['workers_4']:.2f}x | {cluster['one_process']:.2f} s "
          f"| {cluster['workers_1'] / cluster['one_process']:.2f} |")
    sys.stdout.flush()
