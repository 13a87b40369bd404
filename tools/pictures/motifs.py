"""Drawings shared by the pictures, as SVG fragments in a 64 × 64 box: the 青禾 mark (a stalk of
grain) and the five dictionaries' signs.  Each takes the palette and returns SVG elements; the
caller places and scales them with a transform."""

import math

import strokes
from palette import mix


def _cubic(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d for a, b, c, d in zip(p0, p1, p2, p3))


def _leaf(base, tip, bulge):
    """A pointed leaf from base to tip, its belly bulge units to the left of the way out."""
    (bx, by), (tx, ty) = base, tip
    dx, dy = tx - bx, ty - by
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    c1 = (bx + dx * 0.35 + nx * bulge, by + dy * 0.35 + ny * bulge)
    c2 = (bx + dx * 0.75 + nx * bulge * 0.6, by + dy * 0.75 + ny * bulge * 0.6)
    c3 = (bx + dx * 0.7 - nx * bulge * 0.15, by + dy * 0.7 - ny * bulge * 0.15)
    c4 = (bx + dx * 0.3 - nx * bulge * 0.2, by + dy * 0.3 - ny * bulge * 0.2)
    return ("M%.2f %.2f C %.2f %.2f, %.2f %.2f, %.2f %.2f C %.2f %.2f, %.2f %.2f, %.2f %.2f Z"
            % (bx, by, *c1, *c2, tx, ty, *c3, *c4, bx, by))


def grain_mark(p, line=None, ear=None, leaves=True):
    """青禾: a stalk of young grain whose ear bows under its weight. Without leaves for the
    smallest sizes, where they would blur into the stalk."""
    line = line or p.line * 1.6
    ear = ear or p["he_gold"]
    stem = ((29, 61), (30, 44), (29, 22), (36, 11))
    bow = ((36, 11), (45, 3), (56, 8), (56, 31))
    parts = []
    if leaves:
        parts += [
            '<path d="%s" fill="%s" stroke="%s" stroke-width="%.2f" stroke-linejoin="round"/>'
            % (_leaf((29.5, 47), (6, 30), 6.5), p["qing_mid"], p["qing"], p.line * 0.8),
            '<path d="%s" fill="%s" stroke="%s" stroke-width="%.2f" stroke-linejoin="round"/>'
            % (_leaf((30, 39), (56, 45), -5.5), p["qing_mid"], p["qing"], p.line * 0.8),
        ]
    parts.append(
        '<path d="M%g %g C %g %g, %g %g, %g %g C %g %g, %g %g, %g %g" fill="none" stroke="%s" stroke-width="%.2f" '
        'stroke-linecap="round"/>' % (*stem[0], *stem[1], *stem[2], *stem[3], *bow[1], *bow[2], *bow[3],
                                      p["qing"], line))
    # Grains on both sides of the bowed tip, fullest in the middle of the ear, one at its end.
    dark = mix(ear, p["ink"], 0.3)

    def grain(x, y, size, angle):
        return ('<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" transform="rotate(%.1f %.2f %.2f)" '
                'fill="%s" stroke="%s" stroke-width="0.7"/>' % (x, y, size, size * 0.6, angle, x, y, ear, dark))

    for i in range(6):
        t = 0.3 + i * 0.125
        x, y = _cubic(*bow, t)
        x2, y2 = _cubic(*bow, t + 0.01)
        angle = math.degrees(math.atan2(y2 - y, x2 - x))
        size = 3.3 + 0.5 * math.sin(math.pi * (i + 1) / 7)
        for side in (-1, 1):
            gx = x + side * 2.5 * math.cos(math.radians(angle + 90))
            gy = y + side * 2.5 * math.sin(math.radians(angle + 90))
            parts.append(grain(gx, gy, size, angle + side * 28))
    x, y = bow[3]
    parts.append(grain(x, y + 1.5, 3.2, 90))
    return "\n".join(parts)


def stroke_path(digit, x, y, size, colour):
    return '<path d="%s" fill="%s"/>' % (strokes.svg_path(digit, x, y, size), colour)


def _text(x, y, size, text, fill, family, weight="normal", anchor="middle"):
    return ('<text x="%.2f" y="%.2f" font-family="%s" font-size="%.2f" font-weight="%s" fill="%s" '
            'text-anchor="%s">%s</text>' % (x, y, family, size, weight, fill, anchor, text))


KAI = "AR PL UKai CN"
HEI = "WenQuanYi Zen Hei"
SERIF = "DejaVu Serif"


def sign_characters(p, ink, paper, accent):
    """中文字典: a character in the writing grid of a copybook."""
    return "\n".join([
        '<rect x="10" y="10" width="28" height="28" fill="%s" stroke="%s" stroke-width="1.2"/>' % (paper, accent),
        '<path d="M24 10 V38 M10 24 H38" stroke="%s" stroke-width="0.8" stroke-dasharray="2 1.5"/>' % accent,
        '<path d="M10 10 L38 38 M38 10 L10 38" stroke="%s" stroke-width="0.6" stroke-dasharray="1.5 1.5" '
        'opacity="0.7"/>' % accent,
        _text(24, 33.5, 24, "字", ink, KAI),
    ])


