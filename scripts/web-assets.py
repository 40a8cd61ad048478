#!/usr/bin/env python3
"""Writes the page's files next to the built courier.js and courier.wasm: index.html and the web app
manifest (copied), the app icons (drawn here, PNG), and the service worker with the list of files it
caches and a version made of their contents, so each build replaces the cache of the one before.

Usage: web-assets.py --source web/ --out build-web/web/   (the build runs it after linking courier)
"""
import argparse
import hashlib
import json
import math
import shutil
import struct
import sys
import zlib
from pathlib import Path

COPIED = ["index.html", "manifest.webmanifest"]
BUILT = ["courier.js", "courier.wasm"]


def png(width, height, pixel):
    """A truecolour+alpha PNG; pixel(x, y) gives (r, g, b, a) for the pixel centre at (x, y) in 0..1."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel((x + 0.5) / width, (y + 0.5) / height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def coverage(distance, pixel):
    """How much of a pixel a shape covers, from the signed distance to its edge (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def icon(size, maskable):
    """A parcel on the road: a gold box with a band over a blue tile (full bleed when maskable)."""
    px = 1.0 / size
    background = (29, 43, 58)
    tile = (46, 120, 200)
    box = (242, 186, 60)
    band = (150, 92, 30)

    def rounded_box(x, y, cx, cy, hw, hh, r):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    def mix(a, b, t):
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))

    def pixel(x, y):
        colour, alpha = background, 255
        if maskable:
            colour = tile
        else:
            inside = coverage(rounded_box(x, y, 0.5, 0.5, 0.46, 0.46, 0.12), px)
            colour, alpha = tile, round(255 * inside)
        # The box, its lid edge and the band, in the middle 60 % (inside a maskable icon's safe zone).
        colour = mix(colour, box, coverage(rounded_box(x, y, 0.5, 0.54, 0.24, 0.2, 0.03), px))
        colour = mix(colour, band, coverage(rounded_box(x, y, 0.5, 0.54, 0.045, 0.2, 0.0), px))
        colour = mix(colour, band, coverage(abs(y - 0.42) - 0.012, px) * coverage(abs(x - 0.5) - 0.24, px))
        return (*colour, alpha)

    return png(size, size, pixel)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    args = parser.parse_args()
    out = args.out
    for name in BUILT:
        if not (out / name).is_file():
            sys.exit(f"web-assets.py: {out / name} is missing; build the courier target first")
    for name in COPIED:
        shutil.copyfile(args.source / name, out / name)
    icons = {"icon-192.png": (192, False), "icon-512.png": (512, False), "icon-maskable-512.png": (512, True)}
    drawn_by = Path(__file__).stat().st_mtime
    for name, (size, maskable) in icons.items():
        # Drawing takes seconds in Python: only when this script changed since the last time.
        if not (out / name).is_file() or (out / name).stat().st_mtime < drawn_by:
            (out / name).write_bytes(icon(size, maskable))
    cached = ["./", *COPIED, *BUILT, *icons]
    version = hashlib.sha256()
    for name in cached[1:]:
        version.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (args.source / "sw.js").read_text()
    worker = worker.replace("'@VERSION@'", json.dumps(version.hexdigest()[:16]))
    worker = worker.replace("@FILES@", json.dumps(cached))
    (out / "sw.js").write_text(worker)


if __name__ == "__main__":
    main()
