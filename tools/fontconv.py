#!/usr/bin/env python3
"""Converts the fonts the graphics kit links in, from Debian's font packages, and writes
the code page 437 table they are drawn by for file access (io), which lies below the kit.

  fontconv.py FONTS.cpp CODEPAGE.cpp

Sources (see NOTICE for their licences):
  - console-setup-linux: Uni2-VGA8 (8x8) and Uni2-VGA14 (8x14) PSF fonts; their Unicode
    tables map each code page 437 byte to a glyph.
  - console-data: cp865-8x8 and cp865-8x14, for the six code page 437 characters the
    Uni2 fonts lack (code page 865 matches 437 at those bytes).
  - hershey-fonts-data: Roman triplex (rowmant.jhf) and Roman simplex (rowmans.jhf),
    printable ASCII 32..126, in ASCII order from the space.

The output depends only on those files, so two runs give the same bytes.
"""
import gzip
import sys

CONSOLE = "/usr/share/consolefonts/"
HERSHEY = "/usr/share/hershey-fonts/"

# What each byte of code page 437 shows on screen, controls included (the PC's
# character generator draws a glyph for every byte).
CP437_LOW = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


# The PC's pointers at 0x10 and 0x11 are listed under the triangles' code points.
SAME_GLYPH = {0x25BA: 0x25B6, 0x25C4: 0x25C0}


def Cp437Unicode():
    table = list(CP437_LOW)
    table += list(range(0x20, 0x7F))
    table.append(0x2302)  # 0x7F, the house
    table += [ord(bytes([b]).decode("cp437")) for b in range(0x80, 0x100)]
    assert len(table) == 256
    return table


