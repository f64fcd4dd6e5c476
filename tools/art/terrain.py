"""The terrain sets of the tile art (data/terrain.tsx), for the shore brush and Tiled.

The shore tiles' names say where the land is ("shore, land north", "shore corner,
northwest", "sandy shallows, corner southwest", "bank, water north"), and that is all the
sets need: each such tile is a water
or sand cell whose edges and corners toward the land are sand. The sets are Tiled's
mixed Wang sets, so a cell matches its neighbours by edges and corners alike.

Only water and sand have tiles between them. Deep water, shallows and grass are sets of
their own (their tiles never border another terrain's in the art), and they count as
water and sand where shores are drawn, so a shore follows them too; Tiled chooses them
there rarely. So do the tiles drawn wholly on land (trees, roads, houses).
"""
import re

from tiles import TILES

# Wang ID places in Tiled's order.
TOP, TOP_RIGHT, RIGHT, BOTTOM_RIGHT, BOTTOM, BOTTOM_LEFT, LEFT, TOP_LEFT = range(8)
SIDE = {"north": [TOP, TOP_RIGHT, TOP_LEFT], "south": [BOTTOM, BOTTOM_RIGHT, BOTTOM_LEFT],
        "west": [LEFT, TOP_LEFT, BOTTOM_LEFT], "east": [RIGHT, TOP_RIGHT, BOTTOM_RIGHT]}
CORNER = {"northwest": TOP_LEFT, "northeast": TOP_RIGHT, "southeast": BOTTOM_RIGHT,
          "southwest": BOTTOM_LEFT}
WATER, SAND = 1, 2
# Tiled picks among tiles that fit by their probability; the shore brush takes the
# likeliest. Other drawings of a shore (coves, points, reeds) are mixed in now and then.
SHORE, VARIANT, STAND_IN = 1, 0.25, 0.001


def places_of(direction):
    """The edges and corners on the side or at the corner a name gives."""
    if direction in SIDE:
        return SIDE[direction]
    # "northwest": both sides
    return sorted(set(SIDE[direction[:5]] + SIDE[direction[5:]]))


def wang_id(toward, colour, rest):
    return [colour if p in toward else rest for p in range(8)]


def shore_tiles():
    """(tile, Wang ID, probability) of every tile whose name says where land or water is.
    Of the tiles with one Wang ID, a "shore" (else the first) is the likeliest."""
    found = []
    for number in sorted(TILES):
        name = TILES[number][0]
        land = re.search(r"\bland (north|south|east|west|northwest|northeast|southeast|southwest)$", name)
        corner = re.search(r"\bcorner,? (northwest|northeast|southeast|southwest)$", name)
        water = re.match(r"bank, water (north|south|east|west|northwest|northeast|southeast|southwest)$", name)
        if corner and not name.startswith("bank"):
            found.append((number, wang_id([CORNER[corner.group(1)]], SAND, WATER)))
        elif water:
            where = water.group(1)
            toward = SIDE[where] if where in SIDE else [CORNER[where]]
            found.append((number, wang_id(toward, WATER, SAND)))
        elif land:
            found.append((number, wang_id(places_of(land.group(1)), SAND, WATER)))
    first = {}
    for number, wid in found:
        key = tuple(wid)
        if key not in first or (TILES[number][0].startswith("shore") and not TILES[first[key]][0].startswith("shore")):
            first[key] = number
    return [(number, wid, SHORE if first[tuple(wid)] == number else VARIANT) for number, wid in found]


# Tiles drawn wholly on land: a shore beside them shows its beach toward them, as beside
# sand, and painting water next to them leaves them standing.
LAND_STAND_INS = ["tree", "stumps", "meadow", "footpath", "dirt road", "stony ground", "rip-rap",
                  "boardwalk on sand", "boat ramp", "house", "weigh-in tent"]


def tile_named(name):
    for number, (tile_name, _, _) in TILES.items():
        if tile_name == name:
            return number
    raise SystemExit("no tile named %r" % name)


def tsx_text():
    water, sand = tile_named("open water"), tile_named("sand")
    deep, shallows, grass = tile_named("deep water"), tile_named("shallows, sandy bottom"), tile_named("grass")
    shores = shore_tiles()
    probability = {deep: STAND_IN, shallows: STAND_IN, grass: STAND_IN}
    probability.update({n: p for n, _, p in shores if p != 1})
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<tileset version="1.8" tiledversion="1.8.2" name="map-tiles" tilewidth="16" tileheight="16"'
           ' tilecount="120" columns="16">',
           ' <image source="map-tiles.png" width="256" height="128"/>']
    for number in sorted(probability):
        out.append(' <tile id="%d" probability="%g"/>' % (number - 1, probability[number]))
    out.append(' <wangsets>')

    def wang_set(name, tile, colours, tiles):
        out.append('  <wangset name="%s" type="mixed" tile="%d">' % (name, tile - 1))
        for colour_name, colour, colour_tile in colours:
            out.append('   <wangcolor name="%s" color="%s" tile="%d" probability="1"/>'
                       % (colour_name, colour, colour_tile - 1))
        for number, wid in tiles:
            out.append('   <wangtile tileid="%d" wangid="%s"/>' % (number - 1, ",".join(map(str, wid))))
        out.append('  </wangset>')

    def alone(name, colour, tile):
        wang_set(name, tile, [(name, colour, tile)], [(tile, [1] * 8)])

    alone("Deep water", "#000080", deep)
    alone("Shallows", "#55aaff", shallows)
    land = [tile_named(name) for name in LAND_STAND_INS]
    probability.update({n: STAND_IN for n in land})
    wang_set("Shore", water, [("Water", "#0000aa", water), ("Sand", "#ffff55", sand)],
             [(water, [WATER] * 8), (deep, [WATER] * 8), (shallows, [WATER] * 8),
              (sand, [SAND] * 8), (grass, [SAND] * 8)] + [(n, [SAND] * 8) for n in land] +
             [(n, wid) for n, wid, _ in shores])
    alone("Grass", "#00aa00", grass)
    out.append(' </wangsets>')
    out.append('</tileset>')
    return "\n".join(out) + "\n"


def write_terrain_tsx(path):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(tsx_text())
