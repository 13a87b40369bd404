"""A skin's parameter set: colours by role and sizes, resolved against the product
palette and the definition's own colour table."""

import json
import os

from raster import hex_rgb, mix

# Colours the engine itself reads from the definition; the images agree with them.
DEFINITION_COLOURS = {
    "face": "ButtonFace",
    "text": "ButtonText",
    "shadow": "ButtonShadow",
    "menu": "Menu",
    "menu_text": "MenuText",
    "hilight": "Hilight",
    "title_text_active": "TitleTextActive",
    "title_text_inactive": "TitleTextNoActive",
}

REQUIRED_SIZES = (
    "border", "title_height", "corner_radius", "caption_button", "caption_glyph",
    "button", "button_radius", "check", "check_radius", "combo_button_width",
    "combo_height", "extra_cell", "tab", "tab_radius", "underline", "tab_overhang", "pane", "progress",
    "progress_radius", "scroll", "thumb_width", "status_cell", "header", "menu_item",
    "menu_radius", "menu_border")


class Style:
    def __init__(self, params, palette, definition):
        named = {k: hex_rgb(v) for k, v in palette["colours"].items()}
        self.colours = {}
        for role, slot in DEFINITION_COLOURS.items():
            rgb = definition.colour("Colours", slot)
            if rgb is None:
                raise ValueError("the definition gives no [Colours] %s" % slot)
            self.colours[role] = rgb
        for role, value in params["colours"].items():
            if role in self.colours:
                raise ValueError("colour %s comes from the definition" % role)
            if value.startswith("#"):
                self.colours[role] = hex_rgb(value)
            elif value.startswith("@") and value[1:] in self.colours:
                self.colours[role] = self.colours[value[1:]]
            elif value in named:
                self.colours[role] = named[value]
            else:
                raise ValueError("colour %s: %s is neither #RRGGBB, a palette name nor an earlier @role"
                                 % (role, value))
        self.sizes = dict(params["sizes"])
        missing = [s for s in REQUIRED_SIZES if s not in self.sizes]
        if missing:
            raise ValueError("sizes missing: " + ", ".join(missing))
        self.line_weight = palette.get("line_weight", 1.5)

    def __getattr__(self, role):
        try:
            return self.colours[role]
        except KeyError:
            raise AttributeError("no colour role %r" % role) from None

    def tint(self, base, amount):
        """The accent mixed into a base colour."""
        return mix(base, self.colours["accent"], amount)


def read_params(skin_dir):
    """params.json of a skin; one that names a "base" skin takes that skin's colours
    and sizes and changes only those it gives."""
    with open(os.path.join(skin_dir, "params.json")) as f:
        params = json.load(f)
    base = params.get("base")
    if base is None:
        return params
    merged = read_params(os.path.join(skin_dir, base))
    for part in ("colours", "sizes"):
        merged[part] = dict(merged[part], **params.get(part, {}))
    return merged


def load(skin_dir, palette_path, definition):
    with open(palette_path) as f:
        palette = json.load(f)
    return Style(read_params(skin_dir), palette, definition)
