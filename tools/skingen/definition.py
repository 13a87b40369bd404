"""Reads a skin definition the way the skin engine's reader does.

Lines are trimmed; empty lines and lines starting with ";" are dropped; section names
are compared without regard to case; keys are lower-cased; the first occurrence of a
key in a section wins, even when its value is empty.
"""

import re


class Definition:
    def __init__(self, text):
        self.sections = []  # (name, [(key, value), ...]) in file order
        current = None
        for raw in re.split(r"\r\n|\r|\n", text.split("\0", 1)[0]):
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("[") and line.endswith("]"):
                current = (line[1:-1].strip(), [])
                self.sections.append(current)
                continue
            if current is None:
                continue
            key, sep, value = line.partition("=")
            current[1].append((key.strip().lower() if sep else "", value.strip()))

    @classmethod
    def load(cls, path):
        with open(path, encoding="latin-1") as f:
            return cls(f.read())

    def has_section(self, section):
        return self._section(section) is not None

    def _section(self, section):
        wanted = section.lower()
        for name, entries in self.sections:
            if name.lower() == wanted:
                return entries
        return None

    def string(self, section, key, default=""):
        entries = self._section(section)
        if entries is None:
            return default
        for k, v in entries:
            if k == key.lower():
                return v if v else default
        return default

    def integer(self, section, key, default=0):
        text = self.string(section, key)
        if len(text) > 2 and text[0] == "0" and text[1] in "xX":
            text = "$" + text[2:]
        try:
            return int(text[1:], 16) if text.startswith("$") else int(text, 10)
        except ValueError:
            return default

    def colour(self, section, key):
        """An "R G B" text as an (r, g, b) tuple, or None when the key is absent."""
        text = self.string(section, key)
        if not text:
            return None
        parts, pending = [], ""
        for ch in text:
            if ch.isdigit():
                pending += ch
            elif pending:
                if len(parts) < 3:
                    parts.append(int(pending) % 256)
                pending = ""
        # A number at the very end counts only as the third component.
        if pending and len(parts) == 2:
            parts.append(int(pending) % 256)
        while len(parts) < 3:
            parts.append(0)
        return tuple(parts)

    def section_names(self):
        return [name for name, _ in self.sections]

    def image_name(self, section, key):
        """The member named by an image key, as the engine resolves it, or None."""
        value = self.string(section, key)
        name = re.split(r"[\\:]", value)[-1]
        if not name or not name.endswith(".bmp"):
            return None
        return name.lower()
