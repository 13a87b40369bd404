"""Raster helpers: SVG through rsvg-convert, flattening onto a known backdrop with
magenta for what the engine must leave transparent, strips of frames."""

import io
import shutil
import subprocess

from PIL import Image

MAGENTA = (255, 0, 255)

# Coverage (0..255) below which a pixel of a transparent image becomes magenta.
# Lower coverage is blended onto the backdrop the image is drawn over.
KEEP_ALPHA = 24

RSVG = shutil.which("rsvg-convert") or "/usr/bin/rsvg-convert"


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(rgb):
    return "#%02X%02X%02X" % tuple(rgb)


def mix(a, b, t):
    """t of b over a."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def svg(width, height, body):
    """Renders SVG shapes into an RGBA image of the given size."""
    doc = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d">%s</svg>' % (width, height, width, height, body))
    png = subprocess.run([RSVG, "-f", "png"], input=doc.encode(),
                         capture_output=True, check=True).stdout
    image = Image.open(io.BytesIO(png)).convert("RGBA")
    if image.size != (width, height):
        raise RuntimeError("rsvg-convert drew %s instead of %dx%d" % (image.size, width, height))
    return image


def flatten(layer, backdrop, transparent=True, keep_alpha=KEEP_ALPHA):
    """An RGB image: the layer over the backdrop colour; with transparent, pixels the
    layer barely covers become magenta."""
    base = Image.new("RGBA", layer.size, tuple(backdrop) + (255,))
    out = Image.alpha_composite(base, layer).convert("RGB")
    if transparent:
        hole = layer.getchannel("A").point(lambda a: 255 if a < keep_alpha else 0)
        out.paste(MAGENTA, mask=hole)
    return avoid_key(out, hole if transparent else None)


def avoid_key(image, hole=None):
    """Opaque pixels must never read as the transparent colour, also not within the
    tolerance of one that the window shape allows."""
    px = image.load()
    holes = hole.load() if hole is not None else None
    for y in range(image.height):
        for x in range(image.width):
            r, g, b = px[x, y]
            if r == 255 and g <= 1 and b == 255 and not (holes and holes[x, y]):
                px[x, y] = (254, 2, 254)
    return image


def strip(frames, vertical=False):
    """Frames of equal size side by side (or stacked)."""
    w, h = frames[0].size
    for f in frames:
        if f.size != (w, h):
            raise ValueError("frames differ in size")
    out = Image.new("RGB", (w, h * len(frames)) if vertical else (w * len(frames), h))
    for i, f in enumerate(frames):
        out.paste(f, (0, i * h) if vertical else (i * w, 0))
    return out


# SVG shape texts --------------------------------------------------------------------

def _paint(fill, stroke, width):
    s = ' fill="%s"' % (rgb_hex(fill) if fill else "none")
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (rgb_hex(stroke), width)
    return s


def rect(x, y, w, h, fill):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" shape-rendering="crispEdges"/>' % (
        x, y, w, h, rgb_hex(fill))


def rounded(x, y, w, h, r, fill=None, stroke=None, width=1, corners=(1, 1, 1, 1)):
    """A rectangle with rounded corners (top-left, top-right, bottom-right, bottom-left).
    A stroke of width 1 sits on the pixel row and column inside the outline."""
    if stroke:
        inset = width / 2
        x, y, w, h = x + inset, y + inset, w - width, h - width
        r = max(r - inset, 0)
    tl, tr, br, bl = (r * c for c in corners)
    d = ("M%g,%g H%g" % (x + tl, y, x + w - tr)
         + (" A%g,%g 0 0 1 %g,%g" % (tr, tr, x + w, y + tr) if tr else "")
         + " V%g" % (y + h - br)
         + (" A%g,%g 0 0 1 %g,%g" % (br, br, x + w - br, y + h) if br else "")
         + " H%g" % (x + bl)
         + (" A%g,%g 0 0 1 %g,%g" % (bl, bl, x, y + h - bl) if bl else "")
         + " V%g" % (y + tl)
         + (" A%g,%g 0 0 1 %g,%g" % (tl, tl, x + tl, y) if tl else "")
         + " Z")
    return '<path d="%s"%s/>' % (d, _paint(fill, stroke, width))


def circle(cx, cy, r, fill=None, stroke=None, width=1):
    if stroke:
        r -= width / 2
    return '<circle cx="%g" cy="%g" r="%g"%s/>' % (cx, cy, r, _paint(fill, stroke, width))


def polyline(points, stroke, width, crisp=False):
    pts = " ".join("%g,%g" % p for p in points)
    return ('<polyline points="%s" fill="none" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round" stroke-linejoin="round"%s/>' % (
                pts, rgb_hex(stroke), width, ' shape-rendering="crispEdges"' if crisp else ""))
