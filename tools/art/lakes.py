"""The sample lakes: each is drawn as land and water, its shoreline tiled automatically,
then dressed with weeds, rocks, docks and buildings. Written in the .map format (CR LF,
description, width 75, height 30, 30 rows of 75 tile characters)."""
import math
import os
import random

W, H = 75, 30

# Tile numbers used here (see tiles.py).
WATER, DEEP, SHALLOWS, SANDBAR = 1, 90, 41, 42
SAND, GRASS, MEADOW, TREE, STUMPS, STONY = 10, 3, 78, 7, 77, 87
SHORE = {"n": 54, "s": 55, "w": 60, "e": 62, "nw": 45, "ne": 46, "se": 47, "sw": 48}
NUB = {"nw": 35, "ne": 34, "sw": 66, "se": 67}
REEDY = {"n": 73, "s": 74}
REEDS, WEEDS, THICK, WEEDEDGE, WEEDMAT = 2, 4, 5, 81, 82
LILY, LILYF = 79, 76
ROCKS, STONES, ROCKPILE, BOULDERS, BIGROCK = 20, 21, 22, 80, 83
STUMP_UW, BRUSH, LOG, TIMBER, HUMP, SNAG = 36, 38, 40, 43, 88, 11
CHANNEL, BEND, DROPOFF = 49, 50, 51
PIER, PIER_END, CONCRETE, BOARDWALK, FOOTBRIDGE, DOCK_EW = 15, 16, 17, 18, 19, 86
RAMP, BOATHOUSE, HOUSE, TENT, BUOY, PATH, ROAD = 85, 44, 91, 57, 6, 52, 53
RIPRAP, DARKROCKS, PILING = 37, 39, 84
PATH_NS = SAND  # a track to a ramp is just open sand


