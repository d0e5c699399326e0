"""gridkit's part of bench/compare: one `gridkit smooth` beside one gridsmooth run, many passes
per thread count against a memcpy of the grid, the default threads against one on a machine
kept busy, and batches of grids through `gridkit smooth --out-dir` against the README's xargs
recipe of gridsmooth, each on the data's own folder and on tmpfs, all timed by hyperfine in
rounds whose order rotates."""
import json
import os
import shlex
import statistics
import subprocess
import sys
import time
from pathlib import Path

GRID_BYTES = 2 * 1024 * 1024
TMPFS = Path("/dev/shm")
THREAD_COUNTS = (1, 2, 4, 8, 15)
MANY_PASSES = 1000
LOADED_PASSES = 300
BATCH_GRIDS = 300

# The README's recipe, run from the folder of the grids into DST.
XARGS_RECIPE = r"""cd "$1" && find . -type f -name '*.dat' -print0 |
  xargs -0 -n 1 -P "$(nproc)" sh -c '
    mkdir -p "$0/${1%/*}" && "$GRIDSMOOTH" "$1" "$0/$1" ||
    { echo "gridsmooth failed on $1 (exit $?)" >&2; exit 1; }' "$2"
"""
GRIDKIT_BATCH = r"""cd "$1" && exec "$GRIDKIT" smooth --out-dir "$2" *.dat
"""


class Timed:
    def __init__(self, name, command, prepare=None):
        self.name = name
        self.command = command
        self.prepare = prepare
        self.times = []

    @property
    def median(self):
        return statistics.median(self.times)


def quoted(*parts):
    return " ".join(shlex.quote(str(part)) for part in parts)


def hyperfine_one(timed, runs, warmup, json_path, environment):
    command = ["hyperfine", "-N", "--style", "none", "--runs", str(runs), "--warmup",
               str(warmup), "--export-json", str(json_path)]
    if timed.prepare:
        command += ["--prepare", timed.prepare]
    run = subprocess.run(command + [timed.command], env=environment, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f"hyperfine failed on {timed.command}:\n{run.stderr}")
    timed.times += json.loads(json_path.read_text())["results"][0]["times"]


def in_rounds(group, rounds, runs, warmup, folder, environment):
    """Each round times every command once with hyperfine, in an order that rotates; commands
    that prepare their own state run one by one, so that the others' runs stay beside them."""
    json_path = folder / "gridkit-hyperfine.json"
    for round_number in range(rounds):
        turn = round_number % len(group)
        for timed in group[turn:] + group[:turn]:
            hyperfine_one(timed, runs, warmup, json_path, environment)
    return group


def ms(seconds):
    return f"{seconds * 1000:.2f}"


def one_run_table(build, folders, rounds):
    gridsmooth = build / "grid" / "gridsmooth"
    gridkit = build / "tools" / "gridkit" / "gridkit"
    print("\nOne run on a raw grid: gridkit smooth (all cores, which one pass runs on one) "
          "beside gridsmooth, into an output that exists, into a fresh name, and started by "
          "env with and without fsync (made a no-op by eatmydata's preloaded library), and "
          "gridkit --version "
          f"({rounds} rounds of 20 runs each, medians):\n")
    print("| data on | gridsmooth ms | gridkit ms | / gridsmooth | to a fresh name ms | "
          "by env ms | by env without fsync ms | gridkit --version ms |")
    print("|---|--:|--:|--:|--:|--:|--:|--:|")
    for label, folder in folders:
        source = folder / "in.dat"
        fresh = folder / "kit-fresh.dat"
        group = [
            Timed("gridsmooth", quoted(gridsmooth, source, folder / "tool.dat")),
            Timed("gridkit", quoted(gridkit, "smooth", source, folder / "kit.dat")),
            Timed("fresh", quoted(gridkit, "smooth", source, fresh),
                  prepare=quoted("rm", "-f", fresh)),
            # eatmydata's own launcher is a shell script: both go through env instead.
            Timed("env", quoted("env", gridkit, "smooth", source, folder / "kit.dat")),
            Timed("eatmydata", quoted("env", "LD_PRELOAD=libeatmydata.so", gridkit, "smooth",
                                      source, folder / "kit.dat")),
            # Start and exit alone, which loads no format's library.
            Timed("version", quoted(gridkit, "--version")),
        ]
        in_rounds(group, rounds, 20, 3, folder, os.environ)
        tool, kit, to_fresh, through_env, no_fsync, version = (timed.median for timed in group)
        print(f"| {label} | {ms(tool)} | {ms(kit)} | {kit / tool:.2f} | {ms(to_fresh)} | "
              f"{ms(through_env)} | {ms(no_fsync)} | {ms(version)} |")
    sys.stdout.flush()


