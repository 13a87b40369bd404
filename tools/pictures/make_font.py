"""Builds strokes.ttf, the font "QingheStrokes": the digits 1 to 5 of a stroke code drawn as the
strokes they stand for (横 竖 撇 点 折), so that a page shows "2512" as 丨乙一丨 by plain text.

    make_font.py OUT.ttf
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen

import strokes

FAMILY = "QingheStrokes"
# A fixed date, so that the same outlines always give the same file.
DATE = timestampFromString("Mon Dec  1 00:00:00 2025")
# The strokes are drawn within x 140..860 of the em; the font moves them 100 units left and gives
# each 800, so that a row of them stays close and a long stroke code still fits a line.
ADVANCE = 800
SHIFT = -100
SPACE_ADVANCE = 300


def _glyph(contours, shift=0):
    pen = TTGlyphPen(None)
    for contour in contours:
        pen.moveTo((contour[0][0] + shift, contour[0][1]))
        for x, y in contour[1:]:
            pen.lineTo((x + shift, y))
        pen.closePath()
    return pen.glyph()


def _notdef():
    """An empty box, as fonts draw a character they lack."""
    outer = [(100, -40), (100, 760), (700, 760), (700, -40)]
    inner = [(160, 20), (640, 20), (640, 700), (160, 700)]
    return _glyph([outer, inner])


def build(path):
    names = {digit: "stroke" + digit for digit in strokes.STROKES}
    order = [".notdef", "space"] + [names[d] for d in sorted(names)]
    fb = FontBuilder(strokes.EM, isTTF=True)
    fb.setupHead(unitsPerEm=strokes.EM, created=DATE, modified=DATE)
    fb.setupGlyphOrder(order)
    cmap = {ord(" "): "space", 0x3000: "space"}
    for digit, name in names.items():
        cmap[ord(digit)] = name
        cmap[ord(strokes.STROKE_CHARACTERS[digit])] = name
    fb.setupCharacterMap(cmap)
    glyphs = {".notdef": _notdef(), "space": TTGlyphPen(None).glyph()}
    for digit, name in names.items():
        glyphs[name] = _glyph(strokes.contours(digit), SHIFT)
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        glyph = glyphs[name]
        glyph.recalcBounds(fb.font["glyf"])
        advance = SPACE_ADVANCE if name == "space" else ADVANCE
        metrics[name] = (advance, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=strokes.ASCENT, descent=-strokes.DESCENT)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " 1.0",
        "fullName": FAMILY,
        "psName": FAMILY + "-Regular",
        "version": "Version 1.000",
        "copyright": "Drawn for 青禾词典 (Qinghe Dictionary)",
    })
    # Latin 1 and simplified Chinese, so that GDI offers the face to pages in either code page.
    fb.setupOS2(sTypoAscender=strokes.ASCENT, sTypoDescender=-strokes.DESCENT, sTypoLineGap=0,
                usWinAscent=strokes.ASCENT, usWinDescent=strokes.DESCENT,
                ulCodePageRange1=(1 << 0) | (1 << 18), ulUnicodeRange1=1, ulUnicodeRange2=1 << (59 - 32),
                achVendID="QHDC", fsType=0)
    fb.setupPost()
    fb.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_font.py OUT.ttf")
    build(sys.argv[1])
