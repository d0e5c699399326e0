"""gridkit smooth of a grid held whole beside the same grid streamed in bands of rows: the cost
of a pass each way against a memcpy of the grid, and each run's peak memory. Timed with
hyperfine on tmpfs, from bench/compare."""
import os
import subprocess
import sys

from gridkit_figures import TMPFS, Timed, in_rounds, ms, quoted

SIDE = 8192
PASSES = 10
STREAMED_MEMORY = "64M"
COPY_SIDE = 4097  # bench_smooth_pass's largest grid, past the caches


def copy_microseconds_a_byte(build):
    """memcpy of an int16 grid past the caches, per byte (Google Benchmark's median)."""
    lines = subprocess.run([build / "bench" / "bench_smooth_pass",
                            f"--benchmark_filter=^copy_grid/{COPY_SIDE}$",
                            "--benchmark_repetitions=9", "--benchmark_report_aggregates_only=true"],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    median = next(line for line in lines if line.startswith(f"copy_grid/{COPY_SIDE}_median"))
    time, unit = median.split()[1:3]
    micro = float(time) * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[unit]
    return micro / (COPY_SIDE * COPY_SIDE * 2)


def peak_mib(command):
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *command], check=True,
                         capture_output=True, text=True)
    return int(run.stderr.strip().splitlines()[-1]) / 1024


def print_streamed_figures(build, rounds):
    gridkit = build / "tools" / "gridkit" / "gridkit"
    folder = TMPFS / f"gridsmooth-streamed-{os.getpid()}"
    folder.mkdir()
    try:
        size = f"{SIDE}x{SIDE}"
        source, output = folder / "in.dat", folder / "out.dat"
        subprocess.run([gridkit, "make", "--size", size, "terrain", source], check=True)
        ways = [("held whole", []), (f"streamed, --memory {STREAMED_MEMORY}",
                                     ["--memory", STREAMED_MEMORY]),
                ("streamed, --memory 256M", ["--memory", "256M"])]
        rows = []
        for way, memory in ways:
            for threads in ("1", str(os.cpu_count())):
                runs = [[gridkit, "smooth", "--size", size, "-q", "--threads", threads,
                         "--passes", str(passes), *memory, source, output]
                        for passes in (0, PASSES)]
                group = [Timed(f"{way} {threads} {passes}", quoted(*run))
                         for passes, run in zip((0, PASSES), runs)]
                in_rounds(group, rounds, 3, 1, folder, os.environ)
                rows.append((way, threads, group[0].median, group[1].median,
                             peak_mib(runs[1])))
        copy = copy_microseconds_a_byte(build) * SIDE * SIDE * 2
        print(f"\ngridkit smooth of a {SIDE} x {SIDE} int16 grid (128 MiB) on tmpfs, held whole and "
              f"streamed in bands of rows: a pass is the run of {PASSES} passes "
              f"less one of 0, over {PASSES}; memcpy of the grid {copy / 1000:.1f} ms (of a "
              f"{COPY_SIDE} x {COPY_SIDE} grid, past the caches, scaled to its bytes); peak "
              f"resident memory of the run of {PASSES} passes, GNU time ({rounds} rounds of 3 "
              f"runs each, medians):\n")
        print("| grid | --threads | 0 passes ms | 10 passes ms | ms a pass | / memcpy | peak MiB |")
        print("|---|--:|--:|--:|--:|--:|--:|")
        for way, threads, none, many, peak in rows:
            per_pass = (many - none) / PASSES
            print(f"| {way} | {threads} | {ms(none)} | {ms(many)} | {ms(per_pass)} | "
                  f"{per_pass * 1e6 / copy:.2f} | {peak:.0f} |")
        sys.stdout.flush()
    finally:
        subprocess.run(["rm", "-rf", folder], check=True)
