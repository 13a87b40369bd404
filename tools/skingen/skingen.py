#!/usr/bin/env python3
"""Draws a skin's images from its definition and parameter set.

    skingen.py SKIN_DIR OUT_DIR [--palette PALETTE]   writes the definition and the BMPs
    skingen.py --list SKIN_DIR                        prints the members, in package order

SKIN_DIR holds skin.ini (the definition: which images exist, their frames, margins and
transparency, the colour table) and params.json (the colours by role and the sizes the
pictures are drawn at). The member names are the definition's image keys.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import objects  # noqa: E402
import style as style_module  # noqa: E402
from definition import Definition  # noqa: E402
from objects import ImageEntry  # noqa: E402

DEFINITION = "skin.ini"
DEFAULT_PALETTE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               "..", "..", "resources", "palette.json")

# (section, image key, drawing, loading rule, frame count the engine gives the object;
#  None: read from the definition as the rule says)
IMAGES = [
    ("Personality", "Left", objects.border("left"), "border", None),
    ("Personality", "Right", objects.border("right"), "border", None),
    ("Personality", "Top", objects.border("top"), "border", None),
    ("Personality", "Bottom", objects.border("bottom"), "border", None),
    ("Buttons", "Bitmap", objects.push_button, "plain", 5),
    ("Buttons", "CheckButton", objects.check_box, "plain", "CheckButtonFrame"),
    ("Buttons", "RadioButton", objects.radio_button, "plain", "RadioButtonFrame"),
    ("ComboButton", "Image", objects.combo_button, "plain", 4),
    ("SunkEdge", "Image", objects.sunk_edge, "plain", 4),
    ("ExtraImages", "Image", objects.extra_images, "plain", 5),
    ("Tabs", "Image", objects.tabs, "plain", 5),
    ("Tabs", "Border", objects.tab_pane, "pane", 1),
    ("Progress", "Bitmap", objects.progress, "progress", None),
    ("Scrollbar", "Image", objects.scrollbar, "plain", 23),
    ("HorzScroll", "Image", objects.track(False), "plain", 4),
    ("VertScroll", "Image", objects.track(True), "plain", 4),
    ("HorzScrollThumb", "Image", objects.thumb(False), "plain", "FrameCount"),
    ("VertScrollThumb", "Image", objects.thumb(True), "plain", "FrameCount"),
    ("StatusBarEdges", "Image", objects.status_edges, "plain", 3),
    ("Headerbar", "Image", objects.header, "plain", "Frame"),
    ("MenuBackground", "Image", objects.menu_background, "plain", 1),
    ("MenuItem", "Image", objects.menu_item, "plain", 5),
]

NOT_CAPTION_BUTTONS = {"BUTTONS", "BUTTON.RADIO", "BUTTON.CHECKBOX", "BUTTON"}


def caption_sections(d):
    """The title-bar button sections the engine keeps, in file order."""
    kept = []
    for name in d.section_names():
        upper = name.upper()
        if not upper.startswith("BUTTON") or upper in NOT_CAPTION_BUTTONS:
            continue
        if d.integer(name, "Action", 0) == -1 and d.integer(name, "Visibility", -1) != 0:
            continue
        kept.append(name)
    return kept


def entries(d, s):
    """What the definition says about every image it names, in definition order."""
    out = []
    for section, key, draw, rule, frames in IMAGES:
        member = d.image_name(section, key)
        if member is None:
            continue
        if rule == "border":
            frames = max(d.integer(section, key + "Frame", 1), 1)
            top, bottom = d.integer(section, key + "TopHeight"), d.integer(section, key + "BotHeight")
            margins = (0, top, 0, bottom) if key in ("Left", "Right") else (top, 0, bottom, 0)
            trans = d.integer(section, key + "Trans", 1) != 0
        else:
            margins = tuple(d.integer(section, k) for k in
                            ("LeftWidth", "TopHeight", "RightWidth", "BottomHeight"))
            trans = d.integer(section, "Trans") != 0
            if rule == "pane":
                # The engine draws the pane with fixed margins when Tabs' Style is 0.
                margins, trans = (4, 5, 4, 4), False
            if rule == "progress":
                frames = 1 if d.integer(section, "Style") != 0 else 2
            elif isinstance(frames, str):
                frames = d.integer(section, frames, 3 if frames == "FrameCount" else 0)
                if key == "Image" and section == "Headerbar" and frames == 0:
                    frames = 5
                if frames <= 0:
                    raise ValueError("[%s] needs its frame count given" % section)
        out.append((draw, ImageEntry(section, key, member, frames, margins, trans)))
    right_aligned = [n for n in caption_sections(d) if d.integer(n, "Align") == 1]
    rightmost = min(right_aligned, key=lambda n: d.integer(n, "XCoord"), default=None)
    for name in caption_sections(d):
        member = d.image_name(name, "ButtonImage")
        if member is None:
            continue
        frames = d.integer(name, "frame")
        if frames <= 0:
            raise ValueError("[%s] needs its frame count given" % name)
        extra = {"action": d.integer(name, "Action"), "visibility": d.integer(name, "Visibility")}
        if name == rightmost and s is not None:
            # The rightmost button fills the window's rounded corner: its own corner
            # follows the frame's, inside the outline.
            gap = d.integer(name, "XCoord") - s.sizes["caption_button"][0]
            if gap != d.integer(name, "YCoord"):
                raise ValueError("[%s] must keep the same distance from the top and the right" % name)
            extra["corner_radius"] = max(s.sizes["corner_radius"] - gap, 0)
        out.append((objects.caption_button, ImageEntry(name, "ButtonImage", member, frames, trans=True,
                                                 extra=extra)))
    return out


def members(d, s=None):
    return [DEFINITION] + [entry.member for _, entry in entries(d, s)]


def generate(skin_dir, out_dir, palette):
    d = Definition.load(os.path.join(skin_dir, DEFINITION))
    s = style_module.load(skin_dir, palette, d)
    os.makedirs(out_dir, exist_ok=True)
    shutil.copyfile(os.path.join(skin_dir, DEFINITION), os.path.join(out_dir, DEFINITION))
    seen = set()
    for draw, entry in entries(d, s):
        if entry.member in seen:
            raise ValueError("%s is named twice" % entry.member)
        seen.add(entry.member)
        image = draw(s, d, entry)
        vertical = entry.section == "Personality" and entry.key in ("Top", "Bottom")
        length = image.height if vertical else image.width
        if length % entry.frames:
            raise ValueError("%s: %d pixels do not split into %d frames" % (entry.member, length, entry.frames))
        image.save(os.path.join(out_dir, entry.member), format="BMP")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--palette", default=DEFAULT_PALETTE)
    parser.add_argument("skin_dir")
    parser.add_argument("out_dir", nargs="?")
    args = parser.parse_args(argv)
    if args.list:
        d = Definition.load(os.path.join(args.skin_dir, DEFINITION))
        print("\n".join(members(d)))
        return 0
    if not args.out_dir:
        parser.error("OUT_DIR is required")
    generate(args.skin_dir, args.out_dir, args.palette)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
