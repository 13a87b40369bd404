"""Draws the program's pictures from the SVG written here, with rsvg-convert, in the product's palette.

    make_pictures.py --pictures DIR --img DIR [--svg DIR]

--pictures gets the window's pictures (splash.jpg, tool0.png … tool4-hot.png, cooltile.png,
menuband.png) and the program's icon (qinghe.ico), --img the pages' pictures (en2.png, the writing grid, the mark, the dictionaries' signs) and the stroke font
strokes.ttf; --svg keeps the SVG sources for inspection.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

import make_font
import motifs
import strokes
from motifs import HEI, KAI, SERIF
from palette import Palette, mix

P = Palette()


def svg(width, height, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (width, height, width, height, defs, body))


def text(x, y, size, content, fill, family=HEI, weight="normal", anchor="middle", extra=""):
    return ('<text x="%.2f" y="%.2f" font-family="%s" font-size="%.2f" font-weight="%s" fill="%s" '
            'text-anchor="%s" %s>%s</text>' % (x, y, family, size, weight, fill, anchor, extra, content))


def gradient(name, top, bottom, x2=0, y2=1):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%g" y2="%g"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


class Renderer:
    def __init__(self, svg_dir):
        self.svg_dir = svg_dir
        os.makedirs(svg_dir, exist_ok=True)

    def png(self, name, source, out, width, height):
        """Renders the SVG source to a PNG of exactly width × height with its alpha channel."""
        path = os.path.join(self.svg_dir, name + ".svg")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source)
        subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height), "--format", "png",
                        "--output", out, path], check=True)
        with Image.open(out) as image:
            if image.size != (width, height):
                sys.exit("make_pictures: %s came out %d × %d, not %d × %d" % (out, *image.size, width, height))


# ---- the toolbar band --------------------------------------------------------------------------------

TOOL = 80
BAND = 93


def cooltile():
    """The toolbar band: paper that greens a little towards its foot, a light edge at the top and a
    hairline at the bottom.  Every column is the same, so it tiles sideways without a seam."""
    body = ('<rect width="16" height="%d" fill="url(#band)"/>'
            '<rect width="16" height="1" fill="%s"/>'
            '<rect y="%d" width="16" height="1" fill="%s"/>'
            % (BAND, P["white"], BAND - 1, P["line"]))
    return svg(16, BAND, body, gradient("band", P["paper"], mix(P["paper"], P["qing_light"], 0.85)))


def tool_button(sign, caption, hot):
    """A toolbar button: the dictionary's sign on a green tile, its name below; the hot one sits on
    a light plate and its tile turns a shade brighter."""
    parts = []
    if hot:
        parts.append('<rect x="0.75" y="0.75" width="78.5" height="78.5" rx="%g" fill="%s" stroke="%s" '
                     'stroke-width="%g"/>' % (P.radius, P["qing_light"], P["qing_mid"], P.line))
    top = mix(P["qing"], P["white"], 0.18 if hot else 0.08)
    bottom = mix(P["qing"], P["qing_dark"], 0.25 if hot else 0.55)
    parts.append('<rect x="16.75" y="5.75" width="46.5" height="46.5" rx="%g" fill="url(#tile)" stroke="%s" '
                 'stroke-width="%g"/>' % (P.radius_large, P["qing_dark"], P.line))
    # A light rim along the tile's upper edge, as on a glazed tile.
    parts.append('<path d="M21 8.5 H59" stroke="%s" stroke-width="1" stroke-linecap="round" opacity="0.35"/>'
                 % P["white"])
    parts.append('<g transform="translate(16 5)">%s</g>' % sign(P, P["ink"], P["white"], P["qing"]))
    parts.append(text(40, 72, 13, caption, P["qing_dark"] if hot else P["ink"]))
    return svg(TOOL, TOOL, "\n".join(parts), gradient("tile", top, bottom))


def menuband():
    """The picture at the right of the menu band that opens the web site: the mark and 官网 on a
    small green plate."""
    body = "\n".join([
        '<rect x="0.75" y="1.75" width="37.5" height="18.5" rx="%g" fill="url(#plate)" stroke="%s" stroke-width="%g"/>'
        % (P.radius, P["qing_dark"], P.line),
        '<g transform="translate(0.5 2.2) scale(0.27)">%s</g>' % motifs.grain_mark(_light_palette(), line=4.4),
        text(26.5, 15.6, 11.5, "官网", P["white"]),
    ])
    return svg(39, 22, body, gradient("plate", mix(P["qing"], P["white"], 0.1), P["qing"]))


def _light_palette():
    """The mark drawn light, for a green ground."""
    light = Palette()
    light.colours = dict(P.colours, qing=P["white"], qing_mid=P["qing_mid"])
    return light


# ---- pages ------------------------------------------------------------------------------------------

def link_button():
    """en2.png, the link line at the foot of every entry: the entry on the web site."""
    w, h = 188, 30
    body = "\n".join([
        '<rect x="0.75" y="0.75" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
        % (w - 1.5, h - 1.5, P.radius, P["white"], P["qing_mid"], P.line),
        '<g transform="translate(8 4) scale(0.34)">%s</g>' % motifs.grain_mark(P, line=4.4),
        text(36, 20, 13, "到青禾网站查看此条", P["qing_dark"], anchor="start"),
        '<path d="M%g 10.5 L%g 15 L%g 19.5" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
        'stroke-linejoin="round"/>' % (w - 17, w - 12.5, w - 17, P["qing"], P.line * 1.2),
    ])
    return svg(w, h, body), w, h


def writing_grid(size, diagonals):
    """The writing grid of a copybook: a frame, dashed middle lines and, for 米字格, dashed
    diagonals."""
    edge = P.line
    half = size / 2
    dash = "%g %g" % (size / 40 + 2, size / 40 + 1.5)
    lines = ['<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
             % (edge / 2, edge / 2, size - edge, size - edge, P["white"], P["qing_mid"], edge),
             '<path d="M%g %g V%g M%g %g H%g" stroke="%s" stroke-width="1" stroke-dasharray="%s"/>'
             % (half, edge, size - edge, edge, half, size - edge, mix(P["qing_mid"], P["white"], 0.3), dash)]
    if diagonals:
        lines.append('<path d="M%g %g L%g %g M%g %g L%g %g" stroke="%s" stroke-width="1" stroke-dasharray="%s"/>'
                     % (edge, edge, size - edge, size - edge, size - edge, edge, edge, size - edge,
                        mix(P["qing_mid"], P["white"], 0.5), dash))
    return svg(size, size, "\n".join(lines))


def mark(size):
    return svg(size, size, '<g transform="scale(%g)">%s</g>' % (size / 64, motifs.grain_mark(P)))


ICON_SIZES = (16, 24, 32, 48, 64, 256)


def app_icon(size):
    """The program's icon: the grain mark, light, on the green tile of the toolbar's signs. Below
    32 pixels the leaves would blur into the stalk, so the small ones show the stalk and the ear."""
    top = mix(P["qing"], P["white"], 0.12)
    bottom = mix(P["qing"], P["qing_dark"], 0.6)
    light = _light_palette()
    mark = motifs.grain_mark(light, line=6 if size < 32 else None, ear=P["he_gold"], leaves=size >= 32)
    body = ('<rect x="1" y="1" width="62" height="62" rx="%g" fill="url(#tile)" stroke="%s" stroke-width="2"/>'
            '<g transform="translate(5 4) scale(0.86)">%s</g>' % (P.radius_large, P["qing_dark"], mark))
    return svg(size, size, '<g transform="scale(%g)">%s</g>' % (size / 64, body), gradient("tile", top, bottom))


def write_ico(path, pictures):
    """An icon file of 32-bit images (BGRA with an AND mask), as every Windows version and Wine
    read them; pictures are RGBA PIL images, one per size."""
    import struct
    entries, blobs = [], []
    for image in pictures:
        w, h = image.size
        rows = []
        for y in reversed(range(h)):  # bottom-up
            rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in
                                 (image.getpixel((x, y)) for x in range(w))))
        mask_stride = ((w + 31) // 32) * 4
        mask = b""
        for y in reversed(range(h)):
            bits = bytearray(mask_stride)
            for x in range(w):
                if image.getpixel((x, y))[3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(rows) * w * 4 + len(mask), 0, 0, 0, 0)
        blobs.append(header + b"".join(rows) + mask)
        entries.append((w, h))
    offset = 6 + 16 * len(blobs)
    out = struct.pack("<HHH", 0, 1, len(blobs))
    for (w, h), blob in zip(entries, blobs):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


def sign_picture(index, size):
    """A dictionary's sign on its tile, without the caption, for the home page."""
    sign = motifs.SIGNS[index][1]
    top = mix(P["qing"], P["white"], 0.08)
    bottom = mix(P["qing"], P["qing_dark"], 0.55)
    body = ('<rect x="0.75" y="0.75" width="46.5" height="46.5" rx="%g" fill="url(#tile)" stroke="%s" '
            'stroke-width="%g"/>%s' % (P.radius_large, P["qing_dark"], P.line, sign(P, P["ink"], P["white"], P["qing"])))
    return svg(size, size, '<g transform="scale(%g)">%s</g>' % (size / 48, body), gradient("tile", top, bottom))


