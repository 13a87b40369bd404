#!/usr/bin/env python3
"""Draws the skin engine's built-in bitmaps into OUT_DIR with a resource script that
names them: TRACK and TRACKVERT (16-colour track-bar grooves, pixel for pixel as the
engine defines them) and VELOURMENU (our own 64 x 16 monochrome glyphs for the menu:
restore, maximise, minimise, close; black on white)."""
import os
import struct
import sys

# The 16-colour palette of the platform: index 7 silver, 8 grey, 15 white.
PALETTE16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
             (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
             (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
INDEX = {"S": 7, "G": 8, "W": 15}

TRACK = ["SS" + "G" * 12 + "WW",
         "SS" + "W" * 14,
         "GS" + "W" * 14,
         "SS" + "W" * 14]
TRACKVERT = ["SSGS", "SSSS"] + ["GWWW"] * 12 + ["WWWW"] * 2


def bmp(width, height, bits, palette, rows):
    """rows: top-down lists of palette indices."""
    stride = (width * bits + 31) // 32 * 4
    data = b""
    for row in reversed(rows):
        value, used, out = 0, 0, bytearray()
        for index in row:
            value = (value << bits) | index
            used += bits
            if used == 8:
                out.append(value)
                value, used = 0, 0
        if used:
            out.append(value << (8 - used))
        data += bytes(out) + bytes(stride - len(out))
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       len(palette), 0)
    offset = 14 + len(info) + len(colours)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + colours + data


def glyphs():
    """Four 16 x 16 glyphs side by side; 1 = ink."""
    ink = [[0] * 64 for _ in range(16)]

    def rect(g, x1, y1, x2, y2, fill=False, clear=False):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                edge = y in (y1, y2) or x in (x1, x2)
                if clear:
                    ink[y][16 * g + x] = 0
                if edge or fill:
                    ink[y][16 * g + x] = 1

    # Restore: a back window, and a front one over it with its own title bar.
    rect(0, 5, 2, 13, 10)
    rect(0, 5, 3, 13, 3)
    rect(0, 2, 6, 10, 13, clear=True)
    rect(0, 2, 6, 10, 13)
    rect(0, 2, 7, 10, 7)
    # Maximise: one window with a thick title bar.
    rect(1, 2, 2, 13, 13)
    rect(1, 2, 3, 13, 3)
    # Minimise: a bar at the bottom.
    rect(2, 4, 11, 11, 12, fill=True)
    # Close: a cross two pixels thick.
    for i in range(8):
        for dx in (0, 1):
            ink[4 + i][16 * 3 + 4 + i + dx] = 1
            ink[4 + i][16 * 3 + 11 - i + dx] = 1
    return [[0 if v else 1 for v in row] for row in ink]  # index 0 black, 1 white


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    images = {
        "track.bmp": bmp(16, 4, 4, PALETTE16, [[INDEX[c] for c in row] for row in TRACK]),
        "trackvert.bmp": bmp(4, 16, 4, PALETTE16, [[INDEX[c] for c in row] for row in TRACKVERT]),
        "velourmenu.bmp": bmp(64, 16, 1, [(0, 0, 0), (255, 255, 255)], glyphs()),
    }
    for name, data in images.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    with open(os.path.join(out_dir, "builtin.rc"), "w") as f:
        f.write('TRACK BITMAP "track.bmp"\nTRACKVERT BITMAP "trackvert.bmp"\nVELOURMENU BITMAP "velourmenu.bmp"\n')


if __name__ == "__main__":
    main(sys.argv[1])
