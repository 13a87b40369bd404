#!/usr/bin/env bash
# Makes docs/main-window.png for the README: the program on a virtual screen of its own
# (Xvfb), its character page opened from the toolbar and 中 looked up, as a user does it.
#   tools/screenshot/readme-screenshot.sh [DISPLAY-NUMBER]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/tools/env/setup.sh"
prepare_screen_tool screenshot dictionary_db

n=${1:-97}
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
mkdir -p "$ROOT/docs"
raw="$BUILD/artifacts/readme-main-window.png"
mkdir -p "$BUILD/artifacts"
(cd "$BUILD/bin" && DISPLAY=":$n" wine64 "$BUILD/tools/screenshot.exe.so" "Z:${raw//\//\\}")
# A palette of 256 colours keeps the picture small in the repository.
convert "$raw" -strip -colors 256 PNG8:"$ROOT/docs/main-window.png"
ls -l "$ROOT/docs/main-window.png"
