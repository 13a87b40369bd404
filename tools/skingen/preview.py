#!/usr/bin/env python3
"""Pictures of a drawn skin, for looking at it before the engine paints windows.

    preview.py SKIN_OUT_DIR OUT_PREFIX

SKIN_OUT_DIR is what skingen.py wrote (the definition and the BMPs). Writes
OUT_PREFIX-sheet.png (every image at 100 % and 200 %, magenta shown as a check
pattern) and OUT_PREFIX-window.png and -window@2x.png: a main window and an inactive
message box composed from the images the way the engine draws them (nine-slicing,
frames per state, magenta transparent, the combo box's composite picture).
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import slicing  # noqa: E402
from definition import Definition  # noqa: E402
from skingen import DEFINITION, caption_sections, members  # noqa: E402
from slicing import MAGENTA, draw_centred, draw_nine, draw_stretched, draw_three_tiled, frame  # noqa: E402,F401

SONG = "/usr/share/fonts/truetype/arphic/uming.ttc"
HEI = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
ARROW = 17  # SM_CXHSCROLL under Wine


def font(path, size):
    return ImageFont.truetype(path, size, index=0)


class Skin:
    def __init__(self, folder):
        self.d = Definition.load(os.path.join(folder, DEFINITION))
        self.images = {}
        for name in os.listdir(folder):
            if name.endswith(".bmp"):
                self.images[name] = Image.open(os.path.join(folder, name)).convert("RGB")

    def colour(self, slot):
        return self.d.colour("Colours", slot)

    def image(self, section, key="Image"):
        name = self.d.image_name(section, key)
        return self.images.get(name) if name else None

    def margins(self, section):
        return tuple(self.d.integer(section, k) for k in ("LeftWidth", "TopHeight", "RightWidth", "BottomHeight"))

    def trans(self, section):
        return self.d.integer(section, "Trans") != 0

    def border(self, name):
        """(image, margins, frames, vertical) of a border."""
        p = "Personality"
        img = self.image(p, name)
        top, bot = self.d.integer(p, name + "TopHeight"), self.d.integer(p, name + "BotHeight")
        vertical = name in ("Top", "Bottom")
        margins = (top, 0, bot, 0) if vertical else (0, top, 0, bot)
        return img, margins, max(self.d.integer(p, name + "Frame", 1), 1), vertical

    def frame_widths(self):
        L = self.border("Left")[0].width // self.border("Left")[2]
        R = self.border("Right")[0].width // self.border("Right")[2]
        T = self.border("Top")[0].height // self.border("Top")[2]
        B = self.border("Bottom")[0].height // self.border("Bottom")[2]
        return L, T, R, B

    def combo_composite(self):
        """The engine's complete combo picture: the field, the button and its arrow
        per state, with the text area punched out."""
        sunk, button, extra = self.image("SunkEdge"), self.image("ComboButton"), self.image("ExtraImages")
        n, w = 4, ARROW + 2
        composite = Image.new("RGB", (50 * n, 21), MAGENTA)
        scratch = Image.new("RGB", (50, 21), MAGENTA)
        for f in range(1, n + 1):
            draw_nine(scratch, sunk, (0, 0, 50, 21), self.margins("SunkEdge"), n, f,
                      transparent=self.trans("SunkEdge"))
            draw_nine(scratch, button, (50 - w, 0, 50, 21), self.margins("ComboButton"), 4, f)
            if extra:
                draw_centred(scratch, extra, (50 - w, 0, 50, 21), 5, f)
            scratch.paste(MAGENTA, (2, 2, 49 - w, 18))
            composite.paste(scratch, (50 * (f - 1), 0))
        _, top, _, bottom = self.margins("SunkEdge")
        return composite, (2, top, w + 2, bottom)


def caption_visible(d, name, window):
    """The engine's visibility rule for the values a caption button section can hold
    here (a window that is never maximised, with a system menu)."""
    boxes = window["min"] or window["max"]
    # With a system menu, Visibility and Visibility1 read these values alike.
    rule = {0: True, 1: False, 2: True, 3: window["active"], 4: not window["active"], 5: False,
            6: boxes, 7: not window["max"], 8: boxes, 9: not window["min"]}
    action = d.integer(name, "Action")
    shown = (rule.get(d.integer(name, "Visibility"), False)
             and rule.get(d.integer(name, "Visibility1", -1 if action == -1 else 0), False))
    # The icon is hidden on dialog frames.
    return shown and not (action in (3, 11, 12) and window["dialog"])


class Painter:
    """Draws controls onto a canvas the way their skinners do."""

    def __init__(self, skin, canvas):
        self.s, self.c = skin, canvas
        self.g = ImageDraw.Draw(canvas)
        self.song = font(SONG, 12)
        self.hei = font(HEI, 13)
        self.face = skin.colour("ButtonFace")

    def text(self, xy, text, colour, fnt=None, anchor="la"):
        self.g.text(xy, text, fill=tuple(colour), font=fnt or self.song, anchor=anchor)

    def centred(self, box, text, colour, fnt=None):
        x0, y0, x1, y1 = box
        self.text(((x0 + x1) // 2, (y0 + y1) // 2), text, colour, fnt, anchor="mm")

    # Frame (borders, title bar, caption buttons) -----------------------------------
    def window(self, x, y, w, h, caption, active=True, dialog=False, caps=("min",), hot=None):
        """A framed window; caps holds "min" and "max" for its boxes; hot names a
        caption button section shown hot. Answers the client rectangle."""
        s, d = self.s, self.s.d
        L, T, R, B = s.frame_widths()
        idx = 1 if active else 2
        pic = Image.new("RGB", (w, h), self.face)
        for name, box in (("Left", (0, 0, L, h)), ("Right", (w - R, 0, w, h)),
                          ("Bottom", (L, h - B, w - R, h)), ("Top", (L, 0, w - R, T))):
            img, margins, frames, vertical = s.border(name)
            draw_nine(pic, img, box, margins, frames, min(idx, frames), vertical, transparent=False)
        # Caption text: dialog frames move it 16 pixels left, where no icon is.
        g = ImageDraw.Draw(pic)
        shift = d.integer("Personality", "TextShift") - (16 if dialog else 0)
        colour = s.colour("TitleTextActive" if active else "TitleTextNoActive")
        g.text((L + shift, T // 2 + d.integer("Personality", "TextShiftVert") // 2), "  " + caption + " ",
               fill=colour, font=self.hei, anchor="lm")
        window = {"active": active, "dialog": dialog, "min": "min" in caps, "max": "max" in caps}
        for name in caption_sections(d):
            action = d.integer(name, "Action")
            if not caption_visible(d, name, window):
                continue
            if action in (3, 11):
                self.app_icon(pic, d.integer(name, "XCoord"), d.integer(name, "YCoord"))
                continue
            img = s.image(name, "ButtonImage")
            if img is None:
                continue
            enabled = {1: window["max"], 2: window["min"]}.get(action, True)
            frames = d.integer(name, "frame")
            state = 1 if active and enabled else 4
            if state == 1 and name == hot:
                state = 3
            left, top = w - d.integer(name, "XCoord"), d.integer(name, "YCoord")
            draw_stretched(pic, img, (left, top, left + img.width // frames, top + img.height), frames, state)
        # The window's shape: what is magenta in the borders lies outside it.
        shape = Image.new("L", (w, h), 255)
        for name, box in (("Left", (0, 0, L, h)), ("Right", (w - R, 0, w, h)), ("Top", (L, 0, w - R, T))):
            img, margins, frames, vertical = s.border(name)
            piece = slicing.nine_slice(img, box[2] - box[0], box[3] - box[1], margins, frames,
                                       min(idx, frames), vertical)
            shape.paste(0, box[:2], slicing.keyed(piece).point(lambda v: 255 - v))
        self.c.paste(pic, (x, y), shape)
        return x + L, y + T, x + w - R, y + h - B

    def app_icon(self, pic, x, y):
        g = ImageDraw.Draw(pic)
        g.rounded_rectangle((x, y, x + 15, y + 15), 4, fill=(201, 162, 75))
        g.text((x + 8, y + 8), "禾", fill=(255, 255, 255), font=font(HEI, 12), anchor="mm")

    # Controls ------------------------------------------------------------------------
    def button(self, box, caption, state, toolbar=False):
        s = self.s
        img = s.image("Buttons", "Bitmap")
        x0, y0, x1, y1 = box
        if toolbar:
            if state in (2, 4):
                draw_nine(self.c, img, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), s.margins("Buttons"), 5, state,
                          transparent=s.trans("Buttons"))
        else:
            self.g.rectangle((x0, y0, x1 - 1, y1 - 1), fill=self.face)
            draw_nine(self.c, img, box, s.margins("Buttons"), 5, state, transparent=s.trans("Buttons"))
        key = {1: "NormalColour2", 4: "MouseOverColour2", 2: "PressedColour2"}.get(state)
        colour = s.d.colour("Buttons", key) if key else None
        if colour is None:
            colour = s.colour("ButtonText")
        if state == 3:
            colour = (160, 160, 160)
        self.centred((x0, y0, x1, y1 - 1), caption, colour)
        if state == 5 and not toolbar:
            tw = int(self.g.textlength(caption, font=self.song))
            cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
            self.focus_rect((cx - tw // 2 - 2, cy - 8, cx + tw // 2 + 2, cy + 7))

    def focus_rect(self, box):
        """Dotted and inverting, as DrawFocusRect draws."""
        x0, y0, x1, y1 = box
        dots = [(x, y) for x in range(x0, x1, 2) for y in (y0, y1)]
        dots += [(x, y) for y in range(y0, y1 + 1, 2) for x in (x0, x1)]
        for xy in set(dots):
            self.c.putpixel(xy, tuple(255 - v for v in self.c.getpixel(xy)))

    def edit(self, box, text=""):
        x0, y0, x1, y1 = box
        shadow = self.s.colour("ButtonShadow")
        self.g.rectangle((x0, y0, x1 - 1, y1 - 1), fill=(255, 255, 255), outline=tuple(shadow))
        if text:
            self.text((x0 + 4, (y0 + y1) // 2), text, (0, 0, 0), anchor="lm")

    def check(self, x, y, caption, cell, radio=False, left_text=False):
        s = self.s
        key = "RadioButton" if radio else "CheckButton"
        img = s.image("Buttons", key)
        frames = s.d.integer("Buttons", key + "Frame")
        cw, ch = img.width // frames, img.height
        tw = int(self.g.textlength(caption, font=self.song))
        if left_text:
            self.text((x, y + ch // 2), caption, (0, 0, 0), anchor="lm")
            gx = x + tw + 6
        else:
            gx = x
            self.text((x + cw + 4, y + ch // 2), caption, (0, 0, 0), anchor="lm")
        draw_stretched(self.c, img, (gx, y, gx + cw, y + ch), frames, cell)

    def group(self, box, caption):
        x0, y0, x1, y1 = box
        shadow = tuple(self.s.colour("ButtonShadow"))
        top = y0 + 12 // 2 - 1
        self.g.rounded_rectangle((x0 + 1, top, x1 - 2, y1 - 2), 2, outline=shadow)
        tw = int(self.g.textlength(caption, font=self.song))
        self.g.rectangle((x0 + 8, y0, x0 + 8 + tw, y0 + 12), fill=self.face)
        self.text((x0 + 8, y0), caption, (0, 0, 0))

    def combo(self, box, text, state):
        composite, margins = self.s.combo_composite()
        x0, y0, x1, y1 = box
        self.g.rectangle((x0, y0, x1 - 1, y1 - 1), fill=(255, 255, 255))
        self.text((x0 + 4, (y0 + y1) // 2), text, (0, 0, 0), anchor="lm")
        draw_nine(self.c, composite, box, margins, 4, state)

    def tabs(self, box, items, selected):
        s = self.s
        x0, y0, x1, y1 = box
        # Wine's tab control with TabHeight 29: items at rows 2..31, the display area
        # from row 33, so the page starts at row 30; the skinner moves items down by 1.
        pane_top = y0 + 30
        strip = Image.new("RGB", (x1 - x0, pane_top - y0), self.face)
        img = s.image("Tabs")
        x = 2
        rects = []
        for i, t in enumerate(items):
            tw = int(self.g.textlength(t, font=self.song)) + 18
            rect = (x, 3, x + tw, 32)
            draw_nine(strip, img, rect, s.margins("Tabs"), 5, 2 if i == selected else 1,
                      transparent=s.trans("Tabs"))
            rects.append((rect, t, i == selected))
            x += tw
        self.c.paste(strip, (x0, y0))
        for rect, t, sel in rects:
            colour = s.d.colour("Tabs", "MouseOverColour2" if sel else "NormalColour2")
            self.centred((x0 + rect[0], y0 + rect[1], x0 + rect[2], y0 + rect[3]), t, colour)
        draw_nine(self.c, s.image("Tabs", "Border"), (x0 + 0, pane_top, x1, y1), (4, 5, 4, 4),
                  transparent=False)
        return x0 + 4, pane_top + 5, x1 - 4, y1 - 4

    def scrollbar(self, box, vertical, start, length, hot=None, pressed=False):
        """start and length of the thumb along the track, in pixels."""
        s = self.s
        x0, y0, x1, y1 = box
        w, h = x1 - x0, y1 - y0
        bar = Image.new("RGB", (w, h), self.face)
        cells = s.image("Scrollbar")
        c = cells.height if abs(cells.height - ARROW) <= 2 else ARROW
        size = h if vertical else w
        a = ARROW if size >= 2 * ARROW else size // 2
        track_obj = "VertScroll" if vertical else "HorzScroll"
        track_box = (0, a, c, size - a) if vertical else (a, 0, size - a, c)
        draw_nine(bar, s.image(track_obj), track_box, s.margins(track_obj), 4, 1,
                  transparent=s.trans(track_obj))
        first, second = (9, 13) if vertical else (1, 5)
        for part, cell, pos in ((0, first, 0), (1, second, size - a)):
            if hot == part:
                cell += 1 if pressed else 3
            abox = (0, pos, c, pos + a) if vertical else (pos, 0, pos + a, c)
            draw_stretched(bar, cells, abox, 23, cell)
        thumb_obj = "VertScrollThumb" if vertical else "HorzScrollThumb"
        frames = s.d.integer(thumb_obj, "FrameCount", 3)
        tstate = 2 if (hot == 5 and pressed) else 3 if hot == 5 else 1
        tbox = (0, start, c, start + length) if vertical else (start, 0, start + length, c)
        draw_nine(bar, s.image(thumb_obj), tbox, s.margins(thumb_obj), frames, tstate,
                  transparent=s.trans(thumb_obj))
        gh = cells.height
        if gh < length + 2:
            gcell = (20 if vertical else 17) + (1 if tstate == 2 else 2 if tstate == 3 else 0)
            off = start + (length - gh) // 2
            gbox = (0, off, c, off + gh) if vertical else (off, 0, off + gh, c)
            draw_stretched(bar, cells, gbox, 23, gcell)
        self.c.paste(bar, (x0, y0))

    def header(self, box, columns, hot=None):
        s = self.s
        x0, y0, x1, y1 = box
        img, frames = s.image("Headerbar"), s.d.integer("Headerbar", "Frame") or 5
        x = x0
        colour = s.colour("WindowText")
        for i, (title, width) in enumerate(columns):
            draw_nine(self.c, img, (x, y0, x + width, y1), s.margins("Headerbar"), frames,
                      2 if i == hot else 1, transparent=False)
            self.text((x + 6, (y0 + y1) // 2), title, colour, anchor="lm")
            x += width
        if x < x1:
            draw_nine(self.c, img, (x, y0, x1, y1), s.margins("Headerbar"), frames, 1, transparent=False)

    def progress(self, box, fraction):
        s = self.s
        x0, y0, x1, y1 = box
        bar = Image.new("RGB", (x1 - x0, y1 - y0), self.face)
        img = s.image("Progress", "Bitmap")
        draw_nine(bar, img, (0, 0, bar.width, bar.height), s.margins("Progress"), 2, 1,
                  transparent=True)
        filled = int(bar.width * fraction)
        draw_nine(bar, img, (0, 0, filled, bar.height), s.margins("Progress"), 2, 2, transparent=True)
        self.c.paste(bar, (x0, y0))

    def statusbar(self, box, panels):
        s = self.s
        x0, y0, x1, y1 = box
        bar = Image.new("RGB", (x1 - x0, y1 - y0), self.face)
        img = s.image("StatusBarEdges")
        x = 0
        colour = s.d.colour("StatusBarEdges", "NormalColour2") or (0, 0, 0)
        g = ImageDraw.Draw(bar)
        for i, (text, width) in enumerate(panels):
            right = bar.width if i == len(panels) - 1 else x + width + 2
            draw_nine(bar, img, (x, 0, right, bar.height), s.margins("StatusBarEdges"), 3, 1,
                      transparent=False)
            g.text((x + 6, bar.height // 2), text, fill=tuple(colour), font=self.song, anchor="lm")
            x = right
        extra = s.image("ExtraImages")
        cw = extra.width // 5
        draw_stretched(bar, extra, (bar.width - 1 - cw, bar.height - 1 - extra.height,
                                    bar.width - 1, bar.height - 1), 5, 5)
        self.c.paste(bar, (x0, y0))

    def menu(self, x, y, items, selected):
        """items: (text, shortcut, enabled); "-" for a separator."""
        s = self.s
        ih, sh = 22, 8
        width = 170
        height = 6 + sum(sh if t[0] == "-" else ih for t in items)
        bg = slicing.nine_slice(s.image("MenuBackground"), width, height, s.margins("MenuBackground"))
        img = s.image("MenuItem")
        margins = s.margins("MenuItem")
        left = s.d.integer("MenuItem", "LeftWidth")
        g = ImageDraw.Draw(bg)
        yy = 3
        for i, (text, shortcut, enabled) in enumerate(items):
            if text == "-":
                src = frame(img, 5, 2)
                part = src.crop((0, src.height - sh, src.width, src.height))
                piece = Image.new("RGB", (width - 6, sh), MAGENTA)
                draw_three_tiled(piece, part, (0, 0, width - 6, sh), margins, 1, 1)
                slicing.put(bg, piece, 3, yy)
                yy += sh
                continue
            r = (3, yy, width - 3, yy + ih)
            if i == selected:
                draw_nine(bg, img, r, margins, 5, 4, transparent=True)
            colour = s.colour("HilightText" if i == selected else "MenuText")
            if not enabled:
                colour = s.colour("ButtonShadow")
            tx = r[0] + 1 + left + 16 + 3
            g.text((tx, (r[1] + r[3]) // 2), text, fill=tuple(colour), font=self.song, anchor="lm")
            if shortcut:
                g.text((r[2] - 11, (r[1] + r[3]) // 2), shortcut, fill=tuple(colour), font=self.song,
                       anchor="rm")
            yy += ih
        self.c.paste(bg, (x, y))


def main_window(skin, p, x, y):
    face = p.face
    W, H = 700, 470
    cx0, cy0, cx1, cy1 = p.window(x, y, W, H, "青禾中文词典", active=True, caps=("min",), hot="ButtonMinimize")
    g = p.g
    g.rectangle((cx0, cy0, cx1 - 1, cy1 - 1), fill=face)
    # Menu band: flat caption buttons, one hot.
    for i, (t, st) in enumerate((("基本功能(B)", 1), ("扩展功能(E)", 4), ("帮助(H)", 1))):
        p.button((cx0 + 4 + 74 * i, cy0 + 3, cx0 + 78 + 74 * i, cy0 + 24), t, st, toolbar=True)
    band = cy0 + 28
    # Page control with its tab row and the close button at the right end.
    px0, py0, px1, py1 = p.tabs((cx0 + 4, band, cx1 - 4, cy1 - 30), ["  首  页  ", "中文字典", "英语词典"], 1)
    p.button((cx1 - 100, band + 2, cx1 - 11, band + 27), "关闭当前页", 1)
    # Left column: the search group box.
    gx0, gy0 = px0 + 8, py0 + 6
    p.group((gx0, gy0, gx0 + 232, gy0 + 200), "查询条件:可组合使用")
    for i, (label, value) in enumerate((("汉  字", "青"), ("拼  音", "qing"), ("部  首", ""))):
        yy = gy0 + 22 + 28 * i
        p.text((gx0 + 12, yy + 10), label, (0, 0, 0), anchor="lm")
        p.edit((gx0 + 62, yy, gx0 + 220, yy + 21), value)
    p.text((gx0 + 12, gy0 + 116), "笔  画", (0, 0, 0), anchor="lm")
    p.combo((gx0 + 62, gy0 + 106, gx0 + 140, gy0 + 127), "十二画", 1)
    p.combo((gx0 + 146, gy0 + 106, gx0 + 220, gy0 + 127), "聚焦", 4)
    p.check(gx0 + 12, gy0 + 136, "部分匹配", 5, left_text=True)
    p.check(gx0 + 112, gy0 + 136, "未选", 1)
    p.check(gx0 + 168, gy0 + 136, "不可用", 4)
    p.check(gx0 + 12, gy0 + 160, "精确", 5, radio=True)
    p.check(gx0 + 70, gy0 + 160, "模糊", 1, radio=True)
    p.check(gx0 + 128, gy0 + 160, "不可用", 8, radio=True)
    by = gy0 + 210
    p.button((gx0 + 6, by, gx0 + 81, by + 26), "复 位", 1)
    p.button((gx0 + 150, by, gx0 + 225, by + 26), "查 询", 5)
    by += 34
    p.button((gx0 + 6, by, gx0 + 74, by + 26), "悬 停", 4)
    p.button((gx0 + 80, by, gx0 + 148, by + 26), "按 下", 2)
    p.button((gx0 + 154, by, gx0 + 225, by + 26), "不可用", 3)
    p.progress((gx0 + 6, by + 36, gx0 + 225, by + 52), 0.6)
    # Right: a result grid with its header and scroll bars.
    rx0, ry0, rx1, ry1 = gx0 + 250, py0 + 6, px1 - 8, py1 - 8
    g.rectangle((rx0, ry0, rx1 - 1, ry1 - 1), fill=(255, 255, 255))
    p.header((rx0, ry0, rx1 - ARROW, ry0 + 22), [("word", 120), ("spell", 200)], hot=1)
    words = ["青禾", "青出于蓝", "青梅竹马", "青云直上", "青黄不接", "青山绿水", "青天白日", "青史留名",
             "青红皂白", "青灯黄卷", "青面獠牙"]
    for i, w in enumerate(words):
        yy = ry0 + 24 + 20 * i
        if yy + 20 > ry1 - ARROW:
            break
        if i == 2:
            g.rectangle((rx0, yy, rx1 - ARROW - 1, yy + 19), fill=(0x2E, 0x7D, 0x6E))
        colour = (255, 255, 255) if i == 2 else (143, 146, 150)
        p.text((rx0 + 6, yy + 10), w, colour, anchor="lm")
        p.text((rx0 + 126, yy + 10), "qīng", colour, anchor="lm")
    p.scrollbar((rx1 - ARROW, ry0, rx1, ry1 - ARROW), True, 40, 70, hot=5)
    p.scrollbar((rx0, ry1 - ARROW, rx1 - ARROW, ry1), False, 30, 90, hot=1)
    g.rectangle((rx1 - ARROW, ry1 - ARROW, rx1 - 1, ry1 - 1), fill=face)
    # Status bar.
    p.statusbar((cx0, cy1 - 24, cx1, cy1), [(" 共找到 11 条，用时 0.02 秒", 300), ("中文词典", 120), ("", 0)])
    # A popup menu over the grid.
    p.menu(rx0 + 120, ry0 + 90, [("复制", "Ctrl+C", True), ("全选", "Ctrl+A", True), ("-", "", True),
                                  ("关闭当前页", "", True), ("打印", "", False)], 3)


def message_box(skin, p, x, y):
    cx0, cy0, cx1, cy1 = p.window(x, y, 260, 130, "提示", active=False, dialog=True, caps=())
    p.g.rectangle((cx0, cy0, cx1 - 1, cy1 - 1), fill=p.face)
    p.text((cx0 + 24, cy0 + 28), "请输入查询条件！", (0, 0, 0), anchor="lm")
    p.button((cx1 - 96, cy1 - 36, cx1 - 21, cy1 - 12), "确定", 5)


def window_picture(skin):
    canvas = Image.new("RGB", (1010, 520), (86, 102, 110))
    p = Painter(skin, canvas)
    main_window(skin, p, 20, 20)
    message_box(skin, p, 735, 40)
    return canvas


def sheet(skin, folder):
    """Every image at 100 % and 200 %, magenta as a check pattern."""
    order = [m for m in members(skin.d, None) if m.endswith(".bmp")]
    label = font(SONG, 12)
    rows = []
    for name in order:
        img = skin.images[name]
        rows.append((name, img))
    width = 20 + max(160 + img.width * 3 + 20 for _, img in rows)
    height = 10 + sum(max(img.height * 2, 14) + 12 for _, img in rows)
    out = Image.new("RGB", (width, height), (255, 255, 255))
    g = ImageDraw.Draw(out)
    y = 10
    for name, img in rows:
        g.text((10, y), name, fill=(0, 0, 0), font=label)
        shown = checker(img)
        out.paste(shown, (160, y))
        out.paste(shown.resize((img.width * 2, img.height * 2), Image.NEAREST), (170 + img.width, y))
        y += max(img.height * 2, 14) + 12
    return out


def checker(img):
    base = Image.new("RGB", img.size)
    px = base.load()
    for y in range(img.height):
        for x in range(img.width):
            px[x, y] = (200, 200, 200) if (x // 2 + y // 2) % 2 else (240, 240, 240)
    base.paste(img, (0, 0), slicing.keyed(img))
    return base


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder, prefix = argv
    skin = Skin(folder)
    sheet(skin, folder).save(prefix + "-sheet.png")
    pic = window_picture(skin)
    pic.save(prefix + "-window.png")
    pic.resize((pic.width * 2, pic.height * 2), Image.NEAREST).save(prefix + "-window@2x.png")
    for suffix in ("-sheet.png", "-window.png", "-window@2x.png"):
        print(prefix + suffix)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
