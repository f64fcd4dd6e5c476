"""The 8x8 VGA console font of Debian's console-setup-linux, for letters on marker tiles and
labels in the gallery pictures, read by the same reader that converts it for the programs."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from fontconv import ReadPsf  # noqa: E402

_font = None


def glyph(ch):
    """Eight rows of eight bits (bit 7 leftmost) for a character."""
    global _font
    if _font is None:
        _, glyphs, unimap = ReadPsf("Uni2-VGA8")
        _font = (glyphs, unimap)
    glyphs, unimap = _font
    return glyphs[unimap.get(ord(ch), unimap[ord("?")])]
