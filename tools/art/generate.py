#!/usr/bin/env python3
"""Regenerates every file under data/ from the catalogue in tiles.py:

  data/tiles-ega.png, data/tiles-cga.png     the tile sheets (indexed PNG, 16 x 8 tiles)
  data/gallery-ega.png, data/gallery-cga.png galleries: every tile with its number and key
  data/map.trn                               the key table
  data/waves.pal                             the EGA palette with shimmer alternates
  data/terrain.tsx                           the terrain sets of the shore brush (see terrain.py)
  data/lakes/*.map                           the sample lakes (see lakes.py)

Usage: python3 tools/art/generate.py [--data DIR] [--no-lakes]
  --data DIR   write into DIR instead of data/
  --no-lakes   leave out data/lakes/

The output is the same on every run, and the tests check that data/ is exactly this
output; to look at a lake, render it with `tarnmap render`.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import font8  # noqa: E402
from pngio import EGA_RGB, CGA_RGB, write_indexed_png  # noqa: E402
from tiles import TILES, paint_tile, MARKER_LETTERS  # noqa: E402
from terrain import write_terrain_tsx  # noqa: E402

EDITIONS = ("ega", "cga")
RGB = {"ega": EGA_RGB, "cga": CGA_RGB}


# Tiles that no key types (the Alt markers and tile 120) still need a character of their
# own, or a save writes them as blanks and they are gone after the next read. Code page
# 437's upper half has room; code 255 stays free, since it stands for "no tile".
FIRST_SPARE_CODE = 128


def key_table():
    """Tile number for each character code 32..255 (0 for none); checks the catalogue."""
    table = [0] * 256
    owner = {}
    for number in sorted(TILES):
        for ch in TILES[number][1]:
            code = ord(ch)
            if code in owner:
                raise SystemExit("character %r given to tiles %d and %d" % (ch, owner[code], number))
            owner[code] = number
            table[code] = number
    for number in range(1, 92):
        if not TILES[number][1]:
            raise SystemExit("tile %d (%s) has no character" % (number, TILES[number][0]))
    spare = FIRST_SPARE_CODE
    for number in range(1, 121):
        if number not in table:
            table[spare] = number
            spare += 1
    if spare > 255:
        raise SystemExit("more tiles without a key than spare codes")
    return table


def write_map_trn(path, table):
    lines = ["%d" % table[code] for code in range(32, 256)]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


# The EGA palette registers: the power-on colours, and shimmer on the wave crests. Index 9
# (light blue) is used only for crests and swaps with light cyan; index 3 (cyan, the foam at
# the shore) swaps with light blue; blue water itself stays put.
WAVES = [
    (0, 255, "black: deep-water shading, outlines"),
    (1, 255, "blue: open water"),
    (2, 255, "green: grass, weeds, trees"),
    (3, 57, "cyan: foam along the shore; shimmers light blue"),
    (4, 255, "red: roofs, buoys"),
    (5, 255, "magenta: unused"),
    (20, 255, "brown: sand, wood"),
    (7, 255, "light grey: rocks, concrete"),
    (56, 255, "dark grey: shadows on land, rock shading"),
    (57, 59, "light blue: wave crests; shimmer light cyan"),
    (58, 255, "light green: grass blades, lily pads"),
    (59, 255, "light cyan"),
    (60, 255, "light red"),
    (61, 255, "light magenta"),
    (62, 255, "yellow: beach, flags"),
    (63, 255, "white: foam, buildings"),
]


def write_waves_pal(path):
    lines = []
    for index, (colour, alternate, what) in enumerate(WAVES):
        lines.append("%-4d index %d colour, %s" % (colour, index, what))
        lines.append("%-4d index %d alternate%s" % (alternate, index,
                                                      " (none)" if alternate == 255 else ""))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def tile_pixels(ed):
    return {n: paint_tile(n, ed) for n in range(1, 121)}


def write_sheet(path, ed, pixels):
    rows = [[0] * 256 for _ in range(128)]
    for n in range(1, 121):
        left, top = ((n - 1) % 16) * 16, ((n - 1) // 16) * 16
        for y in range(16):
            rows[top + y][left:left + 16] = pixels[n][y]
    write_indexed_png(path, 256, 128, rows, RGB[ed])


def text(rows, x, y, s, colour):
    for k, ch in enumerate(s):
        g = font8.glyph(ch)
        for j in range(8):
            for i in range(8):
                if g[j] & (0x80 >> i) and 0 <= y + j < len(rows) and 0 <= x + k * 8 + i < len(rows[0]):
                    rows[y + j][x + k * 8 + i] = colour


def write_gallery(path, ed, pixels, table):
    """Every tile doubled in size with its number and the key that places it."""
    chars = {}
    for code in range(32, 128):
        if table[code]:
            chars.setdefault(table[code], []).append(chr(code))
    for i, letter in enumerate(MARKER_LETTERS):
        chars.setdefault(92 + i, []).append("A-" + letter)
    cols, cell_w, cell_h = 10, 64, 56
    width, height = cols * cell_w, 12 * cell_h
    bg, ink, dim = (8, 15, 7) if ed == "ega" else (0, 3, 2)
    rows = [[bg] * width for _ in range(height)]
    for n in range(1, 121):
        cx, cy = ((n - 1) % cols) * cell_w, ((n - 1) // cols) * cell_h
        for y in range(32):
            for x in range(32):
                rows[cy + 4 + y][cx + 16 + x] = pixels[n][y // 2][x // 2]
        label = "%d" % n
        keys = chars.get(n, [])
        shown = " ".join("sp" if c == " " else c for c in keys)
        text(rows, cx + 2, cy + 40, label, dim)
        text(rows, cx + 2 + 8 * (len(label) + 1), cy + 40, shown[:5], ink)
    write_indexed_png(path, width, height, rows, RGB[ed])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description="Regenerates every file under data/.")
    parser.add_argument("--data", metavar="DIR", default=os.path.join(root, "data"),
                        help="write into DIR instead of data/")
    parser.add_argument("--no-lakes", action="store_true", help="leave out the sample lakes")
    args = parser.parse_args()
    os.makedirs(args.data, exist_ok=True)

    table = key_table()
    write_map_trn(os.path.join(args.data, "map.trn"), table)
    write_waves_pal(os.path.join(args.data, "waves.pal"))
    write_terrain_tsx(os.path.join(args.data, "terrain.tsx"))
    for ed in EDITIONS:
        pixels = tile_pixels(ed)
        write_sheet(os.path.join(args.data, "tiles-%s.png" % ed), ed, pixels)
        write_gallery(os.path.join(args.data, "gallery-%s.png" % ed), ed, pixels, table)
    if not args.no_lakes:
        import lakes
        lakes.write_all(os.path.join(args.data, "lakes"), table)


if __name__ == "__main__":
    main()
