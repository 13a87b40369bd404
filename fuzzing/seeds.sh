#!/usr/bin/env bash
# seeds.sh ROOT BUILD OUT: the seed corpora of the fuzz targets, made from the skins the
# build packed (build/bin/skins/*.skn), the test fixtures and the built-in bitmaps:
# OUT/package (whole packages), OUT/ini (their definitions), OUT/bmp (their images), and
# OUT/cmap (the character maps of our stroke font and of installed fonts, formats 4 and 12).
set -euo pipefail
ROOT=$1 BUILD=$2 OUT=$3
SKINPACK="$BUILD/tools/skinpack-native/skinpack"
mkdir -p "$OUT/package" "$OUT/ini" "$OUT/bmp" "$OUT/cmap"
shopt -s nullglob
for skn in "$BUILD"/bin/skins/*.skn "$ROOT"/tests/skin/data/fixtures/*.skn; do
  base=$(basename "$skn" .skn)
  cp "$skn" "$OUT/package/$base.skn"
  while IFS=$'\t' read -r name _ _; do
    case $name in
      *.ini*) "$SKINPACK" extract "$skn" "$name" "$OUT/ini/$base-$name" ;;
      *.bmp) "$SKINPACK" extract "$skn" "$name" "$OUT/bmp/$base-$name" ;;
    esac
  done < <("$SKINPACK" list "$skn")
done
for bmp in "$BUILD"/skin/data/builtin/*.bmp; do cp "$bmp" "$OUT/bmp/builtin-$(basename "$bmp")"; done
# Character maps: the stroke font the build draws, a Latin face and the plane-2 face (read with
# Debian's fontTools, which the build installs for the stroke font).
/usr/bin/python3 - "$OUT/cmap" "$BUILD"/bin/img/strokes.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  /usr/share/fonts/truetype/hanazono/HanaMinB.ttf <<'PY'
import os, sys
from fontTools.ttLib import TTFont
out = sys.argv[1]
for path in sys.argv[2:]:
    if os.path.exists(path):
        with open(os.path.join(out, os.path.basename(path) + ".cmap"), "wb") as f:
            f.write(TTFont(path, lazy=True).reader["cmap"])
PY