def ReadPsf(name):
    """Returns (height, glyph bitmaps, {code point: glyph index})."""
    data = gzip.open(CONSOLE + name + ".psf.gz", "rb").read()
    if data[0:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        offset = 4
        glyphs = [data[offset + i * height: offset + (i + 1) * height] for i in range(count)]
        pos = offset + count * height
        unimap = {}
        if mode & 2:
            for index in range(count):
                in_sequence = False
                while True:
                    value = data[pos] | (data[pos + 1] << 8)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        unimap.setdefault(value, index)
        return height, glyphs, unimap
    if data[0:4] == b"\x72\xb5\x4a\x86":
        le = lambda o: int.from_bytes(data[o:o + 4], "little")
        headersize, flags, count, charsize, height, width = (le(8), le(12), le(16), le(20), le(24), le(28))
        if width != 8:
            raise SystemExit(name + ": only 8-pixel-wide fonts are supported")
        glyphs = [data[headersize + i * charsize: headersize + (i + 1) * charsize] for i in range(count)]
        pos = headersize + count * charsize
        unimap = {}
        if flags & 1:
            for index in range(count):
                end = data.index(b"\xff", pos)
                entry = data[pos:end]
                pos = end + 1
                entry = entry.split(b"\xfe")[0]
                for ch in entry.decode("utf-8"):
                    unimap.setdefault(ord(ch), index)
        return height, glyphs, unimap
    raise SystemExit(name + ": not a PSF font")


def ConsoleFont(main_name, fallback_name, expected_height):
    height, glyphs, unimap = ReadPsf(main_name)
    fb_height, fb_glyphs, _ = ReadPsf(fallback_name)
    if height != expected_height or fb_height != expected_height:
        raise SystemExit("unexpected font height")
    result = []
    missing = []
    for byte, code in enumerate(Cp437Unicode()):
        if byte == 0:
            result.append(bytes(height))
        elif code in unimap:
            result.append(glyphs[unimap[code]])
        elif SAME_GLYPH.get(code) in unimap:
            result.append(glyphs[unimap[SAME_GLYPH[code]]])
        else:
            # Code page 865 and 437 agree on every byte that reaches here.
            result.append(fb_glyphs[byte])
            missing.append(code)
    expected_missing = {0x20A7, 0x2310, 0x221E, 0x2229, 0x2261, 0x207F}
    if set(missing) - expected_missing:
        raise SystemExit("%s lacks unexpected characters: %s" % (main_name, [hex(m) for m in missing]))
    return result


def ReadHershey(name):
    """Returns 95 glyphs (ASCII 32..126): (left, right, strokes as lists of points)."""
    text = open(HERSHEY + name + ".jhf", encoding="ascii").read()
    records = []
    pos = 0
    data = text.replace("\r", "")
    while len(records) < 95:
        while pos < len(data) and data[pos] == "\n":
            pos += 1
        if pos >= len(data):
            break
        count = int(data[pos + 5:pos + 8])
        pos += 8
        chars = []
        while len(chars) < 2 * count:
            if data[pos] != "\n":  # long records may wrap onto further lines
                chars.append(data[pos])
            pos += 1
        left = ord(chars[0]) - ord("R")
        right = ord(chars[1]) - ord("R")
        strokes = [[]]
        for i in range(1, count):
            a, b = chars[2 * i], chars[2 * i + 1]
            if a == " " and b == "R":
                strokes.append([])
            else:
                strokes[-1].append((ord(a) - ord("R"), ord(b) - ord("R")))
        strokes = [s for s in strokes if s]
        if right <= left and strokes:
            # Triplex 'J' comes with an empty advance ("JJ"); give it the two units of
            # side bearing its neighbours have, or it would overprint the next letter.
            xs = [x for s in strokes for x, _ in s]
            left, right = min(xs) - 2, max(xs) + 2
        records.append((left, right, strokes))
    if len(records) != 95:
        raise SystemExit(name + ": fewer than 95 glyphs")
    return records


def EmitBitmap(out, name, glyphs, height):
    out.append("extern const uint8_t %s[256][%d] = {" % (name, height))
    for byte, glyph in enumerate(glyphs):
        out.append("    {%s},  // 0x%02X" % (", ".join("0x%02X" % b for b in glyph), byte))
    out.append("};")


def EmitStroke(out, name, records):
    # Points are (x, y) pairs in design units, y down from the font's centre line;
    # a pair of -128s lifts the pen.
    points = []
    glyph_rows = []
    for left, right, strokes in records:
        first = len(points)
        for i, stroke in enumerate(strokes):
            if i:
                points.append((-128, -128))
            points.extend(stroke)
        glyph_rows.append((left, right, first, len(points) - first))
    ys = [y for s in records[ord("H") - 32][2] for _, y in s]
    cap_top, baseline = min(ys), max(ys)
    lower = [y for _, _, strokes in records[65:91] for s in strokes for _, y in s]
    descent = max(lower)
    x_height = min(y for s in records[ord("x") - 32][2] for _, y in s)
    out.append("static const int8_t %sPoints[] = {" % name)
    for i in range(0, len(points), 8):
        out.append("    " + " ".join("%d, %d," % p for p in points[i:i + 8]))
    out.append("};")
    out.append("static const StrokeGlyph %sGlyphs[95] = {" % name)
    for code, (left, right, first, count) in enumerate(glyph_rows, 32):
        out.append("    {%d, %d, %d, %d},  // %r" % (left, right, first, count, chr(code)))
    out.append("};")
    out.append("extern const StrokeFont %s = {%sGlyphs, %sPoints, %d, %d, %d, %d};"
               % (name, name, name, cap_top, baseline, descent, x_height))


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: fontconv.py FONTS.cpp CODEPAGE.cpp")
    header = ["// Generated by tools/fontconv.py from Debian's font packages; do not edit.",
              "// Licences of the sources: see NOTICE."]
    # The code page's table belongs to file access (io), which the kit's fonts build on;
    # the fonts are drawn by the same table, so one generator writes both.
    table = Cp437Unicode()
    codepage = header + ["#include \"formats/CodePage.h\"", "",
                         "extern const uint16_t Cp437Unicode[256] = {"]
    for i in range(0, 256, 8):
        codepage.append("    " + " ".join("0x%04X," % c for c in table[i:i + 8]))
    codepage.append("};")
    Write(sys.argv[2], codepage)
    out = header + ["#include \"platform/kit/Fonts.h\"", ""]
    EmitBitmap(out, "Font8x8", ConsoleFont("Uni2-VGA8", "cp865-8x8", 8), 8)
    out.append("")
    EmitBitmap(out, "Font8x14", ConsoleFont("Uni2-VGA14", "cp865-8x14", 14), 14)
    out.append("")
    EmitStroke(out, "TriplexStrokes", ReadHershey("rowmant"))
    out.append("")
    EmitStroke(out, "SmallStrokes", ReadHershey("rowmans"))
    Write(sys.argv[1], out)


def Write(path, lines):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
