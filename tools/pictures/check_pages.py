"""Fills a built template with a real record and renders it, for looking at the pages.

    check_pages.py DICT [NAME=TEXT]... [--set N=VALUE]... [--db FILE] [--width W] [--out DIR]

DICT is hz, cd, cy, en or xhy (a record is looked up with ./lookup DICT NAME=TEXT ... --limit 1,
and --set replaces field N of it), or fi or ad for a cover.  The page is filled as the program
fills it: {$path}, then {$parm1} … in order, values as they are, the link line at the end.  It
goes to OUT/img/ beside links to the built pictures and fonts, and ./render-html draws it
W pixels wide (the pane's width when not given) into OUT/DICT.png, whose path is printed.
"""

import argparse
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SITE = "http://www.qinghe.example"
# Placeholders each dictionary fills, and the show path of its link line.
DICTIONARIES = {"hz": (11, "/hzshow.asp?id="), "cd": (5, "/cdshow.asp?id="), "cy": (23, "/cyshow.asp?id="),
                "en": (2, "/enshow.asp?id="), "xhy": (2, "/xhyshow.asp?id=")}
# The panes: a detail pane, the home page, the advertisement strip.
WIDTHS = {"fi": 930, "ad": 475}
DETAIL_WIDTH = 690


def lookup(dictionary, conditions, db):
    command = [os.path.join(ROOT, "lookup"), dictionary] + conditions + ["--limit", "1"]
    if db:
        command += ["--db", db]
    out = subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    lines = out.decode("utf-8").split("\n")
    if len(lines) < 4 or not lines[3]:
        sys.exit("check_pages: no record for %s %s" % (dictionary, " ".join(conditions)))
    unescape = {"\\t": "\t", "\\n": "\n", "\\\\": "\\"}
    fields = []
    for raw in lines[3].split("\t"):
        value, i = "", 0
        while i < len(raw):
            pair = raw[i:i + 2]
            if pair in unescape:
                value += unescape[pair]
                i += 2
            else:
                value += raw[i]
                i += 1
        fields.append(value)
    return fields


def fill(template_lines, folder, dictionary, fields):
    lines = [line.replace("{$path}", folder) for line in template_lines]
    if dictionary in DICTIONARIES:
        count, show = DICTIONARIES[dictionary]
        for i in range(1, count + 1):
            value = fields[i] if i < len(fields) else ""
            lines = [line.replace("{$parm%d}" % i, value) for line in lines]
        lines.append('<p align=center><a href="%s%s%s" target=_blank ><img src="%simg\\en2.png"  border="0" ></a></p></br>'
                     % (SITE, show, fields[0], folder))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dictionary", choices=sorted(DICTIONARIES) + sorted(WIDTHS))
    parser.add_argument("conditions", nargs="*")
    parser.add_argument("--set", action="append", default=[], metavar="N=VALUE")
    parser.add_argument("--db")
    parser.add_argument("--width", type=int)
    parser.add_argument("--out", default="/tmp/qinghe-pages")
    parser.add_argument("--name")
    args = parser.parse_args()

    img = os.path.join(ROOT, "build", "bin", "img")
    with open(os.path.join(img, args.dictionary + ".txt"), "rb") as f:
        # As a string list reads a file: lines end at CR, LF or CR LF.
        template = f.read().decode("gbk").replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if template and template[-1] == "":
        template.pop()
    fields = []
    if args.dictionary in DICTIONARIES:
        fields = lookup(args.dictionary, args.conditions, args.db) if args.conditions else [""] * 30
        for item in args.set:
            number, _, value = item.partition("=")
            while len(fields) <= int(number):
                fields.append("")
            fields[int(number)] = value
    out_img = os.path.join(os.path.abspath(args.out), "img")
    os.makedirs(out_img, exist_ok=True)
    for name in os.listdir(img):
        if name.endswith((".png", ".ttf", ".css")):
            link = os.path.join(out_img, name)
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(os.path.join(img, name), link)
    folder = "Z:" + os.path.abspath(args.out).replace("/", "\\") + "\\"
    name = args.name or args.dictionary
    page = os.path.join(out_img, name + ".html")
    with open(page, "w", encoding="utf-8") as f:
        f.write("\n".join(fill(template, folder, args.dictionary, fields)) + "\n")
    width = args.width or WIDTHS.get(args.dictionary, DETAIL_WIDTH)
    picture = os.path.join(os.path.abspath(args.out), name + ".png")
    subprocess.run([os.path.join(ROOT, "render-html"), page, picture, str(width)], check=True,
                   stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