def benchmark_medians(build, pattern):
    """The median time of each Google Benchmark whose name matches `pattern`, in microseconds."""
    lines = subprocess.run([build / "bench" / "bench_smooth_pass", f"--benchmark_filter={pattern}",
                            "--benchmark_repetitions=15",
                            "--benchmark_report_aggregates_only=true"],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    medians = {}
    for line in lines:
        name, *fields = line.split()
        if name.endswith("_median"):
            medians[name[:-len("_median")]] = (
                float(fields[0]) * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[fields[1]])
    return medians


def memcpy_microseconds(build):
    return benchmark_medians(build, "^copy_grid/1024$")["copy_grid/1024"]


def threads_table(build, folder, rounds):
    gridkit = build / "tools" / "gridkit" / "gridkit"
    source, output = folder / "in.dat", folder / "many.dat"
    counts = [count for count in THREAD_COUNTS if count <= os.cpu_count()]
    baseline = Timed("0 passes", quoted(gridkit, "smooth", source, output, "--passes", "0"))
    group = [baseline] + [
        Timed(f"at most {count}", quoted(gridkit, "smooth", source, output, "--passes",
                                        MANY_PASSES, "--threads", count))
        for count in counts]
    group.append(Timed("default", quoted(gridkit, "smooth", source, output, "--passes",
                                         MANY_PASSES)))
    load_before = os.getloadavg()[0]
    in_rounds(group, rounds, 5, 1, folder, os.environ)
    copy = memcpy_microseconds(build)
    # The same passes in a process that has run them before: its grids are touched already.
    warm = benchmark_medians(build, f"^passes/1024/[0-9]+/{MANY_PASSES}$")
    print(f"\ngridkit smooth --passes {MANY_PASSES} of a 1024 x 1024 grid on tmpfs, per "
          f"--threads (at most that many; the default at most every core) ({rounds} rounds of 5 "
          f"runs each, medians, load {load_before:.1f} before and {os.getloadavg()[0]:.1f} "
          f"after; a pass is the run less one of 0 passes, over {MANY_PASSES}; memcpy of the "
          f"grid {copy:.1f} us, Google Benchmark; in one process: the same passes in "
          "bench_smooth_pass, exactly that many threads, medians of 15):\n")
    print("| --threads | run ms | us a pass | / memcpy | in one process us a pass | / memcpy |")
    print("|--:|--:|--:|--:|--:|--:|")
    for timed, count in zip(group[1:], [*counts, "default"]):
        per_pass = (timed.median - baseline.median) / MANY_PASSES * 1e6
        in_one = warm.get(f"passes/1024/{count}/{MANY_PASSES}")
        beside = (f"{in_one / MANY_PASSES:.1f} | {in_one / MANY_PASSES / copy:.2f}"
                  if in_one else "| ")
        print(f"| {count} | {ms(timed.median)} | {per_pass:.1f} | {per_pass / copy:.2f} | "
              f"{beside} |")
    sys.stdout.flush()


def busy_processes(count):
    """`count` processes that spin until stopped, each ending by itself within two minutes."""
    return [subprocess.Popen(["timeout", "120", "sh", "-c", "while :; do :; done"])
            for _ in range(count)]


def loaded_threads_table(build, folder, rounds):
    """The default threads against one, with half the cores and then every core kept busy by
    processes of our own (beside whatever else the machine runs)."""
    gridkit = build / "tools" / "gridkit" / "gridkit"
    source, output = folder / "in.dat", folder / "loaded.dat"
    cores = os.cpu_count()
    print(f"\ngridkit smooth --passes {LOADED_PASSES} of a 1024 x 1024 grid on tmpfs with "
          f"processes that spin beside it, the default threads against --threads 1 ({rounds} "
          "rounds of 5 runs each, medians; the load is the one-minute average before they "
          "start, what the machine's other work makes of it):\n")
    print("| busy processes | load before | --threads 1 ms | default ms | default / one thread |")
    print("|--:|--:|--:|--:|--:|")
    for busy in (cores // 2, cores):
        load = os.getloadavg()[0]
        spinners = busy_processes(busy)
        try:
            time.sleep(1)
            group = [Timed("one", quoted(gridkit, "smooth", source, output, "--passes",
                                         LOADED_PASSES, "--threads", "1")),
                     Timed("default", quoted(gridkit, "smooth", source, output, "--passes",
                                             LOADED_PASSES))]
            in_rounds(group, rounds, 5, 1, folder, os.environ)
        finally:
            for spinner in spinners:
                spinner.terminate()
                spinner.wait()
        one, default = (timed.median for timed in group)
        print(f"| {busy} | {load:.1f} | {ms(one)} | {ms(default)} | {default / one:.2f} |")
        sys.stdout.flush()


def make_grids(folder):
    grids = folder / "grids"
    grids.mkdir(exist_ok=True)
    for number in range(BATCH_GRIDS):
        (grids / f"grid{number:03}.dat").write_bytes(os.urandom(GRID_BYTES))
    (folder / "xargs.sh").write_text(XARGS_RECIPE)
    (folder / "gridkit.sh").write_text(GRIDKIT_BATCH)
    return grids


def batch_table(build, folders, rounds):
    environment = dict(os.environ, GRIDSMOOTH=str(build / "grid" / "gridsmooth"),
                       GRIDKIT=str(build / "tools" / "gridkit" / "gridkit"))
    print(f"\nA batch of {BATCH_GRIDS} grids: gridkit smooth --out-dir against the README's "
          "xargs -P $(nproc) recipe of gridsmooth, into outputs that exist and into a fresh "
          f"folder ({rounds} rounds of 3 runs each, medians):\n")
    print("| data on | outputs | xargs recipe s | gridkit --out-dir s | gridkit / xargs | "
          "gridkit grids a second |")
    print("|---|---|--:|--:|--:|--:|")
    for label, folder in folders:
        grids = make_grids(folder)
        for outputs in ("exist", "fresh folder"):
            group = []
            for name, script in (("xargs", "xargs.sh"), ("gridkit", "gridkit.sh")):
                target = folder / f"out-{name}"
                target.mkdir(exist_ok=True)
                prepare = (quoted("sh", "-c", 'rm -rf "$0" && mkdir "$0"', target)
                           if outputs == "fresh folder" else None)
                group.append(Timed(name, quoted("sh", folder / script, grids, target), prepare))
            in_rounds(group, rounds, 3, 1, folder, environment)
            xargs, kit = (timed.median for timed in group)
            print(f"| {label} | {outputs} | {xargs:.3f} | {kit:.3f} | {kit / xargs:.2f} | "
                  f"{BATCH_GRIDS / kit:.0f} |")
            sys.stdout.flush()


def print_gridkit_figures(build, data, rounds, file_system):
    """`data` holds in.dat; a folder on tmpfs beside it gets a copy."""
    tmpfs = TMPFS / f"gridsmooth-bench-{os.getpid()}"
    tmpfs.mkdir()
    try:
        (tmpfs / "in.dat").write_bytes((data / "in.dat").read_bytes())
        folders = [(file_system, data), ("tmpfs", tmpfs)]
        one_run_table(build, folders, rounds)
        # Runs of many passes and batches take a second or so each: fewer rounds of them.
        threads_table(build, tmpfs, max(1, rounds // 6))
        loaded_threads_table(build, tmpfs, max(1, rounds // 6))
        batch_table(build, folders, max(1, rounds // 6))
    finally:
        subprocess.run(["rm", "-rf", tmpfs], check=True)
