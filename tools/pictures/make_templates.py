"""Writes the page templates as the program reads them: GBK with CR LF line ends.

    make_templates.py OUT_DIR SOURCE...

A source NAME.html becomes NAME.txt, any other file (the style sheet) keeps its name.  In the
sources, {{name}} stands for a colour of the product's palette (or line_weight); the program's
own placeholders ({$path}, {$parm1} …) pass through untouched.  A character that GBK cannot hold,
or an unknown {{name}}, stops the build with the file, line and column.
"""

import os
import re
import sys

from palette import Palette

TOKEN = re.compile(r"\{\{([A-Za-z_]+)\}\}")


class TemplateError(Exception):
    pass


def convert(source_path, text, tokens):
    """The text of one source as the bytes of its template."""
    text = text.replace("\r\n", "\n")
    lines = text.split("\n")
    out = []
    for number, line in enumerate(lines, 1):
        def value(match):
            name = match.group(1)
            if name not in tokens:
                raise TemplateError("%s:%d:%d: unknown name {{%s}} (the palette has %s)"
                                    % (source_path, number, match.start() + 1, name, ", ".join(sorted(tokens))))
            return tokens[name]
        line = TOKEN.sub(value, line)
        for column, ch in enumerate(line, 1):
            try:
                ch.encode("gbk")
            except UnicodeEncodeError:
                raise TemplateError("%s:%d:%d: the character %r (U+%04X) is not in GBK, the code page the "
                                    "program reads its templates in" % (source_path, number, column, ch, ord(ch)))
        out.append(line)
    return "\r\n".join(out).encode("gbk")


def output_name(source_path):
    base, ext = os.path.splitext(os.path.basename(source_path))
    return base + ".txt" if ext == ".html" else base + ext


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: make_templates.py OUT_DIR SOURCE...\n")
        return 2
    out_dir, sources = argv[1], argv[2:]
    tokens = Palette().tokens()
    os.makedirs(out_dir, exist_ok=True)
    try:
        for source in sources:
            with open(source, encoding="utf-8") as f:
                data = convert(source, f.read(), tokens)
            target = os.path.join(out_dir, output_name(source))
            with open(target + ".tmp", "wb") as f:
                f.write(data)
            os.replace(target + ".tmp", target)
    except TemplateError as e:
        sys.stderr.write("make_templates: %s\n" % e)
        return 1
    except UnicodeDecodeError as e:
        sys.stderr.write("make_templates: %s is not UTF-8 (%s)\n" % (source, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
