"""Overview colours and print patterns of the tiles, as the views use them.

The art follows these: a tile's two main colours are its A and B entries of its edition,
and its rough shape follows its 4x3 print pattern, so the overview and the printed plan
read like the map.
"""

_CGA_A = """0 3 1 1 1 2 1 0 0 3 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0 0 0 0 0 3 3 2
2 2 2 3 3 3 3 3 3 3 3 3 0 1 0 0  3 0 0 1 3 0 0 0 2 3 0 0 0 0 0 0
0 0 3 0 3 0 3 0 3 0 3 1 3 1 1 0  1 1 2 2 3 0 3 0 3 0 2 0 0 0 0 0"""
_CGA_B = """0 0 1 0 0 2 0 3 3 3 0 0 0 0 3 3  3 3 3 2 2 2 2 2 0 0 0 0 0 2 0 0
0 0 0 1 2 1 2 0 0 0 0 2 0 2 0 0  0 0 0 3 1 0 0 0 0 0 3 0 0 0 0 0
0 3 0 3 0 3 0 3 0 3 0 0 0 0 1 2  0 0 3 2 0 3 2 0 3 0 1 0 0 0 0 0"""
_EGA_A = """1 1 2 1 2 4 2 6 6 6 1 6 6 1 6 6  7 6 1 1 1 1 1 1 6 1 1 6 1 7 7 1
7 1 1 6 7 6 8 6 1 1 6 6 6 6 1 1  1 1 1 2 6 1 1 1 14 6 6 6 6 1 1 1
1 6 6 6 1 1 6 6 6 1 1 2 6 10 10 7  1 2 7 7 7 6 7 6 6 1 15 6 6 6 6 6"""
_EGA_B = """1 2 10 2 1 7 2 1 1 6 1 1 1 6 6 6  7 6 6 7 7 7 7 7 1 6 6 1 6 8 8 7
1 1 1 1 8 1 7 1 6 6 1 6 1 2 6 6  0 0 0 6 2 6 6 1 14 6 6 1 1 6 6 6
6 6 6 1 6 6 1 1 1 6 6 1 6 10 1 1  2 1 8 7 6 7 6 6 6 1 15 6 6 1 1 1"""
_PATTERNS = """000 000 848 A5A AB3 AB3 060 272 8FF 0FF FFF 800 C8C CCC 333 666
666 666 666 666 545 545 545 545 545 F00 00F 313 313 131 050 000
37F 731 100 800 000 5A5 000 5A5 000 000 000 000 FAF EC8 731 137
8CE 242 242 242 AFA 5F5 F00 00F 06F 664 6FF 7FF 888 8C8 111 131
F60 06F 008 001 CC8 331 133 88C F00 F00 00F 00F AB3 5A5 A5A 55A
545 AB3 AB0 060 060 AAA F0F 585 000 000 000 99B 0F0 0F0 5A5 5A5
5A5 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0 0F0
0F0 0F0 0F0 0F0 0F0 0F0 0F0 666 000 000 000 000 000 000 000 000
000"""


def _table(text):
    values = [0] + [int(v) for v in text.split()]  # index 0: no tile
    return values + [0] * (129 - len(values))


COLOUR_A = {"cga": _table(_CGA_A), "ega": _table(_EGA_A)}
COLOUR_B = {"cga": _table(_CGA_B), "ega": _table(_EGA_B)}
PRINT_PATTERN = [tuple(int(c, 16) for c in p) for p in _PATTERNS.split()]


def pattern_rows(tile):
    """The print pattern as three strings of '#' and '.', top row first."""
    return ["".join("#" if r & (8 >> s) else "." for s in range(4)) for r in PRINT_PATTERN[tile]]
