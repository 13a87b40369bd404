"""The template converter, and the templates it wrote into the build (QH_BIN_DIR/img)."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import make_templates  # noqa: E402
from palette import Palette  # noqa: E402

SOURCES = os.path.join(HERE, "..", "..", "..", "resources", "templates")
IMG = os.path.join(os.environ.get("QH_BIN_DIR", ""), "img")

# The placeholders each page shows: the dictionary's range without the fields our data never
# fills (kest_hz explain; kest_cy js, dg, jl, jyc … gs, cy … cx), nor ChuChu, which only repeats
# the head of derivation.  The covers have none.
SHOWN = {
    "hz": {1, 2, 3, 4, 5, 6, 7, 8, 9, 11},
    "cd": {1, 2, 3, 4, 5},
    "cy": {1, 2, 3, 5, 8, 10},
    "en": {1, 2},
    "xhy": {1, 2},
    "fi": set(),
    "ad": set(),
}
RANGE = {"hz": 11, "cd": 5, "cy": 23, "en": 2, "xhy": 2, "fi": 0, "ad": 0}


class ConverterTest(unittest.TestCase):
    def test_lines_end_in_cr_lf_and_palette_names_become_colours(self):
        tokens = Palette().tokens()
        data = make_templates.convert("t.html", "<p style=\"color:{{qing}}\">青禾 {$parm1}</p>\n<br>\n", tokens)
        self.assertEqual(data, ("<p style=\"color:%s\">青禾 {$parm1}</p>\r\n<br>\r\n" % tokens["qing"]).encode("gbk"))

    def test_a_character_outside_gbk_is_refused_with_its_place(self):
        with self.assertRaises(make_templates.TemplateError) as e:
            make_templates.convert("x.html", "<p>ok</p>\n<p>欧元 €</p>\n", Palette().tokens())
        self.assertIn("x.html:2:7", str(e.exception))
        self.assertIn("U+20AC", str(e.exception))

    def test_an_unknown_palette_name_is_refused(self):
        with self.assertRaises(make_templates.TemplateError) as e:
            make_templates.convert("y.css", "a { color: {{no_such_colour}} }", Palette().tokens())
        self.assertIn("y.css:1:12", str(e.exception))
        self.assertIn("{{no_such_colour}}", str(e.exception))

    def test_the_command_fails_with_a_message_and_writes_nothing_for_a_bad_source(self):
        with tempfile.TemporaryDirectory() as tmp:
            source = os.path.join(tmp, "bad.html")
            with open(source, "w", encoding="utf-8") as f:
                f.write("<p>\u00a9</p>\n")
            out = os.path.join(tmp, "out")
            run = subprocess.run([sys.executable, os.path.join(HERE, "..", "make_templates.py"), out, source],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual(run.returncode, 1)
            self.assertIn(b"not in GBK", run.stderr)
            self.assertFalse(os.path.exists(os.path.join(out, "bad.txt")))


class BuiltTemplatesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (os.environ.get("QH_BIN_DIR")):
            raise AssertionError("QH_BIN_DIR must name the build's folders")

    def read(self, name):
        with open(os.path.join(IMG, name), "rb") as f:
            return f.read()

    def test_each_template_is_gbk_with_cr_lf(self):
        for name in SHOWN:
            with self.subTest(template=name):
                data = self.read(name + ".txt")
                data.decode("gbk")  # strict: raises on anything that is not GBK
                self.assertNotIn(b"\xef\xbb\xbf", data[:3], "no byte-order mark")
                self.assertGreater(data.count(b"\r\n"), 5)
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "no bare LF")
                self.assertEqual(data.count(b"\r"), data.count(b"\r\n"), "no bare CR")

    def test_each_template_shows_the_fields_of_its_dictionary_and_no_others(self):
        for name, shown in SHOWN.items():
            with self.subTest(template=name):
                text = self.read(name + ".txt").decode("gbk")
                found = {int(n) for n in re.findall(r"\{\$parm(\d+)\}", text)}
                self.assertEqual(found, shown)
                self.assertTrue(all(1 <= n <= RANGE[name] for n in found))
                other = set(re.findall(r"\{\$[^}]*\}", text)) - {"{$path}"} - {"{$parm%d}" % n for n in found}
                self.assertEqual(other, set(), "only the program's placeholders")
                self.assertNotIn("{{", text, "every palette name was filled in")

    def test_pictures_and_style_sheet_the_pages_name_are_built(self):
        css = self.read("qinghe.css").decode("gbk")
        names = set(re.findall(r"url\(([^)]+)\)", css))
        for name in SHOWN:
            text = self.read(name + ".txt").decode("gbk")
            names |= {n for n in re.findall(r"\{\$path\}img\\([A-Za-z0-9_.-]+)", text)}
            self.assertIn("{$path}img\\qinghe.css", text)
        for n in sorted(names):
            with self.subTest(picture=n):
                self.assertTrue(os.path.isfile(os.path.join(IMG, n)), n)


if __name__ == "__main__":
    unittest.main()
