#!/usr/bin/env python3
"""Serves the web game from this folder on 127.0.0.1 (default port 8080).

The game runs on threads, which a browser allows a page only when it is
isolated from other sites: every answer carries the two headers for that
(the page's service worker adds them too, on hosts that send none). The
code and the text go out compressed to a browser that asks for it.
"""
import email.utils
import functools
import gzip
import http.server
import os
import sys
import threading

# What compresses well; pictures and sounds are compressed already.
COMPRESSED = {".js", ".wasm", ".html", ".txt", ".webmanifest", ".css"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".mp3": "audio/mpeg"}
    packed = {}  # path: (mtime, size, gzip bytes)
    packed_lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def wants_gzip(self, path):
        accepted = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
        return ("gzip" in accepted and os.path.splitext(path)[1] in COMPRESSED and os.path.isfile(path)
                and "Range" not in self.headers)

    def gzipped(self, path):
        info = os.stat(path)
        with self.packed_lock:
            kept = self.packed.get(path)
        if kept and kept[0] == info.st_mtime_ns and kept[1] == info.st_size:
            return kept[2], info
        with open(path, "rb") as f:
            data = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.packed_lock:
            self.packed[path] = (info.st_mtime_ns, info.st_size, data)
        return data, info

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not self.wants_gzip(path):
            return super().send_head()
        try:
            data, info = self.gzipped(path)
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", email.utils.formatdate(info.st_mtime, usegmt=True))
        self.end_headers()
        self.gzip_body = data
        return None

    def do_GET(self):
        self.gzip_body = None
        super().do_GET()
        if self.gzip_body is not None:
            self.wfile.write(self.gzip_body)

    def log_message(self, format, *args):
        if os.environ.get("MIRK_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8080
    folder = os.path.dirname(os.path.abspath(__file__))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(f"Mirkholme: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
