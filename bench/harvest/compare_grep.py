#!/usr/bin/env python3
"""Sets the page scanners' throughput against GNU grep on the same corpus.

Writes the benchmark's 64 MiB GBK corpus to a file, runs harvest_scan_bench,
then times `grep -oE` (LC_ALL=C) with an e-mail pattern and a digit-run pattern
over that file, and prints each scanner's throughput as a ratio to grep's. Both
sides are timed by processor time, which other load on the machine barely moves.

    bench/harvest/compare_grep.py [--bench PATH] [--corpus FILE] [--runs N]

PATH defaults to build/release/bin/harvest_scan_bench under the source tree.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]

# (benchmark name, grep pattern, target ratio)
SCANNERS = [
    ("BM_FindMailAddresses", r"[A-Za-z0-9_.]+@[A-Za-z0-9_.]+", 5.0),
    ("BM_FindDigitRuns", r"[0-9][0-9-]{6,12}", 3.0),
]


def our_throughput(bench: Path) -> dict:
    out = subprocess.run(
        [str(bench), "--benchmark_format=json"], check=True, capture_output=True, text=True
    ).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        figures[b["name"].split("/")[0]] = b["MiB/s"]
    return figures


def grep_throughput(pattern: str, corpus: Path, runs: int, scratch: Path) -> float:
    """MiB/s of the best of `runs` runs, by processor time (user + system) as the
    benchmark counts its own, so that other load on the machine skews neither.
    The matches go to a file: grep stops at the first match when its output is
    /dev/null."""
    env = dict(os.environ, LC_ALL="C")
    best = float("inf")
    for _ in range(runs):
        with open(scratch / "grep.out", "wb") as out:
            proc = subprocess.Popen(["grep", "-oE", pattern, str(corpus)], stdout=out, env=env)
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
            if proc.returncode != 0:
                raise RuntimeError(f"grep failed with {proc.returncode}")
            best = min(best, usage.ru_utime + usage.ru_stime)
    return corpus.stat().st_size / (1024 * 1024) / best


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", type=Path, default=TOP / "build/release/bin/harvest_scan_bench")
    parser.add_argument("--corpus", type=Path, help="corpus file to write and read (default: temporary)")
    parser.add_argument("--runs", type=int, default=3, help="grep runs; the best one counts")
    args = parser.parse_args()
    if not args.bench.exists():
        print(f"{args.bench} is missing: build the target harvest_scan_bench first", file=sys.stderr)
        return 2

    with tempfile.TemporaryDirectory() as tmp:
        scratch = Path(tmp)
        corpus = args.corpus or scratch / "corpus.gbk"
        subprocess.run([str(args.bench), f"--write-corpus={corpus}"], check=True)
        ours = our_throughput(args.bench)
        print(f"corpus: {corpus.stat().st_size / (1024 * 1024):.0f} MiB GBK")
        print(f"{'scanner':<22}{'ours MiB/s':>12}{'grep MiB/s':>12}{'ratio':>8}{'target':>8}")
        ok = True
        for name, pattern, target in SCANNERS:
            theirs = grep_throughput(pattern, corpus, args.runs, scratch)
            ratio = ours[name] / theirs
            ok = ok and ratio >= target
            print(f"{name:<22}{ours[name]:>12.0f}{theirs:>12.0f}{ratio:>7.1f}x{target:>7.0f}x")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