class Lake:
    def __init__(self, description, seed):
        self.description = description
        self.rng = random.Random(seed)
        self.land = [[True] * W for _ in range(H)]
        self.tile = [[SAND] * W for _ in range(H)]
        self.fixed = set()  # cells placed by hand, left alone by the dressing

    # --- shape
    def dig(self, inside):
        for y in range(H):
            for x in range(W):
                if inside(x, y):
                    self.land[y][x] = False

    def raise_land(self, inside):
        for y in range(H):
            for x in range(W):
                if inside(x, y):
                    self.land[y][x] = True

    def is_land(self, x, y):
        if 0 <= x < W and 0 <= y < H:
            return self.land[y][x]
        return True  # the map edge counts as land, so the lake is closed

    def clean(self):
        """Fills water cells that the shore tiles cannot draw (land on opposite or three
        sides) until none is left."""
        changed = True
        while changed:
            changed = False
            for y in range(H):
                for x in range(W):
                    if self.land[y][x]:
                        continue
                    n, s = self.is_land(x, y - 1), self.is_land(x, y + 1)
                    w, e = self.is_land(x - 1, y), self.is_land(x + 1, y)
                    if (n and s) or (w and e):
                        self.land[y][x] = True
                        changed = True

    # --- tiling
    def distance_to_land(self):
        dist = [[0 if self.land[y][x] else 99 for x in range(W)] for y in range(H)]
        for _ in range(W):
            changed = False
            for y in range(H):
                for x in range(W):
                    if dist[y][x]:
                        best = min([dist[yy][xx] for xx, yy in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))
                                    if 0 <= xx < W and 0 <= yy < H] + [0 if not (0 < x < W - 1 and 0 < y < H - 1) else 99]) + 1
                        if best < dist[y][x]:
                            dist[y][x] = best
                            changed = True
            if not changed:
                break
        return dist

    def shore_kind(self, x, y):
        L = self.is_land
        n, s, w, e = L(x, y - 1), L(x, y + 1), L(x - 1, y), L(x + 1, y)
        if n and w:
            return "nw"
        if n and e:
            return "ne"
        if s and e:
            return "se"
        if s and w:
            return "sw"
        for side, flag in (("n", n), ("s", s), ("w", w), ("e", e)):
            if flag:
                return side
        for corner, dx, dy in (("nw", -1, -1), ("ne", 1, -1), ("sw", -1, 1), ("se", 1, 1)):
            if L(x + dx, y + dy):
                return "nub-" + corner
        return None

    def tile_shores(self):
        self.dist = self.distance_to_land()
        for y in range(H):
            for x in range(W):
                if self.land[y][x]:
                    near_water = any(not self.is_land(x + dx, y + dy)
                                     for dx in (-1, 0, 1) for dy in (-1, 0, 1))
                    self.tile[y][x] = SAND if near_water else GRASS
                    continue
                kind = self.shore_kind(x, y)
                if kind is None:
                    self.tile[y][x] = DEEP if self.dist[y][x] >= 4 else WATER
                elif kind.startswith("nub-"):
                    self.tile[y][x] = NUB[kind[4:]]
                else:
                    self.tile[y][x] = SHORE[kind]

    # --- dressing
    def put(self, x, y, t):
        if 0 <= x < W and 0 <= y < H:
            self.tile[y][x] = t
            self.fixed.add((x, y))

    def free_water(self, x, y, min_dist=1):
        return (0 <= x < W and 0 <= y < H and not self.land[y][x] and (x, y) not in self.fixed
                and self.dist[y][x] >= min_dist and self.tile[y][x] in (WATER, DEEP))

    def scatter(self, tiles, count, where):
        placed = 0
        for _ in range(count * 40):
            if placed >= count:
                break
            x, y = self.rng.randrange(W), self.rng.randrange(H)
            if where(x, y):
                self.put(x, y, self.rng.choice(tiles))
                placed += 1

    def patch(self, cx, cy, radius, tiles, where, density=0.8):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius * 2) - 1, int(cx + radius * 2) + 2):
                d = ((x - cx) / 2.0) ** 2 + (y - cy) ** 2
                if d <= radius * radius and self.rng.random() < density and where(x, y):
                    self.put(x, y, self.rng.choice(tiles))

    def near_shore(self, x, y):
        return self.free_water(x, y) and self.dist[y][x] == 2

    def trees(self, density, meadow=0.08):
        for y in range(H):
            for x in range(W):
                if self.tile[y][x] == GRASS and (x, y) not in self.fixed:
                    r = self.rng.random()
                    if r < density:
                        self.tile[y][x] = TREE
                    elif r < density + meadow:
                        self.tile[y][x] = MEADOW

    def reedy_shores(self, chance):
        for y in range(H):
            for x in range(W):
                if (x, y) in self.fixed:
                    continue
                t = self.tile[y][x]
                if t == SHORE["n"] and self.rng.random() < chance:
                    self.tile[y][x] = REEDY["n"]
                elif t == SHORE["s"] and self.rng.random() < chance:
                    self.tile[y][x] = REEDY["s"]

    def pier_south(self, x, y, length):
        """A pier from the north shore: (x, y) is the shore cell; a house or boathouse behind."""
        for k in range(length):
            self.put(x, y + k, PIER if k < length - 1 else PIER_END)

    def ramp_north_shore(self, x):
        """A boat ramp down into the water from the north shore, a road leading to it."""
        y = next(yy for yy in range(H) if not self.land[yy][x])
        self.put(x, y - 1, RAMP)
        for yy in range(y - 2, -1, -1):
            if not self.land[yy][x]:
                break
            self.put(x, yy, PATH_NS)

    def pier_north(self, x, y, length):
        for k in range(length):
            self.put(x, y - k, PIER if k < length - 1 else PIER_END)

    # --- output
    def rows(self):
        return [[self.tile[y][x] for x in range(W)] for y in range(H)]


def char_for_tile(table):
    """The character each tile is written as: the highest code that places it; tile 0 is 255."""
    out = {0: 255}
    for code in range(32, 256):
        out[table[code]] = code
    return out


def write_map(path, lake, table):
    chars = char_for_tile(table)
    lines = [lake.description.encode("ascii"), b"75", b"30"]
    for row in lake.rows():
        missing = [t for t in row if t not in chars]
        if missing:
            raise SystemExit("%s: tile %d has no character" % (path, missing[0]))
        lines.append(bytes(chars[t] for t in row))
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")


