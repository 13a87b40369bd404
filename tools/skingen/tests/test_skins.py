"""The drawn skins against the rules the skin engine reads them by.

Both skins are drawn into a temporary folder; the BMPs are read here with a reader of
their own and the definitions with configparser, not with the generator's code, so
that a mistake shared by the generator's helpers cannot hide.
"""

import configparser
import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.dirname(HERE))

import skingen  # noqa: E402

SKINS = ("default", "dark")
MAGENTA = (255, 0, 255)
ARROW_SIZE = 17  # SM_CXHSCROLL under Wine

# Frame counts as the engine sets them after loading; a string names the key it reads.
FRAMES = {
    ("buttons", "bitmap"): 5, ("buttons", "checkbutton"): "checkbuttonframe",
    ("buttons", "radiobutton"): "radiobuttonframe", ("comboButton", "image"): 4,
    ("sunkedge", "image"): 4, ("extraimages", "image"): 5, ("tabs", "image"): 5,
    ("tabs", "border"): 1, ("scrollbar", "image"): 23, ("horzscroll", "image"): 4,
    ("vertscroll", "image"): 4, ("horzscrollthumb", "image"): "framecount",
    ("vertscrollthumb", "image"): "framecount", ("statusbaredges", "image"): 3,
    ("headerbar", "image"): "frame", ("menubackground", "image"): 1, ("menuitem", "image"): 5,
}
FRAMES = {(s.lower(), k): v for (s, k), v in FRAMES.items()}

# Images the engine always draws with magenta transparent, whatever their Trans says.
ALWAYS_TRANSPARENT = {("buttons", "checkbutton"), ("buttons", "radiobutton"),
                      ("combobutton", "image"), ("extraimages", "image"), ("progress", "bitmap"),
                      ("scrollbar", "image")}

# Which axes the engine stretches each nine-sliced image along ("x", "y"); the rows
# (columns) between the margins must then be alike, or stretching would smear detail.
STRETCHED = {
    ("buttons", "bitmap"): "xy", ("tabs", "image"): "xy", ("tabs", "border"): "xy",
    ("progress", "bitmap"): "xy", ("sunkedge", "image"): "xy", ("combobutton", "image"): "y",
    ("horzscroll", "image"): "xy", ("vertscroll", "image"): "xy", ("horzscrollthumb", "image"): "x",
    ("vertscrollthumb", "image"): "y", ("statusbaredges", "image"): "xy", ("headerbar", "image"): "xy",
    ("menubackground", "image"): "xy", ("menuitem", "image"): "x",
    ("personality", "left"): "y", ("personality", "right"): "y",
    ("personality", "top"): "x", ("personality", "bottom"): "x",
}

COLOUR_SLOTS = ("WindowText", "TitleTextActive", "TitleTextNoActive", "ButtonFace", "ButtonText",
                "ButtonHilight", "Buttonlight", "ButtonShadow", "ButtonDkShadow", "HilightText",
                "Hilight", "Menubar", "MenuBarText", "MenuText", "Menu", "Scrollbar")


