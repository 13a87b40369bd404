#!/usr/bin/env bash
# The skinned main window under a real window manager (JWM, with a task bar), in the
# prefix that ./run uses (windows managed, undecorated).  Checks, and prints one line
# each: no window-manager decoration at any time, no flicker of the window's hints
# while the frame repaints, the window's shape, the skinned minimise button, the task
# bar's button restoring and minimising the window, and the skinned close button.
#   tools/framecheck/wmcheck.sh        (QH_DISPLAY=NN picks the display, default 98)
# Exit status 0 when every check passed.  Screenshots go to build/artifacts/wm/.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/tools/env/setup.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${SCREEN_PACKAGES[@]}" >&2 || exit 1
ensure_locale || exit 1
ensure_data_tools >&2 || exit 1
ensure_prefix run >&2

BUILD="$ROOT/build"
LANG=C.UTF-8 cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
LANG=C.UTF-8 cmake --build "$BUILD" --target qinghe >&2 || exit 1
LANG=C.UTF-8 cmake --build "$BUILD" --target dictionary_db >&2 || exit 1

OUT="$BUILD/artifacts/wm"
mkdir -p "$OUT"
WORK=$(mktemp -d)
N=${QH_DISPLAY:-98}
export DISPLAY=":$N"
DESKTOP='#6f7a77'
W_SCREEN=1280 H_SCREEN=800 TRAY=30

PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "${QH_KEEP:-}" ] && cp -r "$WORK" /tmp/wmcheck-work; rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 ${W_SCREEN}x${H_SCREEN}x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$N" ] && break; sleep 0.1; done
# A task bar along the bottom with the task list at its left.
cat > "$WORK/jwmrc" <<JWM
<?xml version="1.0"?>
<JWM>
  <Tray x="0" y="-1" width="600" height="$TRAY" autohide="off"><TaskList maxwidth="240"/></Tray>
  <Desktops width="1" height="1"><Background type="solid">$DESKTOP</Background></Desktops>
  <FocusModel>click</FocusModel>
</JWM>
JWM
jwm -display "$DISPLAY" -f "$WORK/jwmrc" </dev/null >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done

wine_env run
(cd "$BUILD/bin" && exec wine64 ./qinghe.exe.so) </dev/null >"$WORK/program.log" 2>&1 &
PROGRAM=$!
PIDS+=($PROGRAM)

FAILED=0
check() {  # check NAME CONDITION-STATUS DETAIL
  if [ "$2" -eq 0 ]; then echo "ok    $1${3:+ ($3)}"; else echo "FAIL  $1${3:+ ($3)}"; FAILED=1; fi
}

WIN=$(xdotool search --sync --limit 1 --name '青禾中文词典' 2>/dev/null | head -1)
[ -n "$WIN" ] || { echo "FAIL  the main window did not come"; exit 1; }
sleep 3  # activation, skinning, the first paints
geometry() { eval "$(xdotool getwindowgeometry --shell "$WIN")"; }
geometry
pixel() {  # pixel X Y: the screen's colour there, as #rrggbb
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -1 | tr 'A-F' 'a-f'
}
state() { xprop -id "$WIN" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p'; }
# The default skin: caption buttons 46 x 29 at YCoord 1, XCoord 47 (close) and 139
# (minimise) counted from the right edge.
button() { echo $((X + WIDTH - $1 + 23)) $((Y + 15)); }

import -window root "$OUT/skinned.png"

# Decorations: none from the window manager, now and after the frame has repainted.
motif() { xprop -id "$WIN" _MOTIF_WM_HINTS 2>/dev/null | sed 's/.*= //'; }
extents() { xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //'; }
M0=$(motif)
check "no window-manager frame" "$([ "$(extents)" = "0, 0, 0, 0" ]; echo $?)" "frame extents $(extents)"

# Hover over the caption buttons and click into the window: every paint of the skinned
# frame takes the system-menu style bit away again; the hints must not change.
xprop -id "$WIN" -spy _MOTIF_WM_HINTS WM_HINTS WM_NORMAL_HINTS >"$WORK/spy.txt" 2>/dev/null &
SPY=$!
PIDS+=($SPY)
sleep 0.5
for x in 47 93 139 47; do read -r bx by < <(button $x); xdotool mousemove "$bx" "$by"; sleep 0.4; done
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.8
kill "$SPY" 2>/dev/null
# The spy prints each of the three properties once when it starts.
CHANGES=$(( $(grep -c '^[A-Z_]*(' "$WORK/spy.txt") - 3 ))
check "no hint changes while the frame repaints" "$([ "$CHANGES" -le 0 ]; echo $?)" "$CHANGES changes"
check "decorations still off" "$([ "$(motif)" = "$M0" ] && [ "$(extents)" = "0, 0, 0, 0" ]; echo $?)" "$(motif)"

# The shape: the rounded top corners show the desktop; the title bar inside them.
CORNER=$(pixel "$X" "$Y")
TITLE=$(pixel $((X + 40)) $((Y + 10)))
check "the window is cut to its shape" "$([ "$CORNER" = "$DESKTOP" ] && [ "$TITLE" != "$DESKTOP" ]; echo $?)" \
  "corner $CORNER, title $TITLE"

# The skinned minimise button.
read -r bx by < <(button 139)
xdotool mousemove "$bx" "$by" click 1
sleep 1.5
check "minimised by the skinned button" "$([ "$(state)" = "Iconic" ]; echo $?)" "state $(state)"
import -window root "$OUT/minimised.png"

# The task bar.  Its button, when it shows one for the window, restores and minimises;
# otherwise the same requests a task bar sends (_NET_ACTIVE_WINDOW, WM_CHANGE_STATE).
TASK_X=60 TASK_Y=$((H_SCREEN - TRAY / 2))
LISTED=1
[ "$(pixel $TASK_X $TASK_Y)" != "$(pixel 580 $TASK_Y)" ] && LISTED=0
OWNER=$(xprop -id "$WIN" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*')
check "the task bar shows a button for the window" "$LISTED" \
  "${OWNER:+transient for $OWNER, the hidden application window that owns every form}"
restore() {
  if [ $LISTED -eq 0 ]; then xdotool mousemove "$TASK_X" "$TASK_Y" click 1; else xdotool windowactivate "$WIN"; fi
}
minimise() {
  if [ $LISTED -eq 0 ]; then xdotool mousemove "$TASK_X" "$TASK_Y" click 1; else xdotool windowminimize "$WIN"; fi
}
HOW=$([ $LISTED -eq 0 ] && echo "its button" || echo "its requests")
restore
sleep 1.5
geometry
check "restored by the task bar ($HOW)" "$([ "$(state)" = "Normal" ]; echo $?)" "state $(state)"
check "the restored frame is the skin's" "$([ "$(pixel $((X + 40)) $((Y + 10)))" = "$TITLE" ]; echo $?)" \
  "title $(pixel $((X + 40)) $((Y + 10)))"
import -window root "$OUT/restored.png"
minimise
sleep 1.5
check "minimised by the task bar ($HOW)" "$([ "$(state)" = "Iconic" ]; echo $?)" "state $(state)"
restore
sleep 1.5
check "restored again by the task bar ($HOW)" "$([ "$(state)" = "Normal" ]; echo $?)" "state $(state)"

# The skinned close button ends the program.
geometry
read -r bx by < <(button 47)
xdotool mousemove "$bx" "$by" click 1
ENDED=1
for _ in $(seq 100); do kill -0 "$PROGRAM" 2>/dev/null || { ENDED=0; break; }; sleep 0.1; done
check "the skinned close button ends the program" "$ENDED"
exit $FAILED
