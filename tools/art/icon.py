#!/usr/bin/env python3
"""Draws the desktop icons of an edition from its own tile sheet.

The icon is a small piece of a sample lake, laid with the edition's tiles at their own
pixel size: one tile at 16x16, 2x2 tiles at 32, 3x3 at 48 and 4x4 at 64, and the 4x4
piece doubled and quadrupled for 128 and 256, so every size stays crisp pixel art.

Usage: icon.py SHEET.png map.trn LAKE.map ega|cga COLUMN ROW OUTDIR
writes OUTDIR/NxN/apps/tarnview-EDITION.png (hicolor layout) for every size. COLUMN and
ROW are the map cell at the top left of the 4x4 piece; the smaller pieces share its
top-left corner shifted to keep the piece's middle.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import CGA_RGB, EGA_RGB, read_indexed_png, write_indexed_png  # noqa: E402

TILE = 16
SHEET_COLUMNS = 16
# size in pixels: (tiles across, magnification)
SIZES = {16: (1, 1), 32: (2, 1), 48: (3, 1), 64: (4, 1), 128: (4, 2), 256: (4, 4)}


def read_key_table(path):
    """Tile number of each character code 32..127, read one number a line as map.trn is."""
    with open(path, "rb") as f:
        numbers = [int(line.split()[0]) for line in f.read().split(b"\r\n") if line.strip()]
    return {32 + i: n & 0xFF for i, n in enumerate(numbers[:96])}


def read_lake_rows(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    return lines[3:33]  # after the description, width and height


def tile_pixel(sheet, tile, x, y):
    column, row = (tile - 1) % SHEET_COLUMNS, (tile - 1) // SHEET_COLUMNS
    return sheet[row * TILE + y][column * TILE + x]


def piece(sheet, keys, rows, left, top, across, scale):
    size = across * TILE * scale
    out = []
    for py in range(size):
        line = []
        for px in range(size):
            x, y = px // scale, py // scale
            tile = keys.get(rows[top + y // TILE][left + x // TILE], 0)
            line.append(tile_pixel(sheet, tile, x % TILE, y % TILE) if 1 <= tile <= 120 else 0)
        out.append(line)
    return out


def main():
    if len(sys.argv) != 8:
        raise SystemExit(__doc__)
    sheet_path, trn, lake, edition, column, row, outdir = sys.argv[1:]
    _, _, sheet = read_indexed_png(sheet_path)
    keys = read_key_table(trn)
    rows = read_lake_rows(lake)
    palette = EGA_RGB if edition == "ega" else CGA_RGB
    for size, (across, scale) in SIZES.items():
        shift = (4 - across) // 2
        pixels = piece(sheet, keys, rows, int(column) + shift, int(row) + shift, across, scale)
        folder = os.path.join(outdir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_indexed_png(os.path.join(folder, "tarnview-%s.png" % edition), size, size, pixels, palette)


if __name__ == "__main__":
    main()