# ---- splash and about box ---------------------------------------------------------------------------

def splash():
    """400 × 300: the name written large beside a stalk of grain.  The window writes the version at
    (8, 212), 129 × 13, in black: that corner stays plain paper."""
    parts = [
        '<rect width="400" height="300" fill="url(#paper)"/>',
        # A stalk of grain, large, growing out of the field at the foot.
        '<g transform="translate(288 126) scale(1.75)" opacity="0.5">%s</g>' % motifs.grain_mark(P),
        '<g transform="translate(208 44) scale(2.95)">%s</g>' % motifs.grain_mark(P),
        '<path d="M0 258 C 90 246, 190 250, 270 240 C 320 234, 370 236, 400 232 V300 H0 Z" fill="%s"/>'
        % mix(P["qing_light"], P["qing_mid"], 0.35),
        '<path d="M0 272 C 110 262, 220 268, 300 258 C 340 253, 380 254, 400 251 V300 H0 Z" fill="%s"/>'
        % mix(P["qing_mid"], P["qing"], 0.25),
        '<rect y="284" width="400" height="16" fill="%s"/>' % P["qing_dark"],
        text(392, 296, 10, "www.qinghe.example", P["qing_light"], family=SERIF, anchor="end"),
        # The name, in the regular script, and what it holds.
        text(28, 92, 54, "青禾词典", P["ink"], family=KAI, anchor="start"),
        '<path d="M30 112 H214" stroke="%s" stroke-width="%g"/>' % (P["he_gold"], P.line),
        text(30, 138, 15, "字 · 词 · 成语 · 英汉 · 歇后语", P["ink_soft"], family=HEI, anchor="start"),
        text(30, 162, 12, "Qinghe Chinese Dictionary", P["grey_text"], family=SERIF, anchor="start"),
    ]
    # The strokes of the stroke code, quietly, as a row of seals along the name.
    for i, digit in enumerate("12345"):
        x = 30 + i * 24
        parts.append('<rect x="%g" y="178" width="20" height="20" rx="%g" fill="none" stroke="%s" stroke-width="1"/>'
                     % (x + 0.5, P.radius_small, P["qing_mid"]))
        parts.append(motifs.stroke_path(digit, x + 3, 181, 15, P["qing"]))
    return svg(400, 300, "\n".join(parts), gradient("paper", P["white"], P["paper"]))


