#!/usr/bin/python3
"""The list tools and the contact list as whole processes, beside GNU sort.

usage: bench/lists/compare_lists.py [BIN_DIR] [--runs N] [--rows 250000,1000000,4000000]

Text list: the sort benchmark's million lines are written as the program saves
a list (GBK, CR LF). Our side is list_tool_file: open the file, SortUniqueLines
(or SortLines), save the file. GNU sort does the same work file to file in the
C locale: `sort -f -u` (and `sort -f`), and again with --parallel=2. The runs
alternate; the minimum and the median of each count.

Contact list: contact_list_bench fills the list with N rows in random order and
removes the 30% duplicates, one process per run and row count, with the list's
memory and the process's peak; wall time, and processor time beside it, which
other load on the machine moves less.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def timed(command, env=None):
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True)
    return time.perf_counter() - start


def count_lines(path):
    with open(path, "rb") as f:
        return sum(1 for _ in f)


def summary(times):
    return f"min {min(times):6.3f} s  median {statistics.median(times):6.3f} s"


def compare_sort(bin_dir, runs):
    c_locale = dict(os.environ, LC_ALL="C")
    ok = True
    with tempfile.TemporaryDirectory(prefix="sarvex-bench-") as work:
        lines = os.path.join(work, "lines.txt")
        out = os.path.join(work, "out.txt")
        subprocess.run([os.path.join(bin_dir, "lists_bench"), "--write-lines", lines], check=True)
        print(f"text list: {count_lines(lines)} lines, {os.path.getsize(lines) / 2**20:.0f} MiB GBK, "
              f"file in and file out, {runs} runs each, alternating")
        for tool, flags in (("sort-unique", ["-f", "-u"]), ("sort", ["-f"])):
            sides = {
                "ours": [os.path.join(bin_dir, "list_tool_file"), tool, lines, out],
                f"sort {' '.join(flags)}": ["sort", *flags, lines, "-o", out],
                f"sort {' '.join(flags)} --parallel=2": ["sort", *flags, "--parallel=2", lines, "-o", out],
            }
            times = {name: [] for name in sides}
            left = {}
            for _ in range(runs):
                for name, command in sides.items():
                    times[name].append(timed(command, c_locale))
                    left[name] = count_lines(out)
            ours = times["ours"]
            print(f"  {tool}")
            for name, t in times.items():
                line = f"    {name:28} {summary(t)}  {left[name]} lines"
                if name != "ours":
                    ratio = statistics.median(ours) / statistics.median(t)
                    line += f"  ours/sort median {ratio:.2f} (min {min(ours) / min(t):.2f}; target <= 1.0)"
                    ok = ok and ratio <= 1.0
                print(line)
    return ok


def compare_contacts(bin_dir, runs, counts):
    print(f"contact list: fill in random order, then remove duplicates (30%); {runs} runs each")
    results = {n: [] for n in counts}
    for _ in range(runs):
        for n in counts:
            out = subprocess.run([os.path.join(bin_dir, "contact_list_bench"), str(n)],
                                 check=True, capture_output=True, text=True).stdout
            results[n].append(json.loads(out))
    for n, rs in results.items():
        fill = [r["fill_s"] for r in rs]
        dedupe = [r["dedupe_s"] for r in rs]
        print(f"  {n:>9} rows: fill {summary(fill)};  dedupe {summary(dedupe)} ({rs[0]['removed']} removed)")
        print(f"  {'':>9}       processor time: fill median {statistics.median(r['fill_cpu_s'] for r in rs):.3f} s;"
              f"  dedupe median {statistics.median(r['dedupe_cpu_s'] for r in rs):.3f} s")
        print(f"  {'':>9}       list {max(r['list_mib'] for r in rs):7.1f} MiB, "
              f"process peak {max(r['peak_mib'] for r in rs):7.1f} MiB")
    if 1000000 in results and 4000000 in results:
        def medians(n):
            return statistics.median(r["dedupe_s"] for r in results[n])
        print(f"  dedupe 4,000,000 rows / 1,000,000 rows: {medians(4000000) / medians(1000000):.2f}x "
              f"(medians; linear is 4x, goal <= 4.4x)")
    print("  targets at 1,000,000 rows: fill < 1.5 s, dedupe < 0.5 s (linear), list < 0.4 GiB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bin_dir", nargs="?", default=os.path.join(ROOT, "build/release/bin"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--rows", default="250000,1000000,4000000")
    parser.add_argument("--contacts-only", action="store_true", help="leave out the text list")
    args = parser.parse_args()
    for program in ("lists_bench", "list_tool_file", "contact_list_bench"):
        if not os.access(os.path.join(args.bin_dir, program), os.X_OK):
            sys.exit(f"no {program} in {args.bin_dir}; build it first")
    print(f"load before: {os.getloadavg()[0]:.2f} (1 min), {os.cpu_count()} cores")
    ok = args.contacts_only or compare_sort(args.bin_dir, args.runs)
    compare_contacts(args.bin_dir, args.runs, [int(n) for n in args.rows.split(",")])
    print(f"load after: {os.getloadavg()[0]:.2f} (1 min)")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
