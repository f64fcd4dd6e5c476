"""Painting helpers: a tile is painted as a 16x16 grid of materials, then rendered to the
colours of one edition. Materials carry the texture (waves on water, grain on sand), so the
EGA and CGA tiles come from one drawing and tile seamlessly."""
import math

N = 16

# Materials that count as ground (land) and as water for shore outlines and shadows.
LAND = {"sand", "grass", "lawn", "mud", "earth"}
WATER = {"water", "deep", "shallow", "weedwater"}


def hash01(*values):
    """Deterministic pseudo-random number in [0, 1) from integers."""
    h = 2166136261
    for v in values:
        h ^= (v * 2654435761) & 0xFFFFFFFF
        h = (h * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
    h = (h * 0x5BD1E995) & 0xFFFFFFFF
    h ^= h >> 15
    return (h & 0xFFFFFF) / float(1 << 24)


class Grid:
    def __init__(self, tile, fill="water"):
        self.tile = tile
        self.m = [[fill] * N for _ in range(N)]

    def get(self, x, y):
        if 0 <= x < N and 0 <= y < N:
            return self.m[y][x]
        return None

    def set(self, x, y, mat):
        if 0 <= x < N and 0 <= y < N:
            self.m[y][x] = mat

    def fill(self, mat, mask=None):
        for y in range(N):
            for x in range(N):
                if mask is None or mask(x, y):
                    self.m[y][x] = mat

    def rect(self, x0, y0, x1, y1, mat):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, mat)

    def disc(self, cx, cy, r, mat, only=None):
        for y in range(N):
            for x in range(N):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    if only is None or self.m[y][x] in only:
                        self.m[y][x] = mat

    def ellipse(self, cx, cy, rx, ry, mat, only=None):
        for y in range(N):
            for x in range(N):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    if only is None or self.m[y][x] in only:
                        self.m[y][x] = mat

    def pixels(self, points, mat):
        for x, y in points:
            self.set(x, y, mat)

    def draw(self, rows, legend, ox=0, oy=0):
        """Stamps a little picture: rows of characters, legend maps a character to a material."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in legend:
                    self.set(ox + i, oy + j, legend[ch])


def wobble(tile, t, amp=1.2, salt=0):
    """A bump along an edge that is 0 at both tile edges, so shorelines meet their neighbours."""
    a = hash01(tile, 11, salt) * 2 - 1
    b = hash01(tile, 12, salt) * 2 - 1
    return amp * (a * math.sin(math.pi * t / 15.0) + 0.6 * b * math.sin(2 * math.pi * t / 15.0))


# Shore geometry. Distances are in pixels from the side or corner named; the standard strip
# is 5 pixels deep so that every shore tile meets its neighbours at the same place.
STRIP = 5


def side_mask(tile, side, depth=STRIP, amp=1.2, salt=0):
    def inside(x, y):
        if side == "n":
            return y < depth + wobble(tile, x, amp, salt)
        if side == "s":
            return 15 - y < depth + wobble(tile, x, amp, salt)
        if side == "w":
            return x < depth + wobble(tile, y, amp, salt)
        return 15 - x < depth + wobble(tile, y, amp, salt)
    return inside


def _corner_xy(corner, x, y):
    cx = x if "w" in corner else 15 - x
    cy = y if "n" in corner else 15 - y
    return cx, cy


def diag_mask(tile, corner, reach=15 + STRIP, amp=1.0):
    """Land in the triangle at a corner, its edge meeting standard strips on both sides."""
    def inside(x, y):
        cx, cy = _corner_xy(corner, x, y)
        t = (cx - cy + 15) / 2.0
        return cx + cy < reach + wobble(tile, t, amp)
    return inside


def nub_mask(tile, corner, r=STRIP):
    def inside(x, y):
        cx, cy = _corner_xy(corner, x, y)
        return (cx + 0.5) ** 2 + (cy + 0.5) ** 2 <= (r + 0.3) ** 2
    return inside


def union(*masks):
    return lambda x, y: any(m(x, y) for m in masks)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def invert(a):
    return lambda x, y: not a(x, y)


# ---------------------------------------------------------------------------------------
# Rendering

# Wave crests on open water: (x, y, length). They repeat every tile, spaced so that a field
# of water tiles does not show an obvious grid.
CRESTS = [(1, 2, 3), (10, 4, 3), (5, 8, 2), (13, 10, 2), (2, 13, 3), (8, 15, 3)]
DEEP_CRESTS = [(3, 4, 2), (11, 11, 3)]


def _crest_at(crests, x, y):
    for cx, cy, n in crests:
        if y == cy and cx <= x < cx + n:
            return "top"
        if y == cy + 1 and (x == cx - 1 or x == cx + n):
            return "end"
    return None


# Each painter takes the material, the pixel, its pseudo-random number h, whether the
# edition is EGA and the grid, and gives the pixel's colour.
def _paint_water(mat, x, y, h, e, grid):
    c = _crest_at(CRESTS, x, y)
    if e:
        return 9 if c == "top" else 1
    return 1 if c == "top" and (x + y) % 2 == 0 else 0


def _paint_deep(mat, x, y, h, e, grid):
    c = _crest_at(DEEP_CRESTS, x, y)
    if e:
        if c == "top":
            return 9
        return 0 if (y % 2 == 0 and (x + 3 * (y // 2)) % 5 == 0) else 1
    return 0


def _paint_shallow(mat, x, y, h, e, grid):
    c = _crest_at(CRESTS, x, y)
    if e:
        if c == "top":
            return 9
        return 6 if (x + 2 * y) % 5 == 0 and y % 2 == 0 else (3 if h < 0.12 else 1)
    return 3 if (x + 2 * y) % 5 == 0 and y % 2 == 0 else 0


def _paint_foam(mat, x, y, h, e, grid):
    if e:
        return 3 if (x + y) % 2 == 0 or h < 0.3 else 1
    return 0


def _paint_ground(mat, x, y, h, e, grid):
    if mat == "sand":
        if e:
            return 14 if h < 0.05 else (8 if h > 0.985 else 6)
        return 2 if h < 0.05 else 3
    if mat == "beach":
        if e:
            return 14 if (x + y) % 2 == 0 else 6
        return 3
    if mat == "earth":
        if e:
            return 8 if h < 0.12 else (14 if h > 0.97 else 6)
        return 2 if h < 0.15 else 3
    # mud
    if e:
        return 8 if (h < 0.25) else 6
    return 2 if h < 0.3 else 3


def _paint_grass(mat, x, y, h, e, grid):
    if mat == "grass":
        if e:
            if h < 0.16:
                return 10
            if h > 0.96:
                return 0
            return 2
        return 0 if h < 0.1 else (3 if h > 0.97 else 1)
    # lawn
    if e:
        return 2 if h < 0.14 else 10
    return 0 if h < 0.05 else 1


def _paint_shade(mat, x, y, h, e, grid):
    below = grid.shade_under.get((x, y), "water")
    if e:
        return {"sand": 8, "earth": 8, "mud": 8, "beach": 8, "grass": 0, "lawn": 2}.get(below, 0)
    return {"sand": 2, "earth": 2, "mud": 2, "beach": 2, "grass": 0, "lawn": 0}.get(below, 0)


def _paint_rock(mat, x, y, h, e, grid):
    # Lit from the top left: a bright rim where the stone ends up or left, a dark rim
    # where it ends down or right.
    up = grid.get(x, y - 1) == mat and grid.get(x - 1, y) == mat and grid.get(x - 1, y - 1) == mat
    down = grid.get(x, y + 1) == mat and grid.get(x + 1, y) == mat and grid.get(x + 1, y + 1) == mat
    if mat == "rock":
        if e:
            return 15 if not up else (8 if not down else (8 if h < 0.1 else 7))
        return 3 if not up else (0 if not down else 2)
    if mat == "rockd":
        if e:
            return 7 if not up else (0 if not down else (7 if h < 0.08 else 8))
        return 3 if not up else (0 if not down else 2)
    if e:
        return 15 if not up else (8 if not down else 7)
    return 3 if not up else (0 if not down else 3)


PAINTERS = {
    "water": _paint_water, "weedwater": _paint_water, "deep": _paint_deep, "shallow": _paint_shallow,
    "foam": _paint_foam, "sand": _paint_ground, "beach": _paint_ground, "earth": _paint_ground,
    "mud": _paint_ground, "grass": _paint_grass, "lawn": _paint_grass, "shade": _paint_shade,
    "rock": _paint_rock, "rockd": _paint_rock, "boulder": _paint_rock,
}

# Materials of one colour: name: (ega, cga).
PLAIN_COLOURS = {
    "wood": (6, 3), "woodhi": (14, 3), "woodgap": (0, 2), "post": (8, 2),
    "concrete": (7, 3), "concrete2": (8, 2),
    "weed": (2, 1), "weedtip": (10, 1), "reed": (2, 3), "reedtip": (6, 2),
    "lily": (10, 1), "lilyd": (2, 1), "flower": (15, 3), "flowerc": (14, 2),
    "tree": (2, 1), "treehi": (10, 1), "treedk": (0, 0), "trunk": (6, 3),
    "roof": (4, 2), "roofhi": (12, 2), "roofdk": (0, 0), "wall": (15, 3), "wallsh": (7, 2),
    "window": (8, 0), "door": (6, 0),
    "black": (0, 0), "white": (15, 3), "grey": (7, 3), "dgrey": (8, 2), "red": (4, 2),
    "lred": (12, 2), "yellow": (14, 3), "brown": (6, 3), "blue": (1, 0), "green": (2, 1),
    "lgreen": (10, 1), "cyan": (3, 1), "channel": (0, 2),
}


def _render_pixel(mat, x, y, tile, ed, grid):
    e = ed == "ega"
    if isinstance(mat, tuple):  # a colour pair given directly
        return mat[0] if e else mat[1]
    painter = PAINTERS.get(mat)
    if painter:
        return painter(mat, x, y, hash01(tile, x, y, 7), e, grid)
    pair = PLAIN_COLOURS[mat]
    return pair[0] if e else pair[1]


def render(grid, ed):
    """Outlines shores, drops shadows, then turns materials into colours."""
    m = [row[:] for row in grid.m]
    # Shore outline: the land pixel at the water's edge is lighter sand, the water pixel
    # beside the land is broken foam.
    for y in range(N):
        for x in range(N):
            here = grid.m[y][x]
            around = [grid.get(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
            if here in ("sand", "earth") and any(a in WATER for a in around):
                m[y][x] = "beach"
            elif here in ("water", "shallow") and any(a in LAND for a in around):
                m[y][x] = "foam"
    # Objects standing on ground or water cast a shadow one pixel down and right.
    grid.shade_under = {}
    casters = getattr(grid, "casters", set())
    for y in range(N):
        for x in range(N):
            src = grid.get(x - 1, y - 1)
            if src in casters and grid.m[y][x] not in casters and grid.m[y][x] in (LAND | WATER):
                grid.shade_under[(x, y)] = grid.m[y][x]
                m[y][x] = "shade"
    saved = grid.m
    out = [[_render_pixel(m[y][x], x, y, grid.tile, ed, grid) for x in range(N)] for y in range(N)]
    grid.m = saved
    return out
