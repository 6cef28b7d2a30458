#!/usr/bin/env python3
"""Sets the page-file jobs against GNU grep and ripgrep, whole process against
whole process.

Writes the benchmark's 64 MiB GBK corpus to a file (and a 256 MiB file of four
copies, for memory), then runs, alternately, our job as a process of its own
(harvest_job_file: read the file, scan, write the lines to a file), `grep -oE`
(LC_ALL=C) and, when installed (Debian's ripgrep), `rg -o -a`, each writing its
matches to a file, for e-mail addresses and for digit runs. Each run is timed by the wall clock from start to exit and by
its processor time (user + system, which other load on the machine moves less);
the minimum and the median of the runs are printed, with each side's peak memory.
The scanners alone (data in memory, harvest_scan_bench) are measured too, each
in a process of its own so that neither warms the other's allocator.

    bench/harvest/compare_grep.py [--bin DIR] [--runs N]

DIR defaults to build/release/bin under the source tree.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]

# (job, scanner benchmark, grep pattern, target: grep's time / ours)
JOBS = [
    ("mail", "BM_FindMailAddresses", r"[A-Za-z0-9_.]+@[A-Za-z0-9_.]+", 2.0),
    ("digits", "BM_FindDigitRuns", r"[0-9][0-9-]{6,12}", 2.0),
]


def run(command: list, out: Path, env=None) -> tuple:
    """Wall seconds and processor seconds of one process writing to `out`."""
    with open(out, "wb") as sink:
        start = time.perf_counter()
        proc = subprocess.Popen(command, stdout=sink, env=env)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise RuntimeError(f"{command[0]} failed with {code}")
    return seconds, usage.ru_utime + usage.ru_stime


def peak_mib(command: list, out: Path, env=None) -> float:
    """Peak resident memory of one process, by GNU time: the process's own, not
    this script's, which a child started from here would count as its own."""
    with open(out, "wb") as sink:
        result = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdout=sink,
                                stderr=subprocess.PIPE, env=env, check=True, text=True)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


def lines_in(path: Path) -> int:
    with open(path, "rb") as f:
        return sum(1 for _ in f)


def scanner_alone(bench: Path, name: str) -> float:
    out = subprocess.run(
        [str(bench), "--benchmark_format=json", f"--benchmark_filter=^{name}(/.*)?$"],
        check=True, capture_output=True, text=True,
    ).stdout
    return json.loads(out)["benchmarks"][0]["MiB/s"]


def summary(times: list) -> str:
    return f"min {min(times):6.3f} s  median {statistics.median(times):6.3f} s"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", type=Path, default=TOP / "build/release/bin")
    parser.add_argument("--runs", type=int, default=7, help="runs of each side, alternating")
    args = parser.parse_args()
    job_bin, scan_bin = args.bin / "harvest_job_file", args.bin / "harvest_scan_bench"
    for program in (job_bin, scan_bin):
        if not program.exists():
            print(f"{program} is missing: build it first", file=sys.stderr)
            return 2

    grep_env = dict(os.environ, LC_ALL="C")
    print(f"load before: {os.getloadavg()[0]:.2f} (1 min), {os.cpu_count()} cores")
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        scratch = Path(tmp)
        corpus = scratch / "corpus.gbk"
        subprocess.run([str(scan_bin), f"--write-corpus={corpus}"], check=True)
        big = scratch / "corpus4.gbk"
        with open(big, "wb") as f:
            for _ in range(4):
                with open(corpus, "rb") as part:
                    shutil.copyfileobj(part, f)
        mib = corpus.stat().st_size / (1024 * 1024)
        print(f"corpus: {mib:.0f} MiB GBK; whole processes, file in and lines out, {args.runs} runs each")
        for job, bench_name, pattern, target in JOBS:
            anchors = [("grep -oE", ["grep", "-oE", pattern, str(corpus)])]
            if shutil.which("rg"):
                anchors.append(("rg -o", ["rg", "-o", "-a", "--no-line-number", "--no-filename",
                                          pattern, str(corpus)]))
            ours_out, anchor_out = scratch / "ours.txt", scratch / "anchor.txt"
            ours, ours_cpu = [], []
            theirs = {name: ([], []) for name, _ in anchors}
            # Alternating: ours, then each anchor, run after run.
            for _ in range(args.runs):
                seconds, cpu = run([str(job_bin), job, str(corpus), str(ours_out)], scratch / "null")
                ours.append(seconds)
                ours_cpu.append(cpu)
                for name, command in anchors:
                    seconds, cpu = run(command, anchor_out, grep_env)
                    theirs[name][0].append(seconds)
                    theirs[name][1].append(cpu)
            found = lines_in(ours_out)
            ours_mem = peak_mib([str(job_bin), job, str(corpus), str(ours_out)], scratch / "null")
            big_mem = peak_mib([str(job_bin), job, str(big), str(ours_out)], scratch / "null")
            print(f"{job} job ({found} lines)")
            print(f"  ours      wall {summary(ours)}  cpu {summary(ours_cpu)}  "
                  f"peak {ours_mem:6.1f} MiB; on 256 MiB: {big_mem:6.1f} MiB")
            for name, command in anchors:
                wall, cpu = theirs[name]
                matches = lines_in(anchor_out) if run(command, anchor_out, grep_env) else 0
                mem = peak_mib(command, anchor_out, grep_env)
                ratio_min = min(wall) / min(ours)
                ratio_median = statistics.median(wall) / statistics.median(ours)
                ratio_cpu = statistics.median(cpu) / statistics.median(ours_cpu)
                ok = ok and ratio_median >= target
                print(f"  {name:9} wall {summary(wall)}  cpu {summary(cpu)}  peak {mem:6.1f} MiB"
                      f"  ({matches} matches)")
                print(f"  {name}/ours wall: min {ratio_min:.2f}x  median {ratio_median:.2f}x;  "
                      f"cpu median {ratio_cpu:.2f}x  (target >= {target:.0f}x)")
            alone = scanner_alone(scan_bin, bench_name)
            grep_cpu = theirs["grep -oE"][1]
            print(f"  scanner alone, data in memory: {alone:.0f} MiB/s of processor time "
                  f"({alone * statistics.median(grep_cpu) / mib:.1f}x grep's whole process)")
    print(f"load after: {os.getloadavg()[0]:.2f} (1 min)")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