def sign_words(p, ink, paper, accent):
    """中文词典: an open book."""
    parts = [
        '<path d="M24 15 C 19 12, 13 11, 7 12 V36 C 13 35, 19 36, 24 39 Z" fill="%s" stroke="%s" '
        'stroke-width="1.2" stroke-linejoin="round"/>' % (paper, accent),
        '<path d="M24 15 C 29 12, 35 11, 41 12 V36 C 35 35, 29 36, 24 39 Z" fill="%s" stroke="%s" '
        'stroke-width="1.2" stroke-linejoin="round"/>' % (paper, accent),
    ]
    for i in range(4):
        y = 18.5 + i * 4.5
        parts.append('<path d="M11 %.1f C 14 %.1f, 17 %.1f, 20.5 %.1f M27.5 %.1f C 31 %.1f, 34 %.1f, 37 %.1f" '
                     'stroke="%s" stroke-width="1.1" stroke-linecap="round" fill="none"/>'
                     % (y, y - 0.6, y - 0.4, y + 0.6, y + 0.6, y - 0.4, y - 0.6, y, ink))
    return "\n".join(parts)


def sign_idioms(p, ink, paper, accent):
    """成语词典: a hand scroll of four characters with a seal."""
    parts = [
        '<rect x="11" y="12" width="26" height="24" fill="%s" stroke="%s" stroke-width="1"/>' % (paper, accent),
        '<rect x="7" y="10" width="4.5" height="28" rx="2" fill="%s" stroke="%s" stroke-width="0.9"/>'
        % (p["he_gold"], mix(p["he_gold"], p["ink"], 0.35)),
        '<rect x="36.5" y="10" width="4.5" height="28" rx="2" fill="%s" stroke="%s" stroke-width="0.9"/>'
        % (p["he_gold"], mix(p["he_gold"], p["ink"], 0.35)),
    ]
    # Two columns of writing, read from the right, and the owner's seal.
    for x, top, bottom in ((30, 15.5, 32.5), (24, 15.5, 30), (18, 15.5, 23)):
        parts.append('<path d="M%g %g V%g" stroke="%s" stroke-width="2.2" stroke-dasharray="3.2 1.4"/>'
                     % (x, top, bottom, ink))
    parts.append('<rect x="15" y="27.5" width="6" height="6" rx="0.8" fill="%s"/>' % p["seal_red"])
    return "\n".join(parts)


def sign_english(p, ink, paper, accent):
    """英语词典: a Chinese card behind a Latin one."""
    return "\n".join([
        '<rect x="7" y="8" width="21" height="24" rx="3" fill="%s" stroke="%s" stroke-width="1.1"/>'
        % (p["he_light"], mix(p["he_gold"], p["ink"], 0.2)),
        _text(17.5, 26, 16, "文", ink, KAI),
        '<rect x="19" y="17" width="22" height="24" rx="3" fill="%s" stroke="%s" stroke-width="1.1"/>'
        % (paper, accent),
        _text(30, 36, 19, "A", accent, SERIF, weight="bold"),
    ])


def sign_sayings(p, ink, paper, accent):
    """歇后语典: a saying's two halves, the riddle and its answer."""
    return "\n".join([
        '<path d="M11 9 H30 A4 4 0 0 1 34 13 V22 A4 4 0 0 1 30 26 H17 L11 31 V26 A4 4 0 0 1 7 22 V13 '
        'A4 4 0 0 1 11 9 Z" fill="%s" stroke="%s" stroke-width="1.1" stroke-linejoin="round"/>' % (paper, accent),
        '<circle cx="14.5" cy="17.5" r="1.6" fill="%s"/><circle cx="20.5" cy="17.5" r="1.6" fill="%s"/>'
        '<circle cx="26.5" cy="17.5" r="1.6" fill="%s"/>' % (ink, ink, ink),
        '<path d="M22 27 H37 A4 4 0 0 1 41 31 V36 A4 4 0 0 1 37 40 V44 L32 40 H22 A4 4 0 0 1 18 36 V31 '
        'A4 4 0 0 1 22 27 Z" fill="%s" stroke="%s" stroke-width="1.1" stroke-linejoin="round"/>'
        % (p["he_light"], mix(p["he_gold"], p["ink"], 0.2)),
        '<path d="M23.5 33.5 H35.5" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>' % ink,
    ])


SIGNS = [("中文字典", sign_characters), ("中文词典", sign_words), ("成语词典", sign_idioms),
         ("英语词典", sign_english), ("歇后语典", sign_sayings)]
