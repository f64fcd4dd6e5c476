"""The tile catalogue of Tarnview: what each of the 120 tiles shows, the characters that
place it, and how it is painted."""
import math

from paint import Grid, N, STRIP, side_mask, diag_mask, nub_mask, invert, hash01, render
import font8
from tables import PRINT_PATTERN

TILES = {}  # number -> (name, chars, painter)


def tile(number, name, chars=""):
    def register(fn):
        TILES[number] = (name, chars, fn)
        return fn
    return register


# --------------------------------------------------------------------------- helpers

def shore(g, mask, land="sand", water="water"):
    g.fill(water)
    g.fill(land, mask)


def grass_inland(g, depth=3):
    """Turns sand that lies deeper than `depth` pixels from any water into grass."""
    water = [(x, y) for y in range(N) for x in range(N) if g.m[y][x] in ("water", "shallow")]
    for y in range(N):
        for x in range(N):
            if g.m[y][x] == "sand":
                if all(abs(x - wx) + abs(y - wy) > depth for wx, wy in water):
                    g.m[y][x] = "grass"


def tuft(g, cx, cy, size=2, stem="weed", tip="weedtip"):
    """A weed tuft seen from above: a few fronds fanning out of one point."""
    g.set(cx, cy, stem)
    for i in range(1, size + 1):
        g.set(cx - i, cy - i, stem if i < size else tip)
        g.set(cx + i, cy - i, stem if i < size else tip)
        g.set(cx, cy - i - 1 if i == size else cy - i, tip if i == size else stem)
    g.set(cx - 1, cy + 1, stem)
    g.set(cx + 1, cy + 1, stem)


def reed(g, x, y0, y1, head=True):
    for y in range(y0, y1 + 1):
        g.set(x, y, "reed")
    if head:
        g.set(x, y0, "reedtip")
        g.set(x, y0 + 1, "reedtip")


def rock(g, cx, cy, rx, ry, mat="rock"):
    g.ellipse(cx, cy, rx, ry, mat)


def pattern_cells(p):
    """Centres of the set dots of a 4x3 print pattern, in tile pixels."""
    cells = []
    for j, row in enumerate(p):
        for i in range(4):
            if row & (8 >> i):
                cells.append((2 + 4 * i, 3 + 5 * j))
    return cells


# Sand seen through the water: drawn in the plain sand colour so it does not take a beach rim.
SUNK_SAND = (6, 3)


def submerged(g, shape_mask, mat="brown"):
    """Something under the surface: drawn as a checker with the water over it."""
    for y in range(N):
        for x in range(N):
            if shape_mask(x, y) and (x + y) % 2 == 0:
                g.m[y][x] = mat


