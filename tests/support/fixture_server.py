#!/usr/bin/python3
"""A small web server for end-to-end tests: serves GBK pages and records
every request it gets, in order.

Started with no arguments it listens on 127.0.0.1 at a free port and prints the
port on the first line of its output. Arguments:
  --listen ADDRESS   listen on this loopback address instead (given again: on
                     each of them, all at one port, one site spread over hosts)
  --delay MS         answer each page (not the control paths) after MS
                     milliseconds, as a distant server would
  --site-pages N     the shop site's size (default 40)

What it serves, for any method and path:
  - a route added by the test (POST /__routes, below) whose pattern matches the
    path and query: that page;
  - with a query parameter "fixture=<name>": tests/fixtures/pages/<name>.html;
  - "/shop/<n>": page n of the shop site (shop_page), spread over the
    addresses listened on;
  - otherwise a generated result page (result_page) with results, page-turning
    links and whatever PAGE_PARTS add.
Pages are sent as stored with "text/html; charset=gbk", except fixture pages
whose name ends in "_utf8", sent with "text/html; charset=utf-8", and those whose
name ends in "_download", sent as "application/octet-stream".

Control paths (never recorded):
  GET  /__requests       the recorded requests as JSON: [{"method", "target",
                         "body", "host", "time"}], target and body as latin-1
                         text of the raw bytes, host the address:port the
                         request reached, time seconds of a monotonic clock
  POST /__clear          forgets the recorded requests
  POST /__routes?pattern=<regex>[&page=<name>]
                         requests whose path and query match <regex> (searched)
                         get the fixture page <name>, or the request body when no
                         name is given; later routes win
"""

import html
import json
import os
import re
import argparse
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PAGES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "pages")
PAGE_NAME = re.compile(r"^[A-Za-z0-9_\-]+$")

requests_lock = threading.Lock()
delay_seconds = 0.0
recorded = []
routes = []  # (compiled pattern, page bytes, content type), latest first


def query_values(target):
    """The query parameters of a request target, values decoded as GBK."""
    query = urllib.parse.urlsplit(target).query
    values = {}
    for part in query.split("&"):
        if not part:
            continue
        name, _, value = part.partition("=")
        raw = urllib.parse.unquote_to_bytes(value.replace("+", " "))
        values[urllib.parse.unquote(name)] = raw.decode("gbk", errors="replace")
    return values


def page_link(target, **changes):
    """The request target with some query parameters replaced."""
    parts = urllib.parse.urlsplit(target)
    pairs = [p for p in parts.query.split("&") if p and p.partition("=")[0] not in changes]
    pairs += ["%s=%s" % (k, v) for k, v in changes.items()]
    return urllib.parse.urlunsplit(("", "", parts.path or "/", "&".join(pairs), ""))


def result_links(target, values, page):
    return [("/result/%d/%d" % (page, n), "结果 %d-%d" % (page, n)) for n in range(1, 4)]


def page_bar(target, values, page):
    bar = []
    if page > 1:
        bar.append((page_link(target, pn=page - 1), "上一页"))
    bar.append((page_link(target, pn=page + 1), "下一页"))
    return bar


# Parts of the generated page, each a function (target, query values, page
# number) -> HTML text; add to the list to put more on every generated page.
def part_query(target, values, page):
    return '<p id="query">%s</p>' % html.escape(
        " ".join("%s=%s" % (k, v) for k, v in sorted(values.items())))


def part_results(target, values, page):
    items = "".join('<li><a href="%s">%s</a></li>' % (html.escape(a), html.escape(t))
                    for a, t in result_links(target, values, page))
    return '<ul id="results">%s</ul>' % items


def part_page_bar(target, values, page):
    links = " ".join('<a href="%s">%s</a>' % (html.escape(a), html.escape(t))
                     for a, t in page_bar(target, values, page))
    return '<div class="pages">%s</div>' % links


PAGE_PARTS = [part_page_bar, part_query, part_results, part_page_bar]


def result_page(target):
    values = query_values(target)
    try:
        page = max(1, int(values.get("pn", "1")))
    except ValueError:
        page = 1
    body = "\n".join(part(target, values, page) for part in PAGE_PARTS)
    text = ('<!DOCTYPE html>\n<html><head><meta charset="gbk"><title>结果 第%d页</title></head>\n'
            "<body>\n%s\n</body></html>\n" % (page, body))
    return text.encode("gbk", errors="replace")


# The shop site: --site-pages linked company pages for crawls. Page n is on the
# listened address n modulo their number; it links to pages 2n+1, 2n+2 and
# n+5, back to the start in other letter case (the same address to a crawl)
# and off the site; crawled with the word "/shop/" every page is reached. It
# shows one company, which pages n and n+30 share.
SHOP_PATH = re.compile(r"^/shop/(\d+)$")
SHOP_COMPANIES = 30
site = {"pages": 40, "addresses": ["127.0.0.1"], "port": 0}


