"""The 8x8 VGA console font of Debian's console-setup-linux, for letters on marker tiles and
labels in the gallery pictures."""
import gzip

FONT_PATH = "/usr/share/consolefonts/Uni2-VGA8.psf.gz"
_glyphs = None


def _load():
    global _glyphs
    data = gzip.open(FONT_PATH).read()
    if data[0:2] != b"\x36\x04":
        raise ValueError(FONT_PATH + " is not a PSF1 font")
    mode, size = data[2], data[3]
    count = 512 if mode & 1 else 256
    bitmaps = [data[4 + i * size:4 + (i + 1) * size] for i in range(count)]
    _glyphs = {}
    pos = 4 + count * size
    glyph = 0
    while glyph < count and pos + 1 < len(data):
        value = data[pos] | (data[pos + 1] << 8)
        pos += 2
        if value == 0xFFFF:
            glyph += 1
        elif value != 0xFFFE and value not in _glyphs:
            _glyphs[value] = bitmaps[glyph]


def glyph(ch):
    """Eight rows of eight bits (bit 7 leftmost) for a character."""
    if _glyphs is None:
        _load()
    return _glyphs.get(ord(ch), _glyphs.get(ord("?")))
