#!/usr/bin/env python3
"""Pages per second of sarvex-harvest's deep crawl over a small local site.

The site is the window benchmark's (harvest_window_bench, BM_CrawlLocalSite):
N GBK pages, each with a company line and links to three others and one off
the site, served by Python's http.server on 127.0.0.1 without delay. The crawl
runs as a whole process (start-up included), --contacts on, with --parallel 1
and --parallel 4 in turn, round after round. Prints min and median pages per
second of each and the goals (one page at a time at least 40, four at least 60).

    bench/harvest/crawl_local_site.py [--tool PATH] [--pages N] [--rounds N]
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
GOALS = {1: 40, 4: 60}


def write_site(folder, pages):
    for i in range(pages):
        body = ('<!DOCTYPE html><html><head><meta charset="gbk"><title>p%d</title></head>'
                "<body><h1>页面%d</h1><p>某某公司 电话：0571-%d</p>" % (i, i, 20000000 + i))
        for to in ((i + 1) % pages, (i * 7 + 3) % pages, (i * 13 + 5) % pages):
            body += '<a href="/p%d.html">下一页%d</a> ' % (to, to)
        body += '<a href="http://elsewhere.invalid/">x</a></body></html>\n'
        (Path(folder) / ("p%d.html" % i)).write_bytes(body.encode("gbk"))


def start_server(folder):
    server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "0", "--bind",
                               "127.0.0.1", "--directory", str(folder)],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    banner = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N ..."
    return server, int(banner.split(" port ")[1].split()[0])


def crawl(tool, start, pages, parallel, workdir):
    """Runs the crawl; its wall seconds."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if os.geteuid() == 0:
        env.setdefault("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu")
    csv = Path(workdir) / "contacts.csv"
    began = time.monotonic()
    done = subprocess.run([tool, "--crawl", "--max-pages", str(pages), "--k1", "127.0.0.1",
                           "--contacts", "--parallel", str(parallel), "--csv", str(csv), start],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    seconds = time.monotonic() - began
    if done.returncode != 0:
        sys.exit("sarvex-harvest failed (%d): %s" % (done.returncode, done.stderr.decode()))
    rows = len(csv.read_bytes().splitlines()) - 1
    if rows != pages:
        sys.exit("the crawl found %d companies on %d pages" % (rows, pages))
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=str(TOP / "build" / "release" / "bin" / "sarvex-harvest"))
    parser.add_argument("--pages", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    rates = {parallel: [] for parallel in GOALS}
    with tempfile.TemporaryDirectory(prefix="crawl-site-") as workdir:
        site = Path(workdir) / "site"
        site.mkdir()
        write_site(site, args.pages)
        server, port = start_server(site)
        start = "http://127.0.0.1:%d/p0.html" % port
        try:
            print("load before: %.2f" % os.getloadavg()[0])
            for round_number in range(args.rounds):
                for parallel in rates:
                    seconds = crawl(args.tool, start, args.pages, parallel, workdir)
                    rates[parallel].append(args.pages / seconds)
                    print("round %d --parallel %d %6.2f s  %6.2f pages/s" %
                          (round_number + 1, parallel, seconds, args.pages / seconds), flush=True)
        finally:
            server.terminate()
            server.wait()
    print("load after: %.2f" % os.getloadavg()[0])
    for parallel, values in rates.items():
        median = statistics.median(values)
        print("--parallel %d  min %6.2f  median %6.2f pages/s (goal %d: %s)" %
              (parallel, min(values), median, GOALS[parallel],
               "met" if median >= GOALS[parallel] else "missed"))


if __name__ == "__main__":
    main()
