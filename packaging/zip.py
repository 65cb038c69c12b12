#!/usr/bin/env python3
"""zip.py [--epoch-file FILE] OUT.zip FOLDER ENTRY...: a zip of the ENTRY
files and folders under FOLDER that is the same bytes wherever and whenever
it is made: the entries sorted by name, every one dated with the commit's
time (the seconds in FILE, which the build writes, or SOURCE_DATE_EPOCH;
1980, the earliest a zip can say, when neither is given), the same
permissions, no owner, no extra fields. Folders are entries of their own."""

import os
import sys
import time
import zipfile


def entries(folder, names):
    found = []
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            found.append(name.rstrip("/") + "/")
            for root, dirs, files in os.walk(path):
                rel = os.path.relpath(root, folder)
                found += [os.path.join(rel, d) + "/" for d in dirs]
                found += [os.path.join(rel, f) for f in files]
        elif os.path.isfile(path):
            found.append(name)
        else:
            sys.exit("zip.py: no %s in %s" % (name, folder))
    return sorted(set(e.replace(os.sep, "/") for e in found))


def main():
    args = sys.argv[1:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "315532800")
    if args[:1] == ["--epoch-file"] and len(args) > 1:
        with open(args[1]) as f:
            epoch = f.read()
        args = args[2:]
    if len(args) < 3:
        sys.exit("usage: zip.py [--epoch-file FILE] OUT.zip FOLDER ENTRY...")
    out, folder, names = args[0], args[1], args[2:]
    epoch = int(epoch.strip())
    # A zip's time has no zone and starts in 1980; read as UTC.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    partial = out + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in entries(folder, names):
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix: the permissions below are read
            if name.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
                continue
            path = os.path.join(folder, name)
            executable = os.access(path, os.X_OK) or name.endswith(".exe")
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
