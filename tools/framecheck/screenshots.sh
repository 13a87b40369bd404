#!/usr/bin/env bash
# Screenshots of the skinned frames as the screen shows them: the main window, an about
# box and a message box, in the stored skin and in the dark one switched at run time.
# Runs the frameshots program under its own Xvfb display in the `screen` prefix
# (unmanaged windows); writes build/artifacts/frame/*.png.  With --readme it also
# copies the main window in the stored skin to tools/framecheck/main-window.png, the
# picture the README shows.
#   tools/framecheck/screenshots.sh [--readme]      (QH_DISPLAY=NN picks the display, default 97)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/tools/env/setup.sh"
prepare_screen_tool frameshots skins

OUT="$BUILD/artifacts/frame"
mkdir -p "$OUT"
rm -f "$OUT"/*.png
N=${QH_DISPLAY:-97}
Xvfb ":$N" -screen 0 1280x800x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$N" ] && break; sleep 0.1; done

wine_env screen
# Relative to the program's folder: skins\dark.skn.
WIN_OUT="Z:${OUT//\//\\}"
(cd "$BUILD/bin" && DISPLAY=":$N" wine64 ./frameshots.exe.so "$WIN_OUT")
ls "$OUT"/*.png
if [ "${1:-}" = "--readme" ]; then
  cp "$OUT/main-window-default.png" "$ROOT/tools/framecheck/main-window.png"
  echo "$ROOT/tools/framecheck/main-window.png"
fi
