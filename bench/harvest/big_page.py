#!/usr/bin/env python3
"""Harvests one big page with sarvex-harvest and reports its time and memory.

Writes a page of the given size (GBK: a list of links with paragraphs of Chinese
text and "&nbsp;" between them) to a local file, runs

    sarvex-harvest --links --contacts --output OUT --csv CSV --timeout 600 PAGE

and samples, every 20 ms, the resident memory of the harvesting process and of
its whole process tree (the browser engine's processes included). Prints the
wall time, the lines written, the peak of each and the peak of the harvesting
process as a multiple of the page size (the goal is under 6).

    bench/harvest/big_page.py [--tool PATH] [--mib N] [--links N] [--runs N]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]


def write_page(path: Path, size: int, links: int) -> None:
    """A long list page: link lines with a paragraph of text now and then."""
    head = ('<!DOCTYPE html><html><head><meta charset="gbk"><title>大页面</title></head>'
            '<body><div id="main"><div class="list">\n').encode("gbk")
    tail = b"</div></div></body></html>\n"
    paragraph = ("<p>" + "杭州某某机械有限公司&nbsp;联系人：王小明&nbsp;电话：&nbsp;0571-12345678&nbsp;"
                 "地址：杭州市西湖区某某路88号。" * 20 + "</p>\n").encode("gbk")

    def link(i: int) -> bytes:
        return ('<a href="/p/%d.html">第%d条</a><br>\n' % (i, i)).encode("gbk")

    link_total = sum(len(link(i)) for i in range(links))
    paragraphs = max(0, (size - len(head) - len(tail) - link_total) // len(paragraph))
    with open(path, "wb") as f:
        f.write(head)
        for i in range(links):
            f.write(link(i))
            f.write(paragraph * (paragraphs * (i + 1) // links - paragraphs * i // links))
        if links == 0:
            f.write(paragraph * paragraphs)
        f.write(tail)


def tree_pids(root: int) -> list:
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children.get(pid, []))
    return pids


def rss_kib(pid: int) -> int:
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_once(tool: Path, page: Path, folder: Path) -> dict:
    out, csv = folder / "lines.txt", folder / "contacts.csv"
    for f in (out, csv):
        if f.exists():
            f.unlink()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    process = subprocess.Popen([str(tool), "--links", "--contacts", "--output", str(out), "--csv",
                                str(csv), "--timeout", "600", str(page)],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak_main = peak_tree = 0
    while process.poll() is None:
        peak_main = max(peak_main, rss_kib(process.pid))
        peak_tree = max(peak_tree, sum(rss_kib(p) for p in tree_pids(process.pid)))
        time.sleep(0.02)
    seconds = time.monotonic() - start
    err = process.stderr.read().decode("utf-8", "replace")
    if process.returncode != 0:
        sys.exit("sarvex-harvest failed (%d): %s" % (process.returncode, err))
    with open(out, "rb") as f:
        lines = sum(1 for _ in f)
    return {"seconds": seconds, "lines": lines, "main": peak_main, "tree": peak_tree}


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", type=Path, default=TOP / "build/release/bin/sarvex-harvest")
    parser.add_argument("--mib", type=int, default=64)
    parser.add_argument("--links", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        folder = Path(tmp)
        page = folder / "big.html"
        write_page(page, args.mib << 20, args.links)
        size = page.stat().st_size
        print("page: %.1f MiB, %d links; load average %s" %
              (size / 2**20, args.links, os.getloadavg()[0]))
        runs = [run_once(args.tool, page, folder) for _ in range(args.runs)]
    for name, key, unit in (("wall time", "seconds", "s"), ("harvesting process peak RSS", "main", "MiB"),
                            ("process tree peak RSS", "tree", "MiB")):
        values = [r[key] / 1024 if unit == "MiB" else r[key] for r in runs]
        print("%-30s min %8.1f  median %8.1f %s" % (name, min(values), statistics.median(values), unit))
    best = min(r["main"] for r in runs) * 1024
    print("lines written: %d; harvesting process peak / page size: %.2f (goal < 6)" %
          (runs[0]["lines"], best / size))


if __name__ == "__main__":
    main()