def build(pictures_dir, img_dir, svg_dir):
    os.makedirs(pictures_dir, exist_ok=True)
    os.makedirs(img_dir, exist_ok=True)
    r = Renderer(svg_dir)
    for i, (caption, sign) in enumerate(motifs.SIGNS):
        r.png("tool%d" % i, tool_button(sign, caption, False), os.path.join(pictures_dir, "tool%d.png" % i), TOOL, TOOL)
        r.png("tool%d-hot" % i, tool_button(sign, caption, True), os.path.join(pictures_dir, "tool%d-hot.png" % i),
              TOOL, TOOL)
        r.png("sign%d" % i, sign_picture(i, 40), os.path.join(img_dir, "sign%d.png" % i), 40, 40)
    r.png("cooltile", cooltile(), os.path.join(pictures_dir, "cooltile.png"), 16, BAND)
    with Image.open(os.path.join(pictures_dir, "cooltile.png")) as tile:
        tile.convert("RGB").save(os.path.join(pictures_dir, "cooltile.png"))
    r.png("menuband", menuband(), os.path.join(pictures_dir, "menuband.png"), 39, 22)
    with tempfile.TemporaryDirectory() as tmp:
        icons = []
        for size in ICON_SIZES:
            r.png("icon%d" % size, app_icon(size), os.path.join(tmp, "icon%d.png" % size), size, size)
            icons.append(Image.open(os.path.join(tmp, "icon%d.png" % size)).convert("RGBA"))
        write_ico(os.path.join(pictures_dir, "qinghe.ico"), icons)
    with tempfile.TemporaryDirectory() as tmp:
        r.png("splash", splash(), os.path.join(tmp, "splash.png"), 400, 300)
        with Image.open(os.path.join(tmp, "splash.png")) as image:
            image.convert("RGB").save(os.path.join(pictures_dir, "splash.jpg"), "JPEG", quality=92,
                                      subsampling=0, optimize=True)
    source, w, h = link_button()
    r.png("en2", source, os.path.join(img_dir, "en2.png"), w, h)
    r.png("grid", writing_grid(168, True), os.path.join(img_dir, "grid.png"), 168, 168)
    r.png("mark", mark(64), os.path.join(img_dir, "mark.png"), 64, 64)
    make_font.build(os.path.join(img_dir, "strokes.ttf"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--img", required=True)
    parser.add_argument("--svg")
    args = parser.parse_args()
    if shutil.which("rsvg-convert") is None:
        sys.exit("make_pictures: rsvg-convert is missing (Debian package librsvg2-bin)")
    build(args.pictures, args.img, args.svg or os.path.join(args.pictures, "svg"))


if __name__ == "__main__":
    main()
