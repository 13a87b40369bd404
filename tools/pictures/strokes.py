"""The five stroke shapes of the stroke code (1 横, 2 竖, 3 撇, 4 点, 5 折), drawn as a brush would.

Each stroke is a few pieces; a piece is a centre line (a cubic curve) swept by a round brush whose
width changes along the line, or a press of the brush (a tilted ellipse) where a stroke starts,
turns or stops.  The outlines are closed polygons in font units: an em of 1000, y upwards, the
baseline at 0, the top of the em at 880.  They overlap one another; every outline runs clockwise, so
both the font rasteriser and SVG (non-zero fill) paint their union.
"""

import math

EM = 1000
ASCENT = 880
DESCENT = 120
# The brush's weight against the outlines' widths: the strokes read beside text of the same size
# only when they are a little heavier than its strokes.
WEIGHT = 1.3


def _cubic(p0, p1, p2, p3, t):
    u = 1 - t
    return (u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
            u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1])


def _width_at(widths, t):
    """Widths are spread evenly along the piece and interpolated smoothly between."""
    if len(widths) == 1:
        return widths[0]
    pos = t * (len(widths) - 1)
    i = min(int(pos), len(widths) - 2)
    f = pos - i
    f = f * f * (3 - 2 * f)
    return widths[i] * (1 - f) + widths[i + 1] * f


def sweep(curve, widths, samples=24, cap=True):
    """The outline of a round brush of changing width moved along a cubic curve."""
    points = [_cubic(*curve, i / samples) for i in range(samples + 1)]
    sizes = [WEIGHT * _width_at(widths, i / samples) / 2 for i in range(samples + 1)]
    left, right = [], []
    for i, (x, y) in enumerate(points):
        ax, ay = points[max(i - 1, 0)]
        bx, by = points[min(i + 1, samples)]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length, dx / length
        left.append((x + nx * sizes[i], y + ny * sizes[i]))
        right.append((x - nx * sizes[i], y - ny * sizes[i]))
    outline = left[:]
    if cap:
        outline += _arc(points[-1], sizes[-1], points[-2], 8)
    outline += right[::-1]
    if cap:
        outline += _arc(points[0], sizes[0], points[1], 8)
    return outline


def _arc(centre, radius, towards, steps):
    """Half a circle at the end of a sweep, bulging away from the point it comes from."""
    cx, cy = centre
    dx, dy = cx - towards[0], cy - towards[1]
    heading = math.atan2(dy, dx)
    # From the left side (heading + 90°) round the front to the right side (heading - 90°).
    return [(cx + radius * math.cos(heading + math.pi / 2 - math.pi * k / steps),
             cy + radius * math.sin(heading + math.pi / 2 - math.pi * k / steps)) for k in range(1, steps)]


def press(cx, cy, rx, ry, degrees, steps=28):
    """The brush pressed down: an ellipse tilted by the given angle."""
    a = math.radians(degrees)
    rx, ry = rx * WEIGHT, ry * WEIGHT
    return [(cx + rx * math.cos(t) * math.cos(a) - ry * math.sin(t) * math.sin(a),
             cy + rx * math.cos(t) * math.sin(a) + ry * math.sin(t) * math.cos(a))
            for t in (2 * math.pi * k / steps for k in range(steps))]


# Where each stroke sits: all of them within x 140..860 and y -40..820, so that a row of them reads
# evenly.  The pressed heads lean as a right-handed brush leans, down to the right.
STROKES = {
    "1": ("横", [
        press(214, 410, 58, 38, -42),
        sweep(((210, 404), (380, 428), (600, 450), (770, 462)), [62, 50, 56]),
        press(790, 446, 56, 42, -56),
    ]),
    "2": ("竖", [
        press(486, 786, 58, 40, -46),
        sweep(((498, 786), (506, 560), (506, 250), (500, -14)), [70, 64, 60]),
    ]),
    "3": ("撇", [
        press(600, 790, 58, 40, -46),
        sweep(((610, 786), (604, 520), (470, 200), (150, -10)), [74, 64, 36, 6]),
    ]),
    "4": ("点", [
        sweep(((396, 664), (450, 610), (510, 530), (560, 446)), [16, 60, 108]),
        press(552, 458, 70, 54, -56),
    ]),
    "5": ("折", [
        press(194, 694, 54, 36, -42),
        sweep(((190, 690), (350, 708), (520, 724), (634, 736)), [58, 48, 54]),
        press(648, 720, 54, 42, -56),
        sweep(((656, 726), (560, 600), (400, 430), (252, 300)), [62, 56, 58]),
        press(250, 300, 34, 34, 0),
        sweep(((250, 300), (222, 150), (300, 64), (520, 62)), [58, 58, 56]),
        sweep(((520, 62), (640, 62), (720, 70), (770, 80)), [56, 58, 62]),
        sweep(((760, 78), (800, 110), (830, 180), (850, 300)), [60, 34, 6]),
    ]),
}

# The characters the stroke code's strokes are named after, which the font draws the same way.
STROKE_CHARACTERS = {"1": "一", "2": "丨", "3": "丿", "4": "丶", "5": "乙"}


def signed_area(points):
    return sum(points[i][0] * points[(i + 1) % len(points)][1] - points[(i + 1) % len(points)][0] * points[i][1]
               for i in range(len(points))) / 2


def clockwise(points):
    """The polygon running clockwise (y upwards), as TrueType wants outer contours."""
    return points[::-1] if signed_area(points) > 0 else points


def _segments_cross(p1, p2, p3, p4):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(p3, p4, p1), orient(p3, p4, p2)
    d3, d4 = orient(p1, p2, p3), orient(p1, p2, p4)
    return d1 * d2 < 0 and d3 * d4 < 0


def self_crossings(points):
    """Pairs of edges of the polygon that cross; a brush swept too tightly round a bend makes some."""
    n = len(points)
    edges = [(points[i], points[(i + 1) % n]) for i in range(n)]
    found = []
    for i in range(n):
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            if _segments_cross(*edges[i], *edges[j]):
                found.append((i, j))
    return found


def contours(digit):
    """The outlines of one stroke, rounded to whole font units, each running clockwise."""
    result = []
    for piece in STROKES[digit][1]:
        rounded = []
        for x, y in piece:
            p = (round(x), round(y))
            if not rounded or rounded[-1] != p:
                rounded.append(p)
        if rounded[0] == rounded[-1]:
            rounded.pop()
        result.append(clockwise(rounded))
    return result


def svg_path(digit, x, y, size):
    """An SVG path of one stroke drawn in a square of the given size at (x, y) (y downwards)."""
    scale = size / EM
    parts = []
    for contour in contours(digit):
        coords = ["%.2f,%.2f" % (x + px * scale, y + (ASCENT - py) * scale) for px, py in contour]
        parts.append("M" + " L".join(coords) + " Z")
    return " ".join(parts)
