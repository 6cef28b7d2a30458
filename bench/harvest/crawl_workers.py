#!/usr/bin/env python3
"""Pages per second of sarvex-harvest's crawl on a local site.

--site shop (the default): the fixture server's shop site
(tests/support/fixture_server.py, "/shop/<n>"), served from the loopback hosts
127.0.0.2 to 127.0.0.9, each page answered after 100 ms (--delay) as a distant
server's would be. --site local: the window benchmark's site (harvest_window_bench,
BM_CrawlLocalSite), GBK pages each with a company line and links to three others
and one off the site, served by Python's http.server on 127.0.0.1 at once; with
--images N each page also shows N pictures of its own (noise PNGs of 160 x 120,
about 58 KB each), as a shop's pages do.
Four ways to crawl all of it, each timed as whole processes (start-up included),
in turn, round after round:

  p1   one worker, --parallel 1, frontier in memory
  p4   one worker, --parallel 4, frontier in memory
  s1   one worker, --parallel 1, one SQLite frontier file
  s4x4 four workers (four processes) on one SQLite frontier file, --parallel 1 each

Every crawl uses --host-delay 0 (politeness would cap what is measured) and
--mail --contacts. Prints min and median pages per second of each, the goals by
median (shop: p4/p1 and s4x4/s1 each at least 3; local: p1 at least 40 and p4 at
least 60 pages a second), and the load.

    bench/harvest/crawl_workers.py [--tool PATH] [--site shop|local] [--pages N]
                                   [--rounds N] [--delay MS] [--ways p1,p4,...]
                                   [--images N]
"""

import argparse
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
SERVER = TOP / "tests" / "support" / "fixture_server.py"
HOSTS = ["127.0.0.%d" % host for host in range(2, 10)]


def start_shop_server(pages, delay):
    """The server and the crawl's start address."""
    args = [sys.executable, str(SERVER), "--delay", str(delay), "--site-pages", str(pages)]
    for host in HOSTS:
        args += ["--listen", host]
    server = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    port = int(server.stdout.readline())
    return server, "http://%s:%d/shop/0" % (HOSTS[0], port)


def png(width, height, seed):
    """A PNG of noise, which compresses as little as a photograph."""
    rng = random.Random(seed)
    raw = b"".join(b"\0" + rng.randbytes(width * 3) for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def start_local_server(pages, folder, images):
    """The server and the crawl's start address."""
    for i in range(pages):
        body = ('<!DOCTYPE html><html><head><meta charset="gbk"><title>p%d</title></head>'
                "<body><h1>页面%d</h1><p>某某公司 电话：0571-%d</p>" % (i, i, 20000000 + i))
        for k in range(images):
            name = "i%d_%d.png" % (i, k)
            (Path(folder) / name).write_bytes(png(160, 120, i * 1000 + k))
            body += '<img src="/%s" alt="产品%d">' % (name, k)
        for to in ((i + 1) % pages, (i * 7 + 3) % pages, (i * 13 + 5) % pages):
            body += '<a href="/p%d.html">下一页%d</a> ' % (to, to)
        body += '<a href="http://elsewhere.invalid/">x</a></body></html>\n'
        (Path(folder) / ("p%d.html" % i)).write_bytes(body.encode("gbk"))
    server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "0", "--bind",
                               "127.0.0.1", "--directory", str(folder)],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    banner = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N ..."
    return server, "http://127.0.0.1:%d/p0.html" % int(banner.split(" port ")[1].split()[0])


def crawl(tool, start, link_word, pages, workdir, frontier, workers, parallel):
    """Runs the crawl; its wall seconds."""
    args = [tool, "--crawl", "--max-pages", str(pages * 2), "--k1", link_word, "--mail",
            "--contacts", "--host-delay", "0", "--parallel", str(parallel),
            "--csv", os.devnull]
    if frontier:
        db = Path(workdir) / "frontier.db"
        for leftover in Path(workdir).glob("frontier.db*"):
            leftover.unlink()
        args += ["--frontier", str(db)]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if os.geteuid() == 0:
        env.setdefault("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu")
    began = time.monotonic()
    running = [subprocess.Popen(args + [start], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=env) for _ in range(workers)]
    for process in running:
        _, err = process.communicate()
        if process.returncode != 0:
            sys.exit("sarvex-harvest failed (%d): %s" % (process.returncode, err.decode()))
    return time.monotonic() - began


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=str(TOP / "build" / "release" / "bin" / "sarvex-harvest"))
    parser.add_argument("--site", choices=("shop", "local"), default="shop")
    parser.add_argument("--pages", type=int, default=120)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--delay", type=int, default=100, help="milliseconds before each answer")
    parser.add_argument("--ways", default="p1,p4,s1,s4x4")
    parser.add_argument("--images", type=int, default=0,
                        help="local site: pictures on each page, each a file of its own")
    args = parser.parse_args()

    ways = {  # name: (stored frontier, workers, pages at once)
        "p1": (False, 1, 1),
        "p4": (False, 1, 4),
        "s1": (True, 1, 1),
        "s4x4": (True, 4, 1),
    }
    ways = {name: ways[name] for name in args.ways.split(",")}
    rates = {name: [] for name in ways}
    with tempfile.TemporaryDirectory(prefix="crawl-bench-") as workdir:
        if args.site == "shop":
            server, start = start_shop_server(args.pages, args.delay)
            link_word = "/shop/"
        else:
            site = Path(workdir) / "site"
            site.mkdir()
            server, start = start_local_server(args.pages, site, args.images)
            link_word = "127.0.0.1"
        try:
            print("load before: %s" % os.getloadavg()[0])
            for round_number in range(args.rounds):
                for name, (stored, workers, parallel) in ways.items():
                    seconds = crawl(args.tool, start, link_word, args.pages, workdir, stored,
                                    workers, parallel)
                    rates[name].append(args.pages / seconds)
                    print("round %d %-5s %6.2f s  %6.2f pages/s" %
                          (round_number + 1, name, seconds, args.pages / seconds), flush=True)
        finally:
            server.terminate()
            server.wait()
    print("load after: %s" % os.getloadavg()[0])
    delay = args.delay if args.site == "shop" else 0
    print("%s site, %d pages, %d ms a page, %d rounds" % (args.site, args.pages, delay, args.rounds))
    for name, values in rates.items():
        print("%-5s min %6.2f  median %6.2f pages/s" %
              (name, min(values), statistics.median(values)))
    if args.site == "local":
        for name, goal in (("p1", 40), ("p4", 60)):
            if name in rates:
                median = statistics.median(rates[name])
                print("%s median %.2f pages/s (goal %d: %s)" %
                      (name, median, goal, "met" if median >= goal else "missed"))
        return
    for fast, slow in (("p4", "p1"), ("s4x4", "s1")):
        if fast not in rates or slow not in rates:
            continue
        ratio = statistics.median(rates[fast]) / statistics.median(rates[slow])
        print("%s / %s = %.2f (goal 3: %s)" % (fast, slow, ratio, "met" if ratio >= 3 else "missed"))


if __name__ == "__main__":
    main()
