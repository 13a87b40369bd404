"""The product's palette, line weight and radii (resources/palette.json), for pictures and pages."""

import json
import os

PALETTE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "palette.json")


class Palette:
    def __init__(self, path=PALETTE_FILE):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.colours = data["colours"]
        self.line = float(data["line_weight"])
        self.radius_small = float(data["corner_radius_small"])
        self.radius = float(data["corner_radius"])
        self.radius_large = float(data["corner_radius_large"])

    def __getitem__(self, name):
        return self.colours[name]

    def tokens(self):
        """Names a page source may use as {{name}}: the colours, the line weight and the radii."""
        values = dict(self.colours)
        values["line_weight"] = "%gpx" % self.line
        return values


def mix(a, b, amount):
    """Colour a moved towards b by amount (0 to 1), both #RRGGBB."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * amount) for x, y in zip(ca, cb))