# --------------------------------------------------------------------------- the lakes

def round_pond():
    lake = Lake("Round Pond", 1)
    lake.dig(lambda x, y: ((x - 37) / 30.0) ** 2 + ((y - 15) / 12.5) ** 2
             + 0.05 * math.sin(x * 0.7) * math.cos(y * 0.9) <= 1.0)
    # a small bay in the north-west
    lake.dig(lambda x, y: ((x - 16) / 6.0) ** 2 + ((y - 5) / 3.0) ** 2 <= 1.0)
    lake.clean()
    lake.tile_shores()
    rng = lake.rng
    # lily pads and weeds in the bay, reeds along the west
    lake.patch(16, 6, 2.2, [LILY, LILY, LILYF], lambda x, y: lake.free_water(x, y))
    lake.patch(9, 15, 2.5, [REEDS], lambda x, y: lake.free_water(x, y) and lake.dist[y][x] <= 2)
    lake.patch(60, 20, 2.0, [WEEDS, THICK, WEEDEDGE], lambda x, y: lake.free_water(x, y))
    lake.patch(50, 6, 1.6, [LILY, WEEDS], lambda x, y: lake.free_water(x, y))
    lake.reedy_shores(0.25)
    # dock and house on the north shore
    x = 38
    y = next(yy for yy in range(H) if not lake.land[yy][x])
    lake.pier_south(x, y, 4)
    lake.put(x, y - 1, BOARDWALK)
    lake.put(x - 1, y - 2, HOUSE)
    lake.put(x + 1, y - 2, HOUSE)
    lake.put(x, y - 2, PATH)
    for xx in range(x - 8, x - 1):
        lake.put(xx, y - 3, PATH)
    # a boat ramp on the south shore
    x = 30
    y = max(yy for yy in range(H) if not lake.land[yy][x]) + 1
    lake.put(x, y, RAMP)
    lake.put(x, y + 1, ROAD)
    lake.put(x + 1, y + 1, ROAD)
    # fish holding spots in the middle
    lake.put(37, 15, HUMP)
    lake.put(31, 13, STUMP_UW)
    lake.put(44, 17, BRUSH)
    lake.put(26, 18, BUOY)
    lake.scatter([ROCKS, STONES], 3, lambda x, y: lake.near_shore(x, y))
    lake.trees(0.2)
    return lake


def long_reservoir():
    lake = Lake("Long Reservoir", 2)
    # a river valley flooded behind a dam at the east end
    def valley(x, y):
        centre = 15 + 4 * math.sin(x / 9.0) + 2 * math.sin(x / 3.7)
        half = 3 + 7 * min(1.0, x / 55.0)
        return 2 <= x <= 66 and abs(y - centre) <= half
    lake.dig(valley)
    # side coves of flooded creeks
    lake.dig(lambda x, y: 20 <= x <= 23 and 4 <= y <= 12)
    lake.dig(lambda x, y: 44 <= x <= 47 and 18 <= y <= 27)
    lake.clean()
    # the dam: a straight wall of rip-rap across the east end
    dam_x = 67
    for y in range(H):
        if not lake.land[y][dam_x - 1]:
            lake.land[y][dam_x] = True
    lake.tile_shores()
    for y in range(H):
        if not lake.land[y][dam_x - 1]:
            lake.put(dam_x, y, RIPRAP)
            lake.put(dam_x + 1, y, RIPRAP)
    # the old creek bed winds through the middle: channel and drop-offs
    for x in range(6, 64):
        centre = 15 + 4 * math.sin(x / 9.0) + 2 * math.sin(x / 3.7)
        y = int(round(centre))
        if lake.free_water(x, y):
            lake.put(x, y, CHANNEL if x % 6 else BEND)
    # flooded timber and stumps in the shallow west end
    lake.patch(10, 15, 2.5, [TIMBER, STUMP_UW, SNAG], lambda x, y: lake.free_water(x, y), 0.5)
    lake.patch(22, 8, 2.0, [TIMBER, BRUSH], lambda x, y: lake.free_water(x, y), 0.6)
    lake.patch(45, 23, 2.0, [WEEDS, THICK, LILY], lambda x, y: lake.free_water(x, y), 0.7)
    lake.scatter([LOG, HUMP, BRUSH], 6, lambda x, y: lake.free_water(x, y, 2))
    lake.scatter([ROCKS, BOULDERS, ROCKPILE], 6, lambda x, y: lake.near_shore(x, y))
    # marina near the dam on the north shore, with a ramp
    x = 58
    y = next(yy for yy in range(H) if not lake.land[yy][x])
    lake.pier_south(x, y, 3)
    lake.pier_south(x + 3, y, 3)
    lake.put(x, y - 1, BOATHOUSE)
    lake.put(x + 3, y - 1, BOARDWALK)
    lake.put(x + 3, y - 2, HOUSE)
    lake.put(x + 1, y - 1, ROAD)
    lake.put(x + 2, y - 1, ROAD)
    lake.ramp_north_shore(x + 5)
    lake.put(62, 12, BUOY)
    lake.put(62, 17, BUOY)
    lake.reedy_shores(0.15)
    lake.trees(0.3, 0.05)
    return lake