class Bmp:
    """A 24-bit uncompressed BMP, read by hand."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] != b"BM":
            raise ValueError("no BM signature")
        file_size, offset = struct.unpack_from("<I4xI", data, 2)
        if file_size != len(data):
            raise ValueError("file size field %d, file %d bytes" % (file_size, len(data)))
        header, self.width, height, planes, self.bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
        if header < 40 or planes != 1 or compression != 0:
            raise ValueError("unexpected header %d, planes %d, compression %d" % (header, planes, compression))
        self.bottom_up = height > 0
        self.height = abs(height)
        stride = (self.width * 3 + 3) // 4 * 4
        if self.bpp == 24 and offset + stride * self.height > len(data):
            raise ValueError("pixel data runs past the end")
        self.rows = []
        for y in range(self.height):
            row = y if not self.bottom_up else self.height - 1 - y
            start = offset + row * stride
            line = data[start:start + self.width * 3]
            self.rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 3)])

    def pixel(self, x, y):
        return self.rows[y][x]

    def crop(self, x0, y0, x1, y1):
        return [row[x0:x1] for row in self.rows[y0:y1]]


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


class Skin:
    def __init__(self, name, folder):
        self.name, self.folder = name, folder
        self.ini = configparser.ConfigParser(interpolation=None, strict=True, comment_prefixes=(";",))
        with open(os.path.join(folder, "skin.ini"), encoding="latin-1") as f:
            self.ini.read_file(f)
        self.sections = {s.lower(): s for s in self.ini.sections()}
        self.bmps = {}

    def get(self, section, key, default=None):
        real = self.sections.get(section.lower())
        if real is None or not self.ini.has_option(real, key):
            return default
        value = self.ini.get(real, key).strip()
        return value if value else default

    def int(self, section, key, default=0):
        value = self.get(section, key)
        return default if value is None else int(value)

    def colour(self, section, key):
        value = self.get(section, key)
        return None if value is None else tuple(int(p) for p in value.split())

    def bmp(self, name):
        if name not in self.bmps:
            self.bmps[name] = Bmp(os.path.join(self.folder, name))
        return self.bmps[name]

    def images(self):
        """(section, key, member) of every image key."""
        out = []
        for real in self.ini.sections():
            for key, value in self.ini.items(real):
                if value.lower().endswith(".bmp"):
                    out.append((real.lower(), key, value))
        return out

    def frames(self, section, key):
        """The frame count the engine uses, and whether the frames are stacked."""
        if section == "personality":
            return self.int(section, key + "frame", 1), key in ("top", "bottom")
        if section == "progress":
            return (1 if self.int(section, "style") else 2), False
        if section.startswith("button") and key == "buttonimage":
            frames = self.int(section, "frame")
            if frames == 0:
                image = self.bmp(self.get(section, key))
                frames = 6 if self.int(section, "action") < 0 or image.width / image.height > 3.8 else 3
            return frames, False
        rule = FRAMES[(section, key)]
        if isinstance(rule, str):
            default = 3 if rule == "framecount" else 0
            value = self.int(section, rule, default)
            if section == "headerbar" and value == 0:
                value = 5
            return value, False
        return rule, False

    def margins(self, section, key):
        if section == "personality":
            top, bottom = self.int(section, key + "topheight"), self.int(section, key + "botheight")
            return (0, top, 0, bottom) if key in ("left", "right") else (top, 0, bottom, 0)
        if (section, key) == ("tabs", "border"):
            return (4, 5, 4, 4)
        return tuple(self.int(section, k) for k in ("leftwidth", "topheight", "rightwidth", "bottomheight"))

    def transparent(self, section, key):
        if (section, key) in ALWAYS_TRANSPARENT or key == "buttonimage":
            return True
        if (section, key) == ("tabs", "border"):
            return False
        if section == "personality":
            return self.int(section, key + "trans", 1) != 0
        return self.int(section, "trans") != 0

    def cut(self, section, key):
        """The frames of an image, each a list of pixel rows."""
        image = self.bmp(self.get(section, key))
        n, stacked = self.frames(section, key)
        if stacked:
            fh = image.height // n
            return [image.crop(0, i * fh, image.width, (i + 1) * fh) for i in range(n)]
        fw = image.width // n
        return [image.crop(i * fw, 0, (i + 1) * fw, image.height) for i in range(n)]


class DrawnSkins(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.skins = {}
        for name in SKINS:
            out = os.path.join(cls.tmp.name, name)
            skingen.generate(os.path.join(ROOT, "resources", "skins", name), out,
                             os.path.join(ROOT, "resources", "palette.json"))
            cls.skins[name] = Skin(name, out)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()


    def test_a_package_of_the_definition_and_26_bitmaps(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                files = sorted(os.listdir(skin.folder))
                named = sorted({member.lower() for _, _, member in skin.images()})
                self.assertEqual(files, sorted(named + ["skin.ini"]))
                self.assertEqual(len(files), 27)
                listed = skingen.members(skingen.Definition.load(os.path.join(skin.folder, "skin.ini")))
                self.assertEqual(listed[0], "skin.ini", "the definition goes first")
                self.assertEqual(sorted(listed), files)
                for _, _, member in skin.images():
                    # The engine loads only names that end in a lower-case ".bmp".
                    self.assertEqual(member, member.lower())

    def test_every_image_is_a_24_bit_bmp_cut_into_its_frames(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                for section, key, member in skin.images():
                    with self.subTest(member=member):
                        image = skin.bmp(member)
                        self.assertEqual(image.bpp, 24)
                        n, stacked = skin.frames(section, key)
                        self.assertGreater(n, 0)
                        length = image.height if stacked else image.width
                        self.assertEqual(length % n, 0, "%d pixels in %d frames" % (length, n))

    def test_margins_leave_a_middle_to_stretch(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                for section, key, member in skin.images():
                    if (section, key) not in STRETCHED:
                        continue
                    with self.subTest(member=member):
                        frame = skin.cut(section, key)[0]
                        left, top, right, bottom = skin.margins(section, key)
                        self.assertLess(left + right, len(frame[0]))
                        self.assertLess(top + bottom, len(frame))

    def test_stretched_parts_hold_no_detail(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                for section, key, member in skin.images():
                    axes = STRETCHED.get((section, key), "")
                    left, top, right, bottom = skin.margins(section, key)
                    for i, frame in enumerate(skin.cut(section, key)):
                        h, w = len(frame), len(frame[0])
                        with self.subTest(member=member, frame=i + 1):
                            if "y" in axes and not (section == "menuitem" and i == 1):
                                for y in range(top, h - bottom):
                                    self.assertEqual(frame[y], frame[top], "row %d" % y)
                            if "x" in axes:
                                for row in frame:
                                    self.assertEqual(len(set(row[left:w - right])), 1, "columns %d..%d" % (left, w - right))

    def test_magenta_only_where_the_engine_draws_transparently(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                for section, key, member in skin.images():
                    image = skin.bmp(member)
                    pixels = [p for row in image.rows for p in row]
                    near = [p for p in pixels if p != MAGENTA and p[0] == 255 and p[1] <= 1 and p[2] == 255]
                    with self.subTest(member=member):
                        self.assertEqual(near, [], "opaque pixels the window shape would take as magenta")
                        if not skin.transparent(section, key):
                            self.assertNotIn(MAGENTA, pixels)

    def test_every_state_has_its_own_look(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                for section, key, member in skin.images():
                    frames = skin.cut(section, key)
                    with self.subTest(member=member):
                        for i in range(len(frames)):
                            for j in range(i + 1, len(frames)):
                                self.assertNotEqual(frames[i], frames[j], "frames %d and %d" % (i + 1, j + 1))

    def test_window_frame_pieces_join_and_round_the_top_corners(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                left, right = skin.cut("personality", "left"), skin.cut("personality", "right")
                top, bottom = skin.cut("personality", "top"), skin.cut("personality", "bottom")
                L, R, T, B = len(left[0][0]), len(right[0][0]), len(top[0]), len(bottom[0])
                self.assertGreaterEqual(skin.int("personality", "lefttopheight"), T,
                                        "the side borders keep the title bar's height unstretched")
                for active in (0, 1):
                    lf, rf, tf, bf = left[active], right[active], top[active], bottom[active]
                    self.assertEqual(lf[0][0], MAGENTA, "top-left corner is cut")
                    self.assertEqual(rf[0][R - 1], MAGENTA, "top-right corner is cut")
                    self.assertNotEqual(lf[-1][0], MAGENTA, "bottom corners stay square")
                    self.assertNotEqual(rf[-1][R - 1], MAGENTA)
                    for y in range(T):
                        self.assertEqual(lf[y][::-1], rf[y], "the sides mirror each other")
                    for y in range(T // 2, T):
                        # Below the rounded corner the side meets the title bar seamlessly.
                        self.assertEqual(lf[y][L - 1], tf[y][0], "left/top join at row %d" % y)
                        self.assertEqual(rf[y][0], tf[y][-1], "right/top join at row %d" % y)
                    for y in range(B):
                        self.assertEqual(lf[len(lf) - B + y][L - 1], bf[y][0], "left/bottom join at row %d" % y)

    def test_caption_buttons_sit_in_the_title_bar_without_overlapping(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                T = len(skin.cut("personality", "top")[0])
                actions, spans = [], []
                for section in skin.ini.sections():
                    s = section.lower()
                    if not s.startswith("button") or s == "buttons":
                        continue
                    action = skin.int(s, "action")
                    actions.append((action, skin.int(s, "visibility")))
                    member = skin.get(s, "buttonimage")
                    if member is None:
                        continue
                    n, _ = skin.frames(s, "buttonimage")
                    self.assertEqual(n, 4, "normal, pressed, hot and inactive frames")
                    image = skin.bmp(member)
                    w, h, x, y = image.width // n, image.height, skin.int(s, "xcoord"), skin.int(s, "ycoord")
                    self.assertEqual(skin.int(s, "align"), 1)
                    self.assertGreaterEqual(x, w, "inside the window's right edge")
                    self.assertLessEqual(y + h, T, "inside the title bar")
                    spans.append((x - w, x, skin.int(s, "visibility"), section))
                self.assertEqual(sorted(actions), [(0, 0), (1, 1), (1, 2), (2, 6), (3, 0)],
                                 "close, restore, maximise, minimise and the icon")
                for a in spans:
                    for b in spans:
                        if a is b or {a[2], b[2]} == {1, 2}:
                            continue  # maximise and restore never show together
                        self.assertTrue(a[1] <= b[0] or b[1] <= a[0], "%s overlaps %s" % (a[3], b[3]))

    def test_scroll_bar_cells_are_drawn_at_their_own_size(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                image = skin.bmp(skin.get("scrollbar", "image"))
                self.assertLessEqual(abs(image.height - ARROW_SIZE), 2)
                self.assertEqual(image.width, 23 * image.height, "square cells")

    def test_the_colour_table_is_complete(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                for slot in COLOUR_SLOTS:
                    rgb = skin.colour("colours", slot)
                    self.assertIsNotNone(rgb, slot)
                    self.assertEqual(len(rgb), 3, slot)
                    self.assertTrue(all(0 <= c <= 255 for c in rgb), slot)
        self.assertEqual(self.skins["default"].colour("colours", "ButtonFace"), (211, 211, 211))

    def test_text_stays_legible_on_what_it_is_drawn_on(self):
        for skin in self.skins.values():
            with self.subTest(skin=skin.name):
                def centre(section, key, frame, skin=skin):
                    rows = skin.cut(section, key)[frame - 1]
                    return rows[len(rows) // 2][len(rows[0]) // 2]

                face = skin.colour("colours", "ButtonFace")
                cases = [
                    ("labels keep their black text", (0, 0, 0), face, 4.5),
                    ("button text", skin.colour("buttons", "NormalColour2"), centre("buttons", "bitmap", 1), 4.5),
                    ("hot button text", skin.colour("buttons", "MouseOverColour2"), centre("buttons", "bitmap", 4), 4.5),
                    ("pressed button text", skin.colour("buttons", "PressedColour2"), centre("buttons", "bitmap", 2), 4.5),
                    ("tab text", skin.colour("tabs", "NormalColour2"), face, 4.5),
                    ("selected tab text", skin.colour("tabs", "MouseOverColour2"), centre("tabs", "image", 2), 4.5),
                    ("status text", skin.colour("statusbaredges", "NormalColour2"), centre("statusbaredges", "image", 1), 4.5),
                    ("header text", skin.colour("colours", "WindowText"), centre("headerbar", "image", 1), 4.5),
                    ("hot header text", skin.colour("colours", "WindowText"), centre("headerbar", "image", 2), 4.5),
                    ("menu text", skin.colour("colours", "MenuText"), centre("menubackground", "image", 1), 4.5),
                    ("selected menu text", skin.colour("colours", "HilightText"), centre("menuitem", "image", 4), 4.5),
                    ("caption", skin.colour("colours", "TitleTextActive"), centre("personality", "top", 1), 4.5),
                    ("inactive caption", skin.colour("colours", "TitleTextNoActive"), centre("personality", "top", 2), 3.0),
                    ("disabled menu text", skin.colour("colours", "ButtonShadow"), skin.colour("colours", "Menu"), 1.8),
                ]
                for what, text, back, least in cases:
                    with self.subTest(what=what):
                        self.assertIsNotNone(text)
                        self.assertGreaterEqual(contrast(text, back), least, "%s on %s" % (text, back))


class Preview(unittest.TestCase):
    """The preview composes a window from a drawn skin: cut corners, title bar."""

    def test_window_picture(self):
        import preview
        with tempfile.TemporaryDirectory() as tmp:
            skingen.generate(os.path.join(ROOT, "resources", "skins", "default"), tmp,
                             os.path.join(ROOT, "resources", "palette.json"))
            skin = preview.Skin(tmp)
            picture = preview.window_picture(skin)
        desktop = picture.getpixel((0, 0))
        # The main window stands at (20, 20).
        self.assertEqual(picture.getpixel((20, 20)), desktop, "the top-left corner is cut")
        self.assertNotEqual(picture.getpixel((20, 80)), desktop, "the left side is not")
        self.assertEqual(picture.getpixel((300, 22)), skin.images["top.bmp"].getpixel((12, 2)), "the title bar")


class PreviewSlicing(unittest.TestCase):
    """The preview's nine-slicing, against the engine's rules for edge cases."""

    def setUp(self):
        from PIL import Image
        import slicing
        self.Image, self.slicing = Image, slicing

    def test_cases(self):
        Image, slicing = self.Image, self.slicing
        strip = Image.new("RGB", (100, 10))
        for i in range(100):
            strip.paste((i, 0, 0), (i, 0, i + 1, 10))
        # Frame 3 of 4 takes columns 50..75.
        part = slicing.frame(strip, 4, 3)
        self.assertEqual((part.getpixel((0, 0))[0], part.getpixel((24, 0))[0]), (50, 74))
        # Too narrow for its side margins: they are dropped and the whole frame stretches.
        out = slicing.nine_slice(strip, 30, 12, (20, 0, 20, 0))
        self.assertEqual(out.getpixel((0, 0))[0], 0)
        self.assertGreaterEqual(out.getpixel((29, 0))[0], 95)
        # Margins stay unscaled, the middle stretches.
        out = slicing.nine_slice(strip, 300, 10, (10, 0, 10, 0))
        self.assertEqual([out.getpixel((x, 0))[0] for x in (0, 9, 290, 299)], [0, 9, 90, 99])
        # A tiled middle of 7 into 20 pixels: the last tile runs under the right edge.
        seven = Image.new("RGB", (9, 1))
        for i in range(9):
            seven.paste((i, 0, 0), (i, 0, i + 1, 1))
        out = slicing.nine_slice(seven, 22, 1, (1, 0, 1, 0), tiled=True)
        self.assertEqual([out.getpixel((x, 0))[0] for x in range(22)],
                         [0] + [1, 2, 3, 4, 5, 6, 7] * 2 + [1, 2, 3, 4, 5, 6] + [8])


class DefinitionColours(unittest.TestCase):
    def test_colour_text(self):
        from definition import Definition
        for text, want in (("211 211 211", (211, 211, 211)), ("255,0,128", (255, 0, 128)),
                           ("255 0", (255, 0, 0)), ("10 20 30 40", (10, 20, 30)), ("300 1 2", (44, 1, 2))):
            with self.subTest(text=text):
                self.assertEqual(Definition("[C]\nX=" + text).colour("C", "X"), want)


if __name__ == "__main__":
    unittest.main()
