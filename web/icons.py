#!/usr/bin/env python3
"""Draws the web app's icons from the EGA tile sheet, as the desktop icons are drawn.

The same 4x4-tile piece of a sample lake as the desktop's 64-pixel icon, enlarged by
whole pixels to the two sizes that browsers ask of an installable app.

Usage: icons.py SHEET.png map.trn LAKE.map COLUMN ROW OUTDIR
writes OUTDIR/icon-192.png and OUTDIR/icon-512.png.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "art"))
from icon import piece, read_key_table, read_lake_rows  # noqa: E402
from pngio import EGA_RGB, read_indexed_png, write_indexed_png  # noqa: E402

# size in pixels: magnification of the 64-pixel piece (4x4 tiles of 16 pixels)
SIZES = {192: 3, 512: 8}


def main():
    if len(sys.argv) != 7:
        raise SystemExit(__doc__)
    sheet_path, trn, lake, column, row, outdir = sys.argv[1:]
    _, _, sheet = read_indexed_png(sheet_path)
    keys = read_key_table(trn)
    rows = read_lake_rows(lake)
    os.makedirs(outdir, exist_ok=True)
    for size, scale in SIZES.items():
        pixels = piece(sheet, keys, rows, int(column), int(row), 4, scale)
        write_indexed_png(os.path.join(outdir, "icon-%d.png" % size), size, size, pixels, EGA_RGB)


if __name__ == "__main__":
    main()
