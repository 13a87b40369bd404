"""One drawing per skin image, each made for the way the engine draws it: which frame
is which state, which parts the engine stretches and what lies underneath."""

from PIL import Image

from raster import (MAGENTA, circle, flatten, mix, polyline, rect, rounded, strip, svg)

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


class ImageEntry:
    """What the definition says about one image: frames and margins as the engine
    takes them, and whether magenta is transparent."""

    def __init__(self, section, key, member, frames, margins=(0, 0, 0, 0), trans=False, extra=None):
        self.section, self.key, self.member = section, key, member
        self.frames = frames
        self.left, self.top, self.right, self.bottom = margins
        self.trans = trans
        self.extra = extra or {}


# Window frame -------------------------------------------------------------------------

def window_frame(s, d, active):
    """A small window drawn whole, from which the four border images are cut, so that
    their joins match. Rounded top corners; what lies outside them is magenta."""
    # The sides and the bottom are one width (L); the title bar is T high.
    L, T, r = s.sizes["border"], s.sizes["title_height"], s.sizes["corner_radius"]
    p = "Personality"
    top_left, top_right = d.integer(p, "TopTopHeight"), d.integer(p, "TopBotHeight")
    side_top, side_bottom = d.integer(p, "LeftTopHeight"), d.integer(p, "LeftBotHeight")
    if (d.integer(p, "RightTopHeight"), d.integer(p, "RightBotHeight")) != (side_top, side_bottom):
        raise ValueError("the left and right borders must have the same margins")
    if side_top < max(T, r):
        raise ValueError("LeftTopHeight %d must cover the title bar (%d) and the corner (%d)"
                         % (side_top, T, r))
    if side_bottom < L:
        raise ValueError("LeftBotHeight must cover the bottom border")
    if min(top_left, top_right) < r - L:
        raise ValueError("the top border's margins must hold the rounded corners")
    middle = 8
    W = L + top_left + middle + top_right + L
    H = side_top + middle + side_bottom
    outline = s.outline_active if active else s.outline_inactive
    title = s.title_active if active else s.title_inactive
    frame = s.frame_active if active else s.frame_inactive
    top_only = (1, 1, 0, 0)
    body = (rect(0, 0, W, H, outline)
            + rounded(1, 1, W - 2, H - 2, r - 1, fill=frame, corners=top_only)
            + rounded(1, 1, W - 2, T - 1, r - 1, fill=title, corners=top_only))
    image = flatten(svg(W, H, body), outline, transparent=False)
    shape = svg(W, H, rounded(0, 0, W, H, r, fill=WHITE, corners=top_only))
    image.paste(MAGENTA, mask=shape.getchannel("A").point(lambda a: 255 if a < 128 else 0))
    if top_left == top_right:
        # The renderer's anti-aliasing is not exactly symmetric; the frame must be.
        half = image.crop((0, 0, W // 2, H)).transpose(Image.FLIP_LEFT_RIGHT)
        image.paste(half, (W - W // 2, 0))
    return {
        "left": image.crop((0, 0, L, H)),
        "right": image.crop((W - L, 0, W, H)),
        "top": image.crop((L, 0, W - L, T)),
        "bottom": image.crop((L, H - L, W - L, H)),
    }


def border(which):
    def draw(s, d, entry):
        frames = [window_frame(s, d, active)[which] for active in (True, False)][:entry.frames]
        return strip(frames, vertical=which in ("top", "bottom"))
    return draw


# Caption buttons ----------------------------------------------------------------------

def caption_glyph(kind, x, y, g, colour):
    """Thin line glyphs, g pixels square, with their top-left corner at (x, y)."""
    if kind == "close":
        return polyline([(x + 0.5, y + 0.5), (x + g - 0.5, y + g - 0.5)], colour, 1.1) + \
            polyline([(x + g - 0.5, y + 0.5), (x + 0.5, y + g - 0.5)], colour, 1.1)
    if kind == "minimize":
        return rect(x, y + g // 2, g, 1, colour)
    if kind == "maximize":
        return rounded(x, y, g, g, 0, stroke=colour)
    if kind == "restore":
        back = g - 2
        return (rounded(x, y + 2, back, back, 0, stroke=colour)
                + rect(x + 2, y, back, 1, colour) + rect(x + g - 1, y, 1, back, colour))
    raise ValueError(kind)


def caption_kind(action, visibility):
    if action == 0:
        return "close"
    if action == 1:
        return "restore" if visibility == 1 else "maximize"
    if action == 2:
        return "minimize"
    raise ValueError("no caption glyph for action %d" % action)


def caption_button(s, d, entry):
    """Frames: 1 normal, 2 pressed, 3 hot, 4 inactive window or disabled. Normal and
    inactive frames are transparent, so the title bar shows through."""
    bw, bh = s.sizes["caption_button"]
    g = s.sizes["caption_glyph"]
    kind = caption_kind(entry.extra["action"], entry.extra["visibility"])
    hover_glyph = s.title_text_active
    if kind == "close":
        hot, pressed = s.close, mix(s.close, BLACK, 0.18)
        hover_glyph = WHITE
    else:
        hot = mix(s.title_active, s.title_text_active, 0.16)
        pressed = mix(s.title_active, s.title_text_active, 0.30)
    corner = entry.extra.get("corner_radius", 0)
    gx, gy = (bw - g) // 2, (bh - g) // 2
    frames = []
    for backdrop, fill, colour in ((s.title_active, None, s.title_text_active),
                                   (s.title_active, pressed, hover_glyph),
                                   (s.title_active, hot, hover_glyph),
                                   (s.title_inactive, None, s.caption_glyph_inactive)):
        body = ""
        if fill:
            body += rounded(0, 0, bw, bh, corner, fill=fill, corners=(0, 1, 0, 0))
        body += caption_glyph(kind, gx, gy, g, colour)
        frames.append(flatten(svg(bw, bh, body), backdrop))
    return strip(frames[:entry.frames])


# Push buttons, check boxes, radio buttons ---------------------------------------------

def push_button(s, d, entry):
    """Frames: 1 normal, 2 pressed, 3 disabled, 4 hot, 5 focused or default. Drawn
    nine-sliced over the button face colour."""
    w, h = s.sizes["button"]
    r = s.sizes["button_radius"]
    looks = [
        (s.surface, s.line, None),
        (s.tint(s.surface, 0.26), s.accent, None),
        (mix(s.face, s.surface, 0.45), mix(s.face, s.line, 0.45), None),
        (s.tint(s.surface, 0.10), s.accent_soft, None),
        (s.surface, s.accent, mix(s.surface, s.accent, 0.35)),
    ]
    frames = []
    for fill, line, ring in looks:
        body = rounded(0, 0, w, h, r, fill=fill) + rounded(0, 0, w, h, r, stroke=line)
        if ring:
            body += rounded(1, 1, w - 2, h - 2, r - 1, stroke=ring)
        frames.append(flatten(svg(w, h, body), s.face, entry.trans))
    return strip(frames)


def _box_looks(s, checked):
    """(fill, line, mark) for normal, hot, pressed, disabled."""
    if not checked:
        return [(s.field, s.line, None),
                (s.tint(s.field, 0.08), s.accent, None),
                (s.tint(s.field, 0.20), s.accent_dark, None),
                (mix(s.face, s.field, 0.45), mix(s.face, s.line, 0.6), None)]
    return [(s.accent, s.accent, s.field),
            (mix(s.accent, WHITE, 0.14), mix(s.accent, WHITE, 0.14), s.field),
            (s.accent_dark, s.accent_dark, s.field),
            (mix(s.face, s.line, 0.55), mix(s.face, s.line, 0.55), mix(s.face, s.field, 0.7))]


def check_box(s, d, entry):
    """Twelve cells: unchecked, checked and indeterminate, each normal, hot, pressed
    and disabled (the engine's 12-cell order)."""
    c, r = s.sizes["check"], s.sizes["check_radius"]
    if entry.frames != 12:
        raise ValueError("the check box is drawn for 12 cells")
    cells = []
    for state in ("unchecked", "checked", "mixed"):
        for fill, line, mark in _box_looks(s, state != "unchecked"):
            body = rounded(0, 0, c, c, r, fill=fill) + rounded(0, 0, c, c, r, stroke=line)
            if state == "checked":
                body += polyline([(c * 0.24, c * 0.52), (c * 0.43, c * 0.71), (c * 0.77, c * 0.31)],
                                 mark, 1.6)
            elif state == "mixed":
                body += rect(3, c // 2 - 1, c - 6, 2, mark)
            cells.append(flatten(svg(c, c, body), s.face, True))
    return strip(cells)


def radio_button(s, d, entry):
    """Eight cells: unchecked and checked, each normal, hot, pressed and disabled."""
    c = s.sizes["check"]
    if entry.frames != 8:
        raise ValueError("the radio button is drawn for 8 cells")
    cells = []
    for checked in (False, True):
        for fill, line, mark in _box_looks(s, checked):
            body = circle(c / 2, c / 2, c / 2, fill=fill) + circle(c / 2, c / 2, c / 2, stroke=line)
            if mark:
                body += circle(c / 2, c / 2, c * 0.19, fill=mark)
            cells.append(flatten(svg(c, c, body), s.face, True))
    return strip(cells)


# Combo box ----------------------------------------------------------------------------

def _field_lines(s):
    """Outline colours of an input field for normal, pressed, disabled, hot/focused."""
    return [s.line, s.accent_dark, mix(s.face, s.line, 0.5), s.accent]


def _combo_fills(s):
    return [s.field, s.tint(s.field, 0.22), mix(s.face, s.field, 0.5), s.tint(s.field, 0.10)]


def sunk_edge(s, d, entry):
    """The combo box's field, four states. The engine draws it nine-sliced into a
    50 x 21 picture and punches the text area out with magenta itself, so the field
    is opaque; its corners are blended onto the face colour."""
    w = entry.left + entry.right + 4
    h = entry.top + entry.bottom + 4
    frames = []
    for line in _field_lines(s):
        body = (rounded(0, 0, w, h, 2, fill=s.field) + rounded(0, 0, w, h, 2, stroke=line))
        frames.append(flatten(svg(w, h, body), s.face, False))
    return strip(frames)


def combo_button(s, d, entry):
    """The right end of the combo field, four states: normal, pressed, disabled,
    hot. Its arrow comes from ExtraImages, centred on it by the engine."""
    w, h = s.sizes["combo_button_width"], s.sizes["combo_height"]
    frames = []
    for fill, line in zip(_combo_fills(s), _field_lines(s)):
        body = (rounded(-4, 0, w + 4, h, 2, fill=fill)
                + rounded(-4, 0, w + 4, h, 2, stroke=line))
        frames.append(flatten(svg(w, h, body), s.face, False))
    return strip(frames)


def chevron(x, y, w, colour, down=True, width=1.4):
    """A chevron w wide with its box's top-left corner at (x, y)."""
    h = w / 2
    if down:
        pts = [(x, y), (x + h, y + h), (x + w, y)]
    else:
        pts = [(x, y + h), (x + h, y), (x + w, y + h)]
    return polyline(pts, colour, width)


def extra_images(s, d, entry):
    """Cells 1-4: the combo arrow for normal, pressed, disabled and hot, centred on
    the combo button. Cell 5: the status bar's size grip."""
    c = s.sizes["extra_cell"]
    colours = [s.glyph, s.accent_dark, mix(s.field, s.glyph, 0.35), s.accent]
    cells = []
    for fill, colour in zip(_combo_fills(s), colours):
        aw = 7
        x = (c - aw) / 2
        cells.append(flatten(svg(c, c, chevron(x, c / 2 - 1.75, aw, colour)), fill, True))
    grip = ""
    for i in range(3):
        for j in range(3 - i):
            grip += rect(c - 3 - 3 * j, c - 3 - 3 * i, 2, 2, s.line)
    cells.append(flatten(svg(c, c, grip), s.face, True))
    return strip(cells)


# Tabs ---------------------------------------------------------------------------------

def tabs(s, d, entry):
    """Cells: 1 normal (only its text shows), 2 selected (a lighter tab with an
    underline in the accent), 3 hot, 4 selected and pressed, 5 disabled.

    The tab control's item rectangles reach a little past the top of the page (by
    the overhang), and the engine clips them there, so the underline sits above
    that part; what lies below it stays transparent."""
    w, h = s.sizes["tab"]
    r, u, over = s.sizes["tab_radius"], s.sizes["underline"], s.sizes["tab_overhang"]
    if entry.bottom < u + over:
        raise ValueError("the tab underline and overhang must lie in the bottom margin")
    selected = mix(s.face, s.surface, 0.7)
    looks = [(None, None), (selected, s.accent), (mix(s.face, s.surface, 0.35), s.accent_soft),
             (s.tint(selected, 0.12), s.accent_dark), (None, mix(s.face, s.line, 0.5))]
    cells = []
    for fill, line in looks:
        body = ""
        if fill:
            body += rounded(0, 0, w, h - over, r, fill=fill, corners=(1, 1, 0, 0))
        if line:
            body += rect(0, h - over - u, w, u, line)
        cells.append(flatten(svg(w, h, body), s.face, entry.trans))
    return strip(cells)


def tab_pane(s, d, entry):
    """The page under the tabs: one line along the tab side, the face colour inside."""
    n = s.sizes["pane"]
    image = Image.new("RGB", (n, n), s.face)
    image.paste(s.pane_line, (0, 0, n, 1))
    return image


# Progress bar -------------------------------------------------------------------------

def progress(s, d, entry):
    """Cell 1 the trough over the whole bar, cell 2 the filled part, both nine-sliced."""
    w, h = s.sizes["progress"]
    r = s.sizes["progress_radius"]
    cells = []
    for fill, line in ((s.track, s.line), (s.accent, s.accent_dark)):
        body = rounded(0, 0, w, h, r, fill=fill) + rounded(0, 0, w, h, r, stroke=line)
        cells.append(flatten(svg(w, h, body), s.face, entry.trans))
    return strip(cells[:entry.frames])


# Scroll bars --------------------------------------------------------------------------

def _arrow_looks(s):
    """(background, glyph) for the cells normal, pressed, disabled, hot."""
    return [(s.track, s.scroll_glyph),
            (mix(s.track, s.scroll_glyph, 0.28), s.scroll_glyph_hot),
            (s.track, mix(s.track, s.scroll_glyph, 0.35)),
            (mix(s.track, s.scroll_glyph, 0.14), s.scroll_glyph_hot)]


def scrollbar(s, d, entry):
    """23 cells: left, right, up and down arrows (each normal, pressed, disabled,
    hot), the horizontal and vertical thumb grippers (normal, pressed, hot) and one
    plain track cell."""
    n = s.sizes["scroll"]
    if entry.frames != 23:
        raise ValueError("the scroll bar strip has 23 cells")
    cells = []
    aw = 7
    for direction in ("left", "right", "up", "down"):
        for back, colour in _arrow_looks(s):
            if direction in ("up", "down"):
                body = chevron((n - aw) / 2, n / 2 - aw / 4, aw, colour, down=direction == "down")
            else:
                body = chevron((n - aw) / 2, n / 2 - aw / 4, aw, colour, down=direction == "right")
                body = '<g transform="rotate(-90 %g %g)">%s</g>' % (n / 2, n / 2, body)
            cells.append(flatten(svg(n, n, rect(0, 0, n, n, back) + body), back, False))
    tw = s.sizes["thumb_width"]
    for vertical in (False, True):
        for back, colour in _thumb_looks(s):
            lines = ""
            for k in (-2, 0, 2):
                if vertical:
                    lines += rect((n - tw) / 2 + 2, n // 2 + k, tw - 4, 1, colour)
                else:
                    lines += rect(n // 2 + k, (n - tw) / 2 + 2, 1, tw - 4, colour)
            cells.append(flatten(svg(n, n, lines), back, True))
    cells.append(Image.new("RGB", (n, n), s.track))
    return strip(cells)


def _thumb_looks(s):
    """(thumb colour, gripper colour) for normal, pressed, hot."""
    return [(s.thumb, mix(s.thumb, s.track, 0.45)),
            (s.accent, mix(s.accent, WHITE, 0.45)),
            (mix(s.thumb, s.scroll_glyph_hot, 0.28), mix(s.thumb, s.track, 0.3))]


def track(vertical):
    def draw(s, d, entry):
        """Frames: 1 enabled, 2 pressed, 3 disabled, 4 hot."""
        n = s.sizes["scroll"]
        fills = [s.track, mix(s.track, s.scroll_glyph, 0.10), mix(s.track, s.face, 0.5),
                 mix(s.track, s.scroll_glyph, 0.05)]
        return strip([Image.new("RGB", (n, n), f) for f in fills[:entry.frames]])
    return draw


def thumb(vertical):
    def draw(s, d, entry):
        """A slim pill across the middle of the bar, over the track; frames normal,
        pressed, hot. Its rounded ends lie in the margins along the bar."""
        n, tw = s.sizes["scroll"], s.sizes["thumb_width"]
        cap = entry.top if vertical else entry.left
        if cap < tw // 2:
            raise ValueError("the thumb's margins must hold its rounded ends")
        length = 2 * cap + 6
        w, h = (n, length) if vertical else (length, n)
        frames = []
        for colour, _ in _thumb_looks(s):
            if vertical:
                body = rounded((n - tw) / 2, 1, tw, length - 2, tw / 2, fill=colour)
            else:
                body = rounded(1, (n - tw) / 2, length - 2, tw, tw / 2, fill=colour)
            frames.append(flatten(svg(w, h, body), s.track, entry.trans))
        return strip(frames[:entry.frames])
    return draw


# Status bar, header, menus ------------------------------------------------------------

def status_edges(s, d, entry):
    """Cells: 1 lowered, 2 raised, 3 none. A line along the top of the bar and a
    separator at each panel's right end; no 3-D bevels."""
    n = s.sizes["status_cell"]
    cells = []
    for top in (s.line, s.field, None):
        cell = Image.new("RGB", (n, n), s.face)
        if top:
            cell.paste(top, (0, 0, n, 1))
            cell.paste(mix(s.face, s.line, 0.55), (n - 1, entry.top, n, n - entry.bottom))
        cells.append(cell)
    return strip(cells)


def header(s, d, entry):
    """Column headers. Frames: 1 normal, 2 hot, 3 pressed, 4 disabled, 5 focused."""
    w, h = s.sizes["header"]
    fills = [s.surface, s.tint(s.surface, 0.12), s.tint(s.surface, 0.24),
             mix(s.face, s.surface, 0.5), s.surface]
    frames = []
    for i, fill in enumerate(fills):
        cell = Image.new("RGB", (w, h), fill)
        cell.paste(s.accent if i == 4 else s.line, (0, h - 1, w, h))
        cell.paste(mix(fill, s.line, 0.7), (w - 1, entry.top, w, h - entry.bottom))
        frames.append(cell)
    return strip(frames[:entry.frames])


def menu_background(s, d, entry):
    """The popup menu's window: a thin border and the menu colour."""
    n = 16
    b = s.sizes["menu_border"]
    image = Image.new("RGB", (n, n), s.menu_line)
    image.paste(s.menu, (b, b, n - b, n - b))
    return image


def menu_item(s, d, entry):
    """Frames: 1 normal (transparent: the menu shows), 2 separator (a line in the
    lower part, which the engine takes for short separators), 3 selected and
    disabled, 4 selected, 5 selected and focused."""
    w, h = s.sizes["menu_item"]
    r = s.sizes["menu_radius"]
    frames = []
    for kind in ("normal", "separator", "disabled", "selected", "focused"):
        body = ""
        if kind == "separator":
            body = rect(entry.left, h - 4, w - entry.left - entry.right, 1, mix(s.menu, s.menu_text, 0.22))
        elif kind != "normal":
            fill = mix(s.menu, s.face, 0.5) if kind == "disabled" else s.hilight
            body = rounded(2, 1, w - 4, h - 2, r, fill=fill)
            if kind == "focused":
                body += rounded(2, 1, w - 4, h - 2, r, stroke=s.accent_soft)
        frames.append(flatten(svg(w, h, body) if body else Image.new("RGBA", (w, h)), s.menu, True))
    return strip(frames)