def island_lake():
    lake = Lake("Island Lake", 3)
    lake.dig(lambda x, y: ((x - 37) / 35.0) ** 2 + ((y - 15) / 13.5) ** 2 <= 1.0 or
             (4 <= x <= 70 and 3 <= y <= 26 and ((x - 37) / 40.0) ** 4 + ((y - 15) / 13.0) ** 4 <= 0.5))
    # islands
    lake.raise_land(lambda x, y: ((x - 20) / 5.0) ** 2 + ((y - 11) / 2.6) ** 2 <= 1.0)
    lake.raise_land(lambda x, y: ((x - 48) / 8.0) ** 2 + ((y - 17) / 3.2) ** 2 <= 1.0)
    lake.raise_land(lambda x, y: ((x - 33) / 2.0) ** 2 + ((y - 22) / 1.0) ** 2 <= 1.0)
    lake.raise_land(lambda x, y: ((x - 62) / 2.5) ** 2 + ((y - 7) / 1.5) ** 2 <= 1.0)
    lake.clean()
    lake.tile_shores()
    # island camp: dock south from the big island
    y = 17 + 4
    x = 48
    while lake.land[y][x]:
        y += 1
    lake.pier_south(x, y, 3)
    lake.put(x, y - 1, BOARDWALK)
    lake.put(x - 1, y - 2, BOATHOUSE)
    lake.put(x + 1, y - 3, TENT)
    # north-shore village with two piers
    for px in (12, 16):
        py = next(yy for yy in range(H) if not lake.land[yy][px])
        lake.pier_south(px, py, 3)
        lake.put(px, py - 1, BOARDWALK)
        lake.put(px, py - 2, HOUSE)
    for xx in range(10, 20):
        lake.put(xx, 0, ROAD)
    lake.ramp_north_shore(30)
    lake.patch(28, 6, 2.0, [LILY, LILYF, WEEDS], lambda x, y: lake.free_water(x, y))
    lake.patch(66, 21, 2.0, [REEDS, WEEDEDGE], lambda x, y: lake.free_water(x, y))
    lake.patch(9, 21, 2.2, [THICK, WEEDS, WEEDMAT], lambda x, y: lake.free_water(x, y))
    lake.scatter([ROCKS, STONES, ROCKPILE, BOULDERS], 8, lambda x, y: lake.near_shore(x, y))
    lake.scatter([BIGROCK], 2, lambda x, y: lake.free_water(x, y, 3))
    lake.scatter([STUMP_UW, BRUSH, HUMP, LOG], 7, lambda x, y: lake.free_water(x, y, 2))
    lake.put(38, 14, BUOY)
    lake.put(55, 11, BUOY)
    lake.reedy_shores(0.2)
    lake.trees(0.25)
    return lake


LAKES = {"pond.map": round_pond, "resrvoir.map": long_reservoir, "islands.map": island_lake}


def write_all(folder, table):
    os.makedirs(folder, exist_ok=True)
    for name, make in LAKES.items():
        write_map(os.path.join(folder, name), make(), table)
