"""The pictures the build drew (QH_PICTURES_DIR, QH_BIN_DIR/img) and the stroke outlines."""

import os
import statistics
import sys
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import strokes  # noqa: E402

PICTURES = os.environ.get("QH_PICTURES_DIR", "")
IMG = os.path.join(os.environ.get("QH_BIN_DIR", ""), "img")


def luminance(rgb):
    r, g, b = rgb[:3]
    return (r * 3 + g * 6 + b) / 10


class StrokeOutlinesTest(unittest.TestCase):
    def test_every_outline_is_a_simple_clockwise_polygon(self):
        # The rasterisers fill by the non-zero rule: crossing edges or a contour running the other
        # way would leave holes in a stroke.
        for digit in "12345":
            for n, contour in enumerate(strokes.contours(digit)):
                with self.subTest(stroke=digit, piece=n):
                    self.assertGreaterEqual(len(contour), 8)
                    self.assertEqual(strokes.self_crossings(contour), [])
                    self.assertLess(strokes.signed_area(contour), 0)

    def test_the_strokes_stay_inside_the_em(self):
        for digit in "12345":
            points = [p for c in strokes.contours(digit) for p in c]
            with self.subTest(stroke=digit):
                self.assertGreaterEqual(min(x for x, _ in points), 0)
                self.assertLessEqual(max(x for x, _ in points), strokes.EM)
                self.assertGreaterEqual(min(y for _, y in points), -strokes.DESCENT)
                self.assertLessEqual(max(y for _, y in points), strokes.ASCENT)


class BuiltPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (PICTURES and os.environ.get("QH_BIN_DIR")):
            raise AssertionError("QH_PICTURES_DIR and QH_BIN_DIR must name the build's folders")

    def open(self, folder, name):
        image = Image.open(os.path.join(folder, name))
        image.load()
        return image

    def test_toolbar_buttons_are_80_by_80_with_alpha_and_carry_their_caption(self):
        normals = []
        for i in range(5):
            for suffix in ("", "-hot"):
                with self.subTest(picture="tool%d%s.png" % (i, suffix)):
                    image = self.open(PICTURES, "tool%d%s.png" % (i, suffix))
                    self.assertEqual(image.size, (80, 80))
                    self.assertEqual(image.mode, "RGBA")
                    alpha = image.getchannel("A")
                    self.assertEqual(alpha.getextrema(), (0, 255), "transparent and opaque parts")
                    # The caption: dark, opaque pixels in the lower band, below the sign.
                    caption = [p for p in image.crop((4, 60, 76, 78)).getdata() if p[3] > 200 and luminance(p) < 110]
                    self.assertGreater(len(caption), 40)
                    if not suffix:
                        self.assertEqual(image.getpixel((1, 1))[3], 0, "the band shows through around the sign")
                        normals.append(image.tobytes())
                    else:
                        normal = self.open(PICTURES, "tool%d.png" % i)
                        self.assertNotEqual(image.tobytes(), normal.tobytes(), "hover looks different")
                        self.assertGreater(image.getpixel((1, 40))[3], 0, "the hover plate reaches the edge")
        self.assertEqual(len(set(normals)), 5, "five different buttons")

    def test_the_band_tile_is_opaque_93_high_and_tiles_sideways(self):
        tile = self.open(PICTURES, "cooltile.png")
        self.assertEqual(tile.size[1], 93)
        if tile.mode == "RGBA":
            self.assertEqual(tile.getchannel("A").getextrema(), (255, 255))
        else:
            self.assertEqual(tile.mode, "RGB")
        rgb = tile.convert("RGB")
        width = rgb.size[0]
        for y in range(93):
            self.assertEqual(rgb.getpixel((0, y)), rgb.getpixel((width - 1, y)), "row %d meets itself" % y)

    def test_menu_band_picture_is_39_by_22(self):
        self.assertEqual(self.open(PICTURES, "menuband.png").size, (39, 22))

    def test_splash_is_a_400_by_300_jpeg_calm_where_the_version_is_written(self):
        splash = self.open(PICTURES, "splash.jpg")
        self.assertEqual(splash.format, "JPEG")
        self.assertEqual(splash.size, (400, 300))
        # Black 8-point text goes at (8, 212), 129 × 13: light and even there.
        spot = [luminance(p) for p in splash.convert("RGB").crop((8, 212, 137, 225)).getdata()]
        self.assertGreater(min(spot), 200)
        self.assertLess(statistics.pstdev(spot), 6)
        # And the picture is not blank.
        whole = [luminance(p) for p in splash.convert("RGB").getdata()]
        self.assertGreater(statistics.pstdev(whole), 30)

    def test_link_line_picture_has_alpha_around_an_opaque_button(self):
        en2 = self.open(IMG, "en2.png")
        self.assertEqual(en2.mode, "RGBA")
        w, h = en2.size
        self.assertTrue(120 <= w <= 400 and 16 <= h <= 48, en2.size)
        self.assertEqual(en2.getpixel((0, 0))[3], 0, "round corner")
        self.assertEqual(en2.getpixel((w // 2, h // 2))[3], 255)


if __name__ == "__main__":
    unittest.main()


class ProgramIconTest(unittest.TestCase):
    def test_the_icon_holds_every_size_as_a_32_bit_image_whose_mask_follows_its_alpha(self):
        # Read by hand, not by PIL: the test is of the file the program's resources take in.
        import struct
        path = os.path.join(PICTURES, "qinghe.ico")
        with open(path, "rb") as f:
            data = f.read()
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        self.assertEqual((reserved, kind), (0, 1))
        sizes = []
        for n in range(count):
            w, h, _, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * n)
            size = w or 256
            sizes.append(size)
            with self.subTest(size=size):
                self.assertEqual((w or 256, h or 256, planes, bits), (size, size, 1, 32))
                head = struct.unpack_from("<IiiHHI", data, offset)
                self.assertEqual(head, (40, size, size * 2, 1, 32, 0))
                pixels = data[offset + 40:offset + 40 + size * size * 4]
                stride = ((size + 31) // 32) * 4
                mask = data[offset + 40 + size * size * 4:offset + length]
                self.assertEqual(len(mask), stride * size)
                for y in range(size):
                    for x in range(size):
                        alpha = pixels[(y * size + x) * 4 + 3]
                        masked = mask[y * stride + x // 8] & (0x80 >> (x % 8)) != 0
                        self.assertEqual(masked, alpha == 0, (x, y))
                # The tile fills the picture: its middle is opaque 青.
                middle = ((size // 2) * size + size // 4) * 4
                self.assertEqual(pixels[middle + 3], 255)
        self.assertEqual(sorted(sizes), [16, 24, 32, 48, 64, 256])
