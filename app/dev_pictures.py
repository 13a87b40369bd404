#!/usr/bin/env python3
"""Stand-in pictures for building before the picture generator is on this branch.

Development only: plain shapes of the right sizes, so the window can be built and
tested.  The build uses the generator's pictures (target `pictures`) whenever it exists.
"""
import sys
from pathlib import Path

from PIL import Image, ImageDraw

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
Image.new("RGB", (400, 300), "#2E7D6E").save(out / "splash.jpg", quality=90)
Image.new("RGBA", (39, 22), "#C9A24B").save(out / "menuband.png")
Image.new("RGBA", (16, 93), "#E3F0EC").save(out / "cooltile.png")
for i in range(5):
    for suffix, colour in (("", "#2E7D6E"), ("-hot", "#1F5A4F")):
        picture = Image.new("RGBA", (80, 80), (0, 0, 0, 0))
        ImageDraw.Draw(picture).rounded_rectangle((4, 4, 75, 75), 12, fill=colour)
        picture.save(out / f"tool{i}{suffix}.png")
