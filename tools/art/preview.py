#!/usr/bin/env python3
"""Renders a .map file with a tile sheet, 16 pixels per cell, for reviewing lakes.

Usage: preview.py LAKE.map OUT.png [--edition ega|cga] [--data DIR]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import EGA_RGB, CGA_RGB, read_indexed_png, write_indexed_png  # noqa: E402


def read_key_table(path):
    table = [0] * 256
    numbers = [int(line.split()[0]) for line in open(path, "rb").read().decode("ascii").split("\r\n")
               if line.strip()]
    for i, n in enumerate(numbers[:96]):
        table[32 + i] = n & 255
    return table


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("map")
    parser.add_argument("out")
    parser.add_argument("--edition", default="ega")
    parser.add_argument("--data", default=os.path.join(here, "..", "..", "data"))
    args = parser.parse_args()
    table = read_key_table(os.path.join(args.data, "map.trn"))
    _, _, sheet = read_indexed_png(os.path.join(args.data, "tiles-%s.png" % args.edition))
    lines = open(args.map, "rb").read().split(b"\r\n")
    rows = lines[3:33]
    out = [[0] * (75 * 16) for _ in range(30 * 16)]
    for y, row in enumerate(rows):
        for x in range(75):
            t = table[row[x]] if x < len(row) else 0
            if not 1 <= t <= 120:
                continue
            sx, sy = ((t - 1) % 16) * 16, ((t - 1) // 16) * 16
            for j in range(16):
                out[y * 16 + j][x * 16:x * 16 + 16] = sheet[sy + j][sx:sx + 16]
    write_indexed_png(args.out, 75 * 16, 30 * 16, out, EGA_RGB if args.edition == "ega" else CGA_RGB)


if __name__ == "__main__":
    main()
