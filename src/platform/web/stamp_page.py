#!/usr/bin/env python3
"""Stamps a built page folder with its version.

    stamp_page.py PAGE_DIR

The version is a hash of every file a player downloads. index.html asks for
the code with it, and sw.js gets it with the list of the files and their
SHA-256 hashes: the service worker keeps a version only when every file
arrived as listed, so a folder half copied onto a server is never taken up.
Run again after any file changed (it rewrites only index.html and sw.js).
"""
import hashlib
import json
import os
import re
import sys

# What the page loads besides MEDIA/ (listed in media.txt).
PAGE_FILES = ["keys.html", "manifest.webmanifest", "mirkholme.js", "mirkholme.wasm", "mirkholme.worker.js",
              "media.txt", "icons/icon-192.png", "icons/icon-512.png"]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stamp_page.py PAGE_DIR")
    folder = sys.argv[1]
    with open(os.path.join(folder, "media.txt"), encoding="utf-8") as f:
        # "PATH" or "PATH FILE SAMPLES SKIP LEVEL": FILE is what is fetched.
        media = ["MEDIA/" + (line.split() + [""])[1 if len(line.split()) > 1 else 0] for line in f if line.strip()]
    files = [[path, digest(os.path.join(folder, path))] for path in sorted(PAGE_FILES + media)]
    version = hashlib.sha256("".join(f"{h} {p}\n" for p, h in files).encode()).hexdigest()[:16]

    index = os.path.join(folder, "index.html")
    with open(index, encoding="utf-8") as f:
        html = f.read()
    html = re.sub(r"\?v=[0-9A-Za-z]*", "?v=" + version, html)
    with open(index, "w", encoding="utf-8") as f:
        f.write(html)
    files.append(["index.html", digest(index)])
    files.sort()

    worker = os.path.join(folder, "sw.js")
    with open(worker, encoding="utf-8") as f:
        code = f.read()
    code = re.sub(r"^const VERSION = .*;$", f"const VERSION = '{version}';", code, count=1, flags=re.M)
    code = re.sub(r"^const FILES = .*;$", "const FILES = " + json.dumps(files) + ";", code, count=1, flags=re.M)
    with open(worker, "w", encoding="utf-8") as f:
        f.write(code)
    print(version)


if __name__ == "__main__":
    main()
