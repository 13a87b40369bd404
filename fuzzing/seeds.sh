#!/usr/bin/env bash
# seeds.sh ROOT BUILD OUT: the seed corpora of the fuzz targets, made from the skins the
# build packed (build/bin/skins/*.skn), the test fixtures and the built-in bitmaps:
# OUT/package (whole packages), OUT/ini (their definitions), OUT/bmp (their images).
set -euo pipefail
ROOT=$1 BUILD=$2 OUT=$3
SKINPACK="$BUILD/tools/skinpack-native/skinpack"
mkdir -p "$OUT/package" "$OUT/ini" "$OUT/bmp"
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