def planks_ns(g, x0, x1, y0=0, y1=15, gap=3, offset=0):
    """A deck whose boards run east-west (a pier going north-south)."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g.set(x, y, "woodgap" if (y + offset) % gap == 0 else "wood")
    for y in range(y0, y1 + 1):
        if (y + offset) % gap == 1:
            g.set(x0, y, "woodhi")


def planks_ew(g, y0, y1, x0=0, x1=15, gap=3):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g.set(x, y, "woodgap" if x % gap == 0 else "wood")


# --------------------------------------------------------------------------- water

@tile(1, "open water", "~ ")
def _(g):
    g.fill("water")


@tile(90, "deep water", "d")
def _(g):
    g.fill("deep")


@tile(41, "shallows, sandy bottom", ".")
def _(g):
    g.fill("shallow")


@tile(42, "sand bar under water", ",")
def _(g):
    g.fill("shallow")
    submerged(g, lambda x, y: ((x - 7.5) / 7) ** 2 + ((y - 8) / 4.5) ** 2 <= 1, SUNK_SAND)


@tile(89, "sandy shallows near shore", ";")
def _(g):
    g.fill("shallow")
    submerged(g, lambda x, y: hash01(89, x // 2, y // 2) < 0.75, SUNK_SAND)


@tile(88, "hump (sunken island)", "u")
def _(g):
    g.fill("water")
    submerged(g, lambda x, y: ((x - 7.5) / 7.5) ** 2 + ((y - 7.5) / 7.5) ** 2 <= 1 and
              hash01(88, x, y) < 0.6, SUNK_SAND)
    submerged(g, lambda x, y: ((x - 7.5) / 4.5) ** 2 + ((y - 7.5) / 4) ** 2 <= 1, SUNK_SAND)
    submerged(g, lambda x, y: ((x - 7.5) / 2.5) ** 2 + ((y - 7.5) / 2) ** 2 <= 1, (8, 2))


@tile(11, "snag (dead branch)", "j")
def _(g):
    g.fill("water")
    g.casters = {"brown", "trunk"}
    g.pixels([(1, 1), (2, 2), (3, 3), (4, 3), (3, 1), (1, 4), (2, 3), (5, 4)], "trunk")


@tile(31, "rock ledge under water", "U")
def _(g):
    g.fill("water")
    submerged(g, lambda x, y: 3 <= x <= 14 and 2 + (x % 5 == 0) <= y <= 13 - (x % 3 == 0),
              "dgrey")
    for y in range(N):
        for x in range(N):
            if g.m[y][x] == "water" and (x + y) % 2 == 1 and 4 <= x <= 13 and 3 <= y <= 12:
                g.m[y][x] = "dgrey" if (x * y) % 3 else "grey"


@tile(36, "stump under water", "n")
def _(g):
    g.fill("water")
    submerged(g, lambda x, y: (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 16, "trunk")
    submerged(g, lambda x, y: 9 <= (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 30 and
              hash01(36, x, y) < 0.5, "trunk")


@tile(38, "brush pile under water", "N")
def _(g):
    g.fill("water")
    pts = set()
    for k in range(7):
        x0, y0 = 3 + int(hash01(38, k) * 10), 3 + int(hash01(38, k, 1) * 10)
        dx = 1 if hash01(38, k, 2) < 0.5 else -1
        for i in range(-3, 4):
            pts.add((x0 + i * dx, y0 + i // 2))
    submerged(g, lambda x, y: (x, y) in pts, "trunk")


@tile(40, "sunken log", "_")
def _(g):
    g.fill("water")
    submerged(g, lambda x, y: 1 <= x <= 14 and abs(y - (6 + x / 4)) <= 1.6, "trunk")


@tile(43, "flooded timber", "Y")
def _(g):
    g.fill("water")
    for cx, cy in ((3, 3), (11, 4), (6, 11), (13, 12)):
        submerged(g, lambda x, y, cx=cx, cy=cy: (x - cx) ** 2 + (y - cy) ** 2 <= 5, "trunk")


@tile(49, "creek channel", "c")
def _(g):
    g.fill("water")
    chan = (0, 3)
    for y in range(N):
        cx = 8 + round(3 * math.sin(y / 15 * 3.14159 * 2))
        if y % 3 != 2:
            g.set(cx - 3, y, chan)
            g.set(cx + 3, y, chan)
    for y in range(N):
        cx = 8 + round(3 * math.sin(y / 15 * 3.14159 * 2))
        g.set(cx, y, "deep")


@tile(50, "channel bend", "C")
def _(g):
    g.fill("water")
    for t in range(0, 16):
        x, y = t, 8 + round(3 * math.sin(t / 15 * 3.14159))
        if t % 3 != 2:
            g.set(x, y - 3, "channel")
            g.set(x, y + 3, "channel")
        g.set(x, y, "deep")


@tile(51, "drop-off", "D")
def _(g):
    g.fill("water")
    for y in range(N):
        for x in range(N):
            if x > 8 + (2 if (y // 4) % 2 else -1):
                g.m[y][x] = "deep"
    for y in range(0, N, 2):
        x = 8 + (2 if (y // 4) % 2 else -1)
        g.set(x, y, "channel")


# --------------------------------------------------------------------------- vegetation in water

@tile(2, "reeds", "i")
def _(g):
    g.fill("water")
    for x, y0, y1 in ((1, 0, 5), (3, 1, 6), (0, 3, 8), (5, 4, 10), (2, 7, 12), (4, 9, 13),
                      (1, 11, 15), (3, 12, 15), (6, 1, 5), (7, 8, 12), (6, 12, 15), (8, 3, 6),
                      (5, 13, 15)):
        reed(g, x, y0, y1, head=(x + y0) % 3 != 0)


@tile(4, "weeds", "w")
def _(g):
    g.fill("water")
    for cx, cy in pattern_cells(PRINT_PATTERN[4]):
        tuft(g, cx + (1 if cy > 8 else 0), cy + 1, 2)


@tile(5, "thick weeds", "W")
def _(g):
    g.fill("weedwater")
    for y in range(N):
        for x in range(N):
            if hash01(5, x, y) < 0.35:
                g.m[y][x] = "weed"
    for cx, cy in pattern_cells(PRINT_PATTERN[5]):
        tuft(g, cx, cy + 1, 2)


@tile(81, "weed edge", "k")
def _(g):
    g.fill("water")
    for y in range(N):
        for x in range(N):
            if x + y > 16 + 3 * hash01(81, y) and hash01(81, x, y) < 0.45:
                g.m[y][x] = "weed"
    for cx, cy in ((2, 3), (10, 3), (2, 9), (14, 9), (14, 14), (9, 14)):
        tuft(g, cx, cy, 2)


@tile(82, "weed mat", "M")
def _(g):
    g.fill("water")
    for y in range(N):
        for x in range(N):
            edge = 11 + 2 * math.sin(x / 2.5)
            if y < edge and hash01(82, x, y) < 0.8:
                g.m[y][x] = "weed" if hash01(82, x, y, 1) < 0.8 else "weedtip"


def lily_pad(g, cx, cy, r, notch, mat="lily"):
    for y in range(N):
        for x in range(N):
            dx, dy = x - cx, y - cy
            if dx * dx + dy * dy <= r * r + 0.5:
                inside_notch = (notch == 0 and dx > 0 and abs(dy) <= dx / 4) or \
                               (notch == 1 and dy < 0 and abs(dx) <= -dy / 4) or \
                               (notch == 2 and dx < 0 and abs(dy) <= -dx / 4) or \
                               (notch == 3 and dy > 0 and abs(dx) <= dy / 4)
                if not inside_notch:
                    rim = dx * dx + dy * dy > (r - 1) ** 2 and dx + dy > 0
                    g.m[y][x] = "lilyd" if rim and mat == "lily" else mat


@tile(79, "lily pads", "l")
def _(g):
    g.fill("water")
    for cx, cy, r, n in ((4, 4, 3.4, 0), (12, 3, 2.4, 3), (4, 12, 2.4, 1), (11, 11, 3.6, 2),
                         (14, 7, 1.2, 0)):
        lily_pad(g, cx, cy, r, n)
    for cx, cy in ((4, 4), (11, 11)):
        g.set(cx - 1, cy - 2, "lilyd")
        g.set(cx - 2, cy - 1, "lilyd")


@tile(76, "lily pads in flower", "L")
def _(g):
    g.fill("water")
    for cx, cy, r, n in ((3, 3, 2.8, 0), (11, 4, 3.4, 3), (5, 11, 3.4, 1), (13, 12, 2.6, 2)):
        lily_pad(g, cx, cy, r, n, "lilyd")
        g.set(cx - 1, cy - 1, "lily")
    for fx, fy in ((11, 4), (5, 11)):
        g.pixels([(fx, fy - 1), (fx - 1, fy), (fx + 1, fy), (fx, fy + 1)], "flower")
        g.set(fx, fy, "flowerc")


# --------------------------------------------------------------------------- rocks

def rocks_in_water(g, spots, mat="rock"):
    g.fill("water")
    g.casters = {mat}
    for cx, cy, rx, ry in spots:
        rock(g, cx, cy, rx, ry, mat)


@tile(20, "rocks", "r")
def _(g):
    rocks_in_water(g, [(5, 3, 2.4, 2.0), (12.5, 2.5, 2.0, 1.7), (7, 8.5, 2.8, 2.3),
                       (4, 13, 2.2, 1.8), (12.5, 12.5, 2.6, 2.2)])


@tile(21, "scattered stones", "'")
def _(g):
    rocks_in_water(g, [(5, 2, 1.5, 1.3), (13, 3, 1.8, 1.4), (6, 7.5, 2.0, 1.6), (10, 9, 1.3, 1.2),
                       (4.5, 13, 1.8, 1.4), (13.5, 12.5, 1.8, 1.5)])


@tile(22, "rock pile", "K")
def _(g):
    rocks_in_water(g, [(5, 3.5, 2.6, 2.2), (12.5, 3, 2.2, 2.0), (5, 9, 2.6, 2.6),
                       (12.5, 12.5, 2.6, 2.2), (6, 13.5, 2.2, 1.8), (9.5, 9.5, 2.0, 1.8)])


@tile(23, "rocks and weeds", "Q")
def _(g):
    rocks_in_water(g, [(5, 3, 2.4, 2.0), (12.5, 3, 2.2, 1.8), (4.5, 13, 2.4, 2.0), (12.5, 12.5, 2.2, 1.9)])
    tuft(g, 6, 9, 2)
    tuft(g, 11, 9, 1)


@tile(24, "flat rocks", "F")
def _(g):
    rocks_in_water(g, [(5, 3, 3.4, 1.6), (12.5, 3, 2.6, 1.4), (6, 8, 3.6, 1.6), (5, 13, 3.2, 1.5),
                       (12.5, 12.5, 2.8, 1.5)])


@tile(80, "boulders", "R")
def _(g):
    rocks_in_water(g, [(4.5, 3.5, 3.6, 3.0), (12, 3, 3.0, 2.6), (5, 11.5, 3.4, 3.2),
                       (12, 11.5, 3.8, 3.2)])


@tile(83, "big boulder", "o")
def _(g):
    rocks_in_water(g, [(7.5, 7.5, 6.2, 5.6)])
    g.pixels([(6, 6), (9, 9), (5, 10)], "dgrey")


@tile(84, "concrete piling", "O")
def _(g):
    g.fill("water")
    g.casters = {"concrete"}
    g.rect(4, 4, 11, 11, "concrete")
    g.rect(4, 4, 11, 4, "white")
    g.rect(4, 4, 4, 11, "white")
    g.rect(11, 5, 11, 11, "concrete2")
    g.rect(5, 11, 11, 11, "concrete2")
    g.rect(7, 7, 8, 8, "concrete2")


@tile(30, "gravel shoal", "v")
def _(g):
    g.fill("shallow")
    g.casters = {"rock"}
    for y in range(N):
        for x in range(N):
            if hash01(30, x, y) < 0.35:
                g.m[y][x] = "dgrey" if hash01(30, x, y, 2) < 0.5 else "grey"
    rock(g, 6, 8, 2.0, 1.6)
    rock(g, 13, 8, 1.8, 1.5)


@tile(37, "rip-rap", "x")
def _(g):
    g.fill("rockd")
    for cx, cy in ((2, 2), (7, 1), (12, 2), (4, 6), (10, 6), (15, 6), (1, 10), (7, 10), (12, 11),
                   (3, 14), (9, 15), (14, 15)):
        rock(g, cx, cy, 2.3, 1.9, "rock")


@tile(39, "dark boulder field", "X")
def _(g):
    g.fill("grey")
    for cx, cy in ((2, 2), (10, 2), (6, 7), (14, 7), (2, 12), (10, 12)):
        rock(g, cx, cy, 2.8, 2.3, "rockd")


@tile(87, "stony ground", "S")
def _(g):
    g.fill("sand")
    g.casters = {"rock"}
    for cx, cy, r in ((5, 2, 1.8), (13, 2, 1.6), (2, 8, 2.0), (6, 13, 1.8), (13, 13, 1.9),
                      (10, 7, 1.0)):
        rock(g, cx, cy, r, r * 0.85)


# --------------------------------------------------------------------------- land

@tile(10, "sand", "s5")
def _(g):
    g.fill("sand")


@tile(3, "grass", "g")
def _(g):
    g.fill("grass")


@tile(78, "meadow", "G")
def _(g):
    g.fill("lawn")
    for x, y in ((3, 4), (11, 2), (7, 10), (13, 12), (2, 13)):
        g.set(x, y, "flower")


@tile(7, "tree", "t")
def _(g):
    g.fill("grass")
    g.casters = {"tree", "treehi", "treedk"}
    g.disc(7.5, 7.5, 6.6, "treedk")
    g.disc(7.2, 7.2, 5.8, "tree")
    g.disc(5.5, 5.5, 2.8, "treehi", only={"tree"})
    for x, y in ((9, 4), (4, 9), (10, 9), (7, 11), (11, 6)):
        g.set(x, y, "treehi")
    for x, y in ((6, 7), (9, 10), (11, 11), (8, 8)):
        g.set(x, y, "treedk")


@tile(77, "stumps", "T")
def _(g):
    g.fill("earth")
    g.casters = {"trunk", "woodhi"}
    for cx, cy in ((5, 3), (13, 3), (2, 8), (10, 8), (5, 13), (13, 13)):
        g.disc(cx, cy, 1.7, "trunk")
        g.set(cx, cy, "woodhi")


@tile(52, "footpath", "p")
def _(g):
    g.fill("grass")
    for y in range(N):
        for x in range(N):
            if 6 + (x % 5 == 0) <= y <= 9 - (x % 7 == 3):
                g.m[y][x] = "earth"
    for cx, cy in ((2, 2), (10, 2), (2, 13), (10, 13)):
        g.disc(cx, cy, 1.5, "treedk")
        g.set(cx, cy, "tree")
        g.set(cx - 1, cy - 1, "treehi")


@tile(53, "dirt road", "P")
def _(g):
    g.fill("earth")
    for y in range(N):
        for x in range(N):
            if y <= 1 + (x % 4 == 1) or y >= 14 - (x % 4 == 3):
                g.m[y][x] = "grass"
    for x in range(N):
        if x % 4 != 3:
            g.set(x, 5, "mud")
            g.set(x, 10, "mud")


def sandy_shallows(g, tile, corner):
    """Water over a sand spit that runs out from a corner point."""
    g.fill("water")
    cx, cy = (0, 15) if corner == "sw" else (15, 15)
    g.fill("shallow", lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= 100)
    submerged(g, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= 64 and
              hash01(tile, x // 2, y // 2) < 0.7, SUNK_SAND)


@tile(66, "sandy shallows, corner southwest", "z")
def _(g):
    sandy_shallows(g, 66, "sw")
    g.fill("sand", nub_mask(66, "sw", STRIP))


@tile(67, "sandy shallows, corner southeast", "Z")
def _(g):
    sandy_shallows(g, 67, "se")
    g.fill("sand", nub_mask(67, "se", STRIP))


# --------------------------------------------------------------------------- shores
# Digits follow the number pad: the land lies toward the key's direction.

@tile(54, "shore, land north", "8")
def _(g):
    shore(g, side_mask(54, "n"))


@tile(55, "shore, land south", "2")
def _(g):
    shore(g, side_mask(55, "s"))


@tile(60, "shore, land west", "4")
def _(g):
    shore(g, side_mask(60, "w"))


@tile(62, "shore, land east", "6")
def _(g):
    shore(g, side_mask(62, "e"))


@tile(45, "shore, land northwest", "7")
def _(g):
    shore(g, diag_mask(45, "nw"))


@tile(46, "shore with beach grass, land northeast", "9")
def _(g):
    shore(g, diag_mask(46, "ne"))
    for x, y in ((13, 1), (9, 2), (14, 6), (11, 4), (6, 1)):
        g.pixels([(x, y), (x - 1, y - 1), (x + 1, y - 1), (x, y - 1)], "weed")
        g.set(x, y - 2, "weedtip")


@tile(47, "shore, land southeast", "3")
def _(g):
    shore(g, diag_mask(47, "se"))


@tile(48, "shore, land southwest", "1")
def _(g):
    shore(g, diag_mask(48, "sw"))


@tile(35, "shore corner, northwest", "q")
def _(g):
    shore(g, nub_mask(35, "nw"))


@tile(34, "shore corner, northeast", "e")
def _(g):
    shore(g, nub_mask(34, "ne"))


# Heavy banks: mostly land with the water at one side (shifted digits).

@tile(25, "bank, land north", "*")
def _(g):
    shore(g, side_mask(25, "n", 7))


@tile(9, "bank, water north", "@")
def _(g):
    shore(g, side_mask(9, "s", 11))


@tile(13, "bank, land west", "$")
def _(g):
    shore(g, side_mask(13, "w", 8))


@tile(14, "bank, land east", "^")
def _(g):
    shore(g, side_mask(14, "e", 8))


@tile(8, "bank, water northeast", "%")
def _(g):
    shore(g, invert(lambda x, y: ((x - 15.5) / 11.5) ** 2 + ((y + 0.5) / 6.0) ** 2 <= 1))


@tile(59, "bank, water northwest", ")")
def _(g):
    shore(g, invert(lambda x, y: ((x + 0.5) / 5.5) ** 2 + ((y + 0.5) / 5.5) ** 2 <= 1))


@tile(68, "bank turning, northwest", "&")
def _(g):
    shore(g, lambda x, y: x < 8 - (3 * max(0, y - 9) / 6) + 0.5 * math.sin(y))


@tile(69, "bank turning, northeast", "(")
def _(g):
    shore(g, lambda x, y: 15 - x < 8 - (4 * max(0, y - 9) / 6))


@tile(70, "bank turning, southeast", "#")
def _(g):
    shore(g, lambda x, y: 15 - x < 8 - (4 * max(0, 6 - y) / 6))


@tile(71, "bank turning, southwest", "!")
def _(g):
    shore(g, lambda x, y: x < 5 + (4 * max(0, y - 9) / 6))


@tile(12, "cove, land west", "[")
def _(g):
    shore(g, lambda x, y: x < 8 - 4 * math.sin(3.14159 * y / 15) ** 2)


@tile(27, "cove, land east", "]")
def _(g):
    shore(g, lambda x, y: 15 - x < 8 - 4 * math.sin(3.14159 * y / 15) ** 2)


@tile(28, "cove in a bank, land east", "}")
def _(g):
    shore(g, lambda x, y: 15 - x < 9 - 4 * math.sin(3.14159 * y / 15) ** 2,
          land="earth")


@tile(29, "point west, land east", "<")
def _(g):
    shore(g, lambda x, y: 15 - x < STRIP + 4 * math.sin(3.14159 * y / 15) ** 2)


@tile(61, "point east, land west", ">")
def _(g):
    shore(g, lambda x, y: x < STRIP + 4 * math.sin(3.14159 * y / 15) ** 2)


@tile(63, "rocky point west", "{")
def _(g):
    shore(g, lambda x, y: 15 - x < STRIP + 4 * math.sin(3.14159 * y / 15) ** 2)
    g.casters = {"rock"}
    rock(g, 6, 7.5, 1.8, 1.6)
    rock(g, 9, 5, 1.2, 1.0)


@tile(64, "point south, land north", "V")
def _(g):
    shore(g, lambda x, y: y < STRIP + 5 * math.sin(3.14159 * x / 15) ** 2)


@tile(65, "point north, land south", "A")
def _(g):
    shore(g, lambda x, y: 15 - y < STRIP + 5 * math.sin(3.14159 * x / 15) ** 2)


@tile(58, "headland, land south", "H")
def _(g):
    shore(g, lambda x, y: 15 - y < 11 + 5 * math.sin(3.14159 * x / 15) ** 2)
    grass_inland(g, 3)


@tile(56, "sandbar off a south shore", "a")
def _(g):
    g.fill("water")
    g.fill("shallow", lambda x, y: ((x - 7.5) / 5.5) ** 2 + ((y - 15.5) / 9) ** 2 <= 1)
    g.fill("sand", side_mask(56, "s", 3, 0.6))


@tile(72, "grassy bank, land north", "E")
def _(g):
    shore(g, side_mask(72, "n", 7))
    grass_inland(g, 2)


@tile(73, "reedy shore, land north", "J")
def _(g):
    shore(g, side_mask(73, "n"))
    for x in range(0, N, 2):
        top = 5 + (x % 4 == 0)
        reed(g, x, top, top + 3 + (x % 3), head=(x % 4 == 2))


@tile(74, "reedy shore, land south", "/")
def _(g):
    shore(g, side_mask(74, "s"))
    for x in range(1, N, 2):
        bottom = 10 - (x % 4 == 1)
        reed(g, x, bottom - 3 - (x % 3), bottom, head=(x % 4 == 3))


@tile(75, "grassy bank, land south", "`")
def _(g):
    shore(g, side_mask(75, "s", 7))
    grass_inland(g, 2)


@tile(26, "muddy shore, land south", ":")
def _(g):
    shore(g, side_mask(26, "s"), land="earth")


@tile(32, "rip-rap shore, southeast", "\\")
def _(g):
    g.fill("water")
    g.fill("rockd", diag_mask(32, "se"))
    for cx, cy in ((14, 4), (10, 9), (14, 10), (6, 14), (12, 14), (3, 15), (9, 13)):
        if diag_mask(32, "se")(int(cx), int(cy)):
            rock(g, cx, cy, 2.0, 1.7, "rock")


@tile(33, "rip-rap shore, northeast", "\"")
def _(g):
    g.fill("water")
    g.fill("rockd", diag_mask(33, "ne"))
    for cx, cy in ((4, 1), (9, 2), (14, 2), (11, 6), (14, 8), (8, 4), (14, 12)):
        if diag_mask(33, "ne")(int(cx), int(cy)):
            rock(g, cx, cy, 2.0, 1.7, "rock")


# --------------------------------------------------------------------------- structures

@tile(15, "pier, north-south", "|")
def _(g):
    g.fill("water")
    g.casters = {"wood", "woodgap", "woodhi", "post"}
    planks_ns(g, 4, 11)
    for y in (1, 7, 13):
        g.set(3, y, "post")
        g.set(12, y, "post")


@tile(16, "pier with bollards", "I")
def _(g):
    g.fill("water")
    g.casters = {"wood", "woodgap", "woodhi", "post", "grey"}
    planks_ns(g, 4, 11)
    for y in (3, 11):
        g.rect(5, y, 6, y + 1, "grey")
        g.rect(9, y, 10, y + 1, "grey")
        g.set(6, y + 1, "dgrey")
        g.set(10, y + 1, "dgrey")


@tile(17, "concrete pier", "=")
def _(g):
    g.fill("water")
    g.casters = {"concrete", "concrete2", "white"}
    g.rect(4, 0, 11, 15, "concrete")
    for y in range(0, N, 4):
        g.rect(4, y, 11, y, "concrete2")
    g.rect(4, 0, 4, 15, "white")
    g.rect(11, 0, 11, 15, "concrete2")


@tile(18, "boardwalk on sand", "+")
def _(g):
    g.fill("sand")
    g.casters = {"wood", "woodgap", "woodhi"}
    planks_ns(g, 4, 11)


@tile(19, "footbridge", "y")
def _(g):
    g.fill("water")
    g.casters = {"wood", "woodgap", "woodhi", "post"}
    planks_ns(g, 6, 9, gap=2)
    for y in range(0, N, 4):
        g.set(5, y, "post")
        g.set(10, y, "post")


@tile(86, "dock, east-west", "-")
def _(g):
    g.fill("water")
    g.casters = {"wood", "woodgap", "post", "grey"}
    planks_ew(g, 4, 11)
    g.rect(0, 3, 15, 3, "grey")
    g.rect(0, 12, 15, 12, "grey")
    for x in (1, 8):
        g.rect(x, 2, x + 1, 3, "post")
        g.rect(x, 12, x + 1, 13, "post")


@tile(85, "boat ramp", "m")
def _(g):
    g.fill("sand")
    g.rect(2, 0, 13, 15, "concrete")
    for y in range(1, N, 3):
        g.rect(3, y, 12, y, "concrete2")
    g.rect(2, 0, 2, 15, "white")
    g.rect(13, 0, 13, 15, "concrete2")
    g.rect(0, 13, 15, 15, "water")
    g.rect(3, 13, 12, 15, "shallow")


@tile(44, "boathouse", "B")
def _(g):
    # A plank roof with its ridge running east-west, a slip door in the south wall.
    g.fill("wood")
    for y in range(N):
        for x in range(N):
            if x % 4 == (0 if y < 8 else 2):
                g.m[y][x] = "woodgap"
            elif y in (1, 14):
                g.m[y][x] = "woodhi" if y == 1 else "post"
    g.rect(0, 7, 15, 8, "dgrey")
    g.rect(0, 0, 15, 0, "roofdk")
    g.rect(0, 15, 15, 15, "roofdk")
    g.rect(0, 0, 0, 15, "roofdk")
    g.rect(15, 0, 15, 15, "roofdk")
    g.rect(5, 15, 10, 15, "water")


@tile(91, "house", "h")
def _(g):
    g.fill("lawn")
    g.casters = {"white", "grey", "dgrey", "lred", "red"}
    # A gabled roof seen from above: the sunlit slope white, the far slope grey.
    g.rect(1, 2, 14, 7, "white")
    g.rect(1, 8, 14, 13, "grey")
    g.rect(1, 7, 14, 7, "dgrey")
    for x in range(2, 14, 3):
        g.set(x, 4, "grey")
        g.set(x + 1, 10, "dgrey")
    g.rect(1, 2, 1, 13, "dgrey")
    g.rect(14, 2, 14, 13, "dgrey")
    g.rect(11, 3, 12, 5, "red")
    g.set(11, 3, "lred")
    g.rect(6, 14, 8, 15, "earth")


@tile(57, "weigh-in tent", "f")
def _(g):
    g.fill("sand")
    g.casters = {"yellow", "brown", "trunk"}
    g.rect(3, 1, 12, 10, "yellow")
    for y in range(1, 11):
        for x in range(3, 13):
            if (x - 3) % 4 == 3:
                g.m[y][x] = "brown"
    g.rect(3, 10, 12, 10, "brown")
    g.rect(6, 11, 6, 14, "trunk")
    g.set(7, 12, "red")
    g.set(8, 12, "red")
    g.set(7, 13, "red")


@tile(6, "buoy", "b")
def _(g):
    g.fill("water")
    g.casters = {"red", "lred", "white", "grey"}
    g.disc(7.5, 7.5, 3.2, "red")
    g.rect(5, 7, 10, 8, "white")
    g.set(6, 6, "lred")
    g.set(6, 5, "lred")
    g.pixels([(3, 11), (4, 12), (12, 11), (11, 12)], "foam")


# --------------------------------------------------------------------------- markers

MARKER_LETTERS = "QWERTYUIOPASDFGHJKLZXCVBNM"


def marker(g, letter, around, plate, ink, frame):
    g.fill(around)
    g.rect(1, 3, 14, 12, frame)
    g.rect(2, 4, 13, 11, plate)
    rows = font8.glyph(letter)
    for j in range(8):
        for i in range(8):
            if rows[j] & (0x80 >> i):
                g.set(4 + i, 4 + j, ink)


for _i, _letter in enumerate(MARKER_LETTERS):
    _n = 92 + _i

    def _paint(g, letter=_letter, n=_n):
        if n <= 93:
            marker(g, letter, "sand", "wood", (14, 0), "woodgap")
        elif n <= 96:
            marker(g, letter, "water", "wood", (14, 0), "woodgap")
        else:
            marker(g, letter, "black", "black", "white", "dgrey")
    TILES[_n] = ("marker " + _letter, "", _paint)


@tile(118, "start line", "0")
def _(g):
    g.fill("black")
    for y in range(5, 11):
        for x in range(N):
            g.set(x, y, "white" if (x // 2 + y // 2) % 2 == 0 else "black")



@tile(119, "navigation post", "?")
def _(g):
    g.fill("water")
    g.casters = {"white", "red", "grey"}
    g.rect(6, 1, 9, 14, "white")
    for y in range(1, 15, 4):
        g.rect(6, y, 9, y + 1, "red")
    g.rect(9, 1, 9, 14, "grey")


@tile(120, "blank", "")
def _(g):
    g.fill("black")


def paint_tile(number, ed):
    g = Grid(number)
    if number in TILES:
        TILES[number][2](g)
    else:
        g.fill("black")
    return render(g, ed)
