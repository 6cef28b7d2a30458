#!/usr/bin/python3
"""Runs the list benchmarks and GNU sort on the same lines and prints them side by side.

usage: bench/lists/compare_lists.py [path/to/lists_bench]

sort -f -u is timed on the benchmark's million lines written as UTF-8, under
C.UTF-8 and, where the system has it, zh_CN.UTF-8, in rounds alternating with
SortUniqueLines; the best round of each counts.
It reads and writes files; SortUniqueLines works on the lines in memory.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


ROUNDS = 3


def timed(command, env):
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True)
    return time.perf_counter() - start


def run_benchmarks(bench, pattern):
    result = subprocess.run([bench, "--benchmark_format=json", "--benchmark_filter=" + pattern],
                            check=True, capture_output=True, text=True)
    runs = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        assert b["time_unit"] == "ms", b
        runs[b["name"].split("/iterations")[0]] = b
    return runs


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/bin/lists_bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"no benchmark program at {bench}; build the lists_bench target first")
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = [name for name in ("C.UTF-8", "zh_CN.UTF-8")
              if name.lower().replace("-", "") in (l.lower().replace("-", "") for l in locales)]

    with tempfile.TemporaryDirectory(prefix="sarvex-bench-") as work:
        lines = os.path.join(work, "lines.txt")
        out = os.path.join(work, "sorted.txt")
        subprocess.run([bench, "--write-lines", lines], check=True)
        # Rounds alternate between the two, so that a busy machine slows both alike;
        # the best round of each counts.
        sort_runs = {}
        sort_unique = None
        for _ in range(ROUNDS):
            for name in wanted:
                env = dict(os.environ, LC_ALL=name)
                seconds = timed(["sort", "-f", "-u", lines, "-o", out], env)
                with open(out, "rb") as f:
                    left = sum(1 for _ in f)
                if name not in sort_runs or seconds < sort_runs[name][0]:
                    sort_runs[name] = (seconds, left)
            run = run_benchmarks(bench, "BM_SortUniqueLines")["BM_SortUniqueLines"]
            if sort_unique is None or run["real_time"] < sort_unique["real_time"]:
                sort_unique = run

    runs = run_benchmarks(bench, "Rows")
    runs["BM_SortUniqueLines"] = sort_unique
    ours = runs["BM_SortUniqueLines"]["real_time"] / 1000
    print("SortUniqueLines, 1,000,000 lines (URLs, e-mail addresses, Chinese lines)")
    print(f"  SortUniqueLines            {ours:8.3f} s   {int(runs['BM_SortUniqueLines']['left'])} lines left")
    for name, (seconds, sort_left) in sort_runs.items():
        print(f"  sort -f -u ({name:11}) {seconds:8.3f} s   {sort_left} lines left"
              f"   ratio ours/sort {ours / seconds:.2f} (target <= 1.0)")

    dedupe_1m = runs["BM_RemoveDuplicateRows/1000000"]["real_time"] / 1000
    dedupe_1m_cpu = runs["BM_RemoveDuplicateRows/1000000"]["cpu_time"] / 1000
    dedupe_20k = runs["BM_RemoveDuplicateRows/20000"]["real_time"]
    pairwise_20k = runs["BM_PairwiseDuplicateRows/20000"]["real_time"]
    print("Duplicate rows by ContactKey, 30% duplicates")
    print(f"  1,000,000 rows, hash set   {dedupe_1m:8.3f} s   (cpu {dedupe_1m_cpu:.3f} s; target < 1 s)")
    print(f"  20,000 rows, hash set      {dedupe_20k:8.1f} ms")
    print(f"  20,000 rows, pairwise loop {pairwise_20k:8.1f} ms   ratio pairwise/ours "
          f"{pairwise_20k / dedupe_20k:.0f}")
    append = runs["BM_AppendRows/1000000"]["real_time"] / 1000
    print(f"Appending 1,000,000 rows in random order, each in its sorted place: {append:.3f} s")


if __name__ == "__main__":
    main()
