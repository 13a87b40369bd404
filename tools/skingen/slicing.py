"""The engine's ways of drawing a skin image, in PIL, for previews: one frame of a
strip, nine-sliced, three-sliced, stretched or centred, with magenta transparent.
Stretching repeats or drops rows and columns, as the engine's COLORONCOLOR mode does."""

from PIL import Image, ImageChops

MAGENTA = (255, 0, 255)


def frame(image, count, index, vertical=False):
    """Frame index (1-based) of count."""
    count = max(count, 1)
    if vertical:
        fh = image.height // count
        return image.crop((0, (index - 1) * fh, image.width, index * fh))
    fw = image.width // count
    return image.crop(((index - 1) * fw, 0, index * fw, image.height))


def stretch(image, w, h):
    """Target pixel x takes source column x * source width div w, as GDI does."""
    if w <= 0 or h <= 0 or image.width <= 0 or image.height <= 0:
        return None
    a, e = image.width / w, image.height / h
    return image.transform((w, h), Image.AFFINE, (a, 0, 1e-6 - a / 2, 0, e, 1e-6 - e / 2),
                           Image.NEAREST)


def tile(image, w, h):
    out = Image.new("RGB", (w, h))
    if image.width <= 0 or image.height <= 0:
        return out
    for y in range(0, h, image.height):
        for x in range(0, w, image.width):
            out.paste(image, (x, y))
    return out


def nine_slice(image, w, h, margins, count=1, index=1, vertical=False, tiled=False):
    """A w x h picture of one frame; corners unscaled, edges stretched along their
    length, the centre stretched or tiled. Parts are drawn in the engine's order."""
    src = frame(image, count, index, vertical)
    fw, fh = src.size
    L, T, R, B = margins
    L, R = (0, 0) if w < L + R else (L, R)
    T, B = (0, 0) if h < T + B else (T, B)
    out = Image.new("RGB", (w, h))

    def put(box, target, use_tile=False):
        part = src.crop(box)
        tw, th = target[2] - target[0], target[3] - target[1]
        if tw <= 0 or th <= 0:
            return
        piece = tile(part, tw, th) if use_tile else stretch(part, tw, th)
        if piece is not None:
            out.paste(piece, target[:2])

    if L * T:
        put((0, 0, L, T), (0, 0, L, T))
    if L * B:
        put((0, fh - B, L, fh), (0, h - B, L, h))
    if R * T:
        put((fw - R, 0, fw, T), (w - R, 0, w, T))
    if L:
        put((0, T, L, fh - B), (0, T, L, h - B))
    if T:
        put((L, 0, fw - R, T), (L, 0, w - R, T))
    put((L, T, fw - R, fh - B), (L, T, w - R, h - B), tiled)
    if R * B:
        put((fw - R, fh - B, fw, fh), (w - R, h - B, w, h))
    if R:
        put((fw - R, T, fw, fh - B), (w - R, T, w, h - B))
    if B:
        put((L, fh - B, fw - R, fh), (L, h - B, w - R, h))
    return out


def keyed(picture):
    """A mask of the picture's non-magenta pixels."""
    r, g, b = picture.convert("RGB").split()
    full = lambda v: 255 if v == 255 else 0
    hole = ImageChops.multiply(ImageChops.multiply(r.point(full), b.point(full)),
                               g.point(lambda v: 255 if v == 0 else 0))
    return ImageChops.invert(hole)


def put(canvas, picture, x, y, transparent=True):
    if picture is None:
        return
    canvas.paste(picture, (x, y), keyed(picture) if transparent else None)


def draw_nine(canvas, image, box, margins, count=1, index=1, vertical=False, tiled=False,
              transparent=True):
    x0, y0, x1, y1 = box
    if x1 - x0 <= 0 or y1 - y0 <= 0:
        return
    put(canvas, nine_slice(image, x1 - x0, y1 - y0, margins, count, index, vertical, tiled),
        x0, y0, transparent)


def draw_stretched(canvas, image, box, count, index, transparent=True):
    x0, y0, x1, y1 = box
    put(canvas, stretch(frame(image, count, index), x1 - x0, y1 - y0), x0, y0, transparent)


def draw_centred(canvas, image, box, count, index, transparent=True):
    src = frame(image, count, index)
    x0, y0, x1, y1 = box
    put(canvas, src, x0 + (x1 - x0 - src.width) // 2, y0 + (y1 - y0 - src.height) // 2, transparent)


def draw_three_tiled(canvas, image, box, margins, count=1, index=1, vertical=False, transparent=True):
    """Left and right caps, middle tiled, each stretched to the full height."""
    src = frame(image, count, index, vertical)
    fw, fh = src.size
    L, _, R, _ = margins
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    if w <= 0 or h <= 0:
        return
    out = Image.new("RGB", (w, h), MAGENTA)
    m = fw - L - R
    if m > 0:
        piece = stretch(src.crop((L, 0, fw - R, fh)), m, h)
        x = L
        while x < w - R:
            out.paste(piece, (x, 0))
            x += m
    if L:
        out.paste(stretch(src.crop((0, 0, L, fh)), L, h), (0, 0))
    if R:
        out.paste(stretch(src.crop((fw - R, 0, fw, fh)), R, h), (w - R, 0))
    put(canvas, out, x0, y0, transparent)