def shop_address(n, path="/shop/"):
    addresses = site["addresses"]
    return "http://%s:%d%s%d" % (addresses[n % len(addresses)], site["port"], path, n)


def shop_page(n):
    if n >= site["pages"]:
        return None
    company = n % SHOP_COMPANIES
    links = [m for m in (2 * n + 1, 2 * n + 2, n + 5) if m < site["pages"]]
    anchors = "".join('<li><a href="%s">商铺 %d</a></li>' % (shop_address(m), m) for m in links)
    anchors += '<li><a href="%s">首页</a></li>' % shop_address(0, "/SHOP/")
    anchors += '<li><a href="http://127.0.0.1:9/elsewhere">别处</a></li>'
    text = ('<!DOCTYPE html>\n<html><head><meta charset="gbk"><title>商铺 %d</title></head>\n'
            '<body>\n<div class="contact">\n'
            '<div>公司名称：某某贸易%d号有限公司</div>\n<div>联系人：张%d先生</div>\n'
            '<div>电话：0571-8800%04d</div>\n<div>地址：杭州市某某路%d号</div>\n</div>\n'
            '<p>来信：shop%d@example.cn</p>\n<ul>%s</ul>\n</body></html>\n'
            % (n, company, company, company, company, company, anchors))
    return text.encode("gbk")


def content_type(name):
    if name and name.endswith("_download"):
        return "application/octet-stream"  # a file the browser downloads, no page
    charset = "utf-8" if name and name.endswith("_utf8") else "gbk"
    return "text/html; charset=" + charset


def fixture_page(name):
    if not PAGE_NAME.match(name):
        return None
    try:
        with open(os.path.join(PAGES_DIR, name + ".html"), "rb") as f:
            return f.read()
    except OSError:
        return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, format, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def send(self, status, body, content_type="text/html; charset=gbk"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def control(self, body):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/__requests":
            with requests_lock:
                answer = json.dumps(recorded)
            self.send(200, answer.encode("ascii"), "application/json")
        elif path == "/__clear":
            with requests_lock:
                recorded.clear()
            self.send(200, b"")
        elif path == "/__routes":
            values = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            try:
                pattern = re.compile(values["pattern"][0])
            except (KeyError, re.error) as e:
                self.send(400, str(e).encode("utf-8"), "text/plain")
                return
            name = values["page"][0] if "page" in values else None
            status = int(values["status"][0]) if "status" in values else 200
            page = fixture_page(name) if name else body
            if page is None:
                self.send(404, b"no such page", "text/plain")
                return
            with requests_lock:
                routes.insert(0, (pattern, page, content_type(name), status))
            self.send(200, b"")
        else:
            self.send(404, b"", "text/plain")

    def answer(self):
        body = self.read_body()
        if self.path.startswith("/__"):
            self.control(body)
            return
        if urllib.parse.urlsplit(self.path).path == "/favicon.ico":
            self.send(404, b"", "text/plain")  # the engine's own, not the program's
            return
        host, port = self.connection.getsockname()[:2]
        with requests_lock:
            recorded.append({"method": self.command, "target": self.path,
                             "body": body.decode("latin-1"), "host": "%s:%d" % (host, port),
                             "time": time.monotonic()})
        if delay_seconds > 0:
            time.sleep(delay_seconds)
        with requests_lock:
            route = next((r for r in routes if r[0].search(self.path)), None)
        if route is not None:
            self.send(route[3], route[1], route[2])
            return
        shop = SHOP_PATH.match(self.path)
        if shop:
            page = shop_page(int(shop.group(1)))
            self.send(200 if page else 404, page or b"no such shop")
            return
        name = query_values(self.path).get("fixture")
        page = fixture_page(name) if name else None
        if name and page is None:
            self.send(404, ("no fixture page %s" % name).encode("gbk", "replace"))
            return
        if page is not None:
            self.send(200, page, content_type(name))
        else:
            self.send(200, result_page(self.path))

    do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = answer


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that went away before its answer (a browser killed by a
        # test) is no fault of the server's.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def listen_all(addresses):
    """One server per address, all at one port: the first picks a free one."""
    for _ in range(20):
        first = Server((addresses[0], 0), Handler)
        servers = [first]
        try:
            for address in addresses[1:]:
                servers.append(Server((address, first.server_address[1]), Handler))
            return servers
        except OSError:
            for server in servers:
                server.server_close()
    raise OSError("no port free on every address")


def main():
    global delay_seconds
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", action="append")
    parser.add_argument("--delay", type=int, default=0)
    parser.add_argument("--site-pages", type=int, default=site["pages"])
    args = parser.parse_args()
    delay_seconds = args.delay / 1000.0
    servers = listen_all(args.listen or ["127.0.0.1"])
    site.update(pages=args.site_pages, addresses=args.listen or ["127.0.0.1"],
                port=servers[0].server_address[1])
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(servers[0].server_address[1], flush=True)
    try:
        servers[0].serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
