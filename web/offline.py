#!/usr/bin/env python3
"""Writes the page's service worker for one build of the page.

The worker keeps every file the page needs in a cache whose name carries a digest of
those files' names and contents: a build that changes any of them is a new worker with a
new cache, which replaces the old one, and a build that changes nothing leaves sw.js as
it was (no needless update for the browsers that have the page).

Usage: offline.py TEMPLATE.js PAGEDIR
"""
import hashlib
import json
import os
import sys

# What the page loads, in the folder the build writes; "./" is the page by its folder's
# address, the one a visitor and an installed app start from.
FILES = [
    "index.html", "page.js", "page.css", "manifest.webmanifest", "icon-192.png", "icon-512.png",
    "tarnview-ega.js", "tarnview-ega.wasm", "tarnview-ega.data",
    "tarnview-cga.js", "tarnview-cga.wasm", "tarnview-cga.data",
]


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    template, page = sys.argv[1:]
    digest = hashlib.sha256()
    for name in FILES:
        with open(os.path.join(page, name), "rb") as f:
            content = f.read()
        digest.update(b"%s %d\n" % (name.encode(), len(content)))
        digest.update(content)
    with open(template, encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + FILES))
    out = os.path.join(page, "sw.js")
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == worker:
                return
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(worker)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
