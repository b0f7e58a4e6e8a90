#!/usr/bin/env bash
# The UI playground of the program on a real X server (run under xvfb-run with a 1920x1080
# screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake daemon: the
# palette's "Open UI Playground" opens "UI Playground" at 820x740 with its 640x480 minimum, a
# second time a second window; the page shows its first status and both pickers' choices, a click
# on Primary reports itself in the status line, the QR code scrolled into view decodes to its
# pairing link with qrencode's modules, the task states and the board further down show, Escape
# closes one playground and Ctrl+Shift+W the other, and the main window stays. Screenshots go to
# SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" ui_playground_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$KORVO_HOME" "$HOME"

wait_for() { for _ in $(seq $((100 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
has_id() { last_tree | jq -e --arg id "$1" 'any(.elements[]; .id == $id)' >/dev/null; }
# The newest whole frame of a playground window (the lines whose tree holds its root).
playground_tree() {
  local whole
  whole=$(wc -l <"$KORVO_DEBUG_TREE" 2>/dev/null) || return 0
  head -n "$whole" "$KORVO_DEBUG_TREE" | grep -F '"id":"korvo-ui-playground"' | tail -n 1
}
pg_texts() { playground_tree | jq -r '.elements[] | select(.text) | .text'; }
pg_shows() { pg_texts | grep -qxF "$1"; }
# Whether the playground's element $1 holds the text $2.
pg_within() {
  playground_tree | jq -e --arg id "$1" --arg text "$2" '
    ([.elements[] | select(.id == $id)] | last) as $box |
    $box != null and any(.elements[]; .text == $text and .x >= $box.x and .y >= $box.y and
                                      .x + .w <= $box.x + $box.w + 1 and
                                      .y + .h <= $box.y + $box.h + 1)' >/dev/null
}
# A click at the middle of the playground's element $1 in its X window $2 (no window manager:
# the tree's points are the X window's).
pg_click() {
  local at
  at=$(playground_tree | jq -r --arg id "$1" \
    '[.elements[] | select(.id == $id)] | last | "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"')
  xdotool mousemove --window "$2" $at
  sleep 0.2
  xdotool click 1
}
# Whether the playground's element $1 lies wholly above the status bar.
pg_visible() {
  playground_tree | jq -e --arg id "$1" '
    ([.elements[] | select(.id == $id)] | last) as $e |
    ([.elements[] | select(.id == "korvo-ui-playground-status")] | last) as $bar |
    $e != null and $e.y >= 0 and $e.y + $e.h <= $bar.y' >/dev/null
}
# Turns the wheel over the playground window $2 until its element $1 shows.
pg_scroll_to() {
  xdotool mousemove --window "$2" 400 300
  for _ in $(seq 200); do
    pg_visible "$1" && return 0
    xdotool click 5
    pause 0.1
  done
  pg_visible "$1"
}
# The playground's element $1 as "WxH+X+Y" for a crop of its window's screenshot.
pg_crop_box() {
  playground_tree | jq -r --arg id "$1" '[.elements[] | select(.id == $id)] | last |
    "\(.w | floor)x\(.h | floor)+\(.x | floor)+\(.y | floor)"'
}
# The module grid of the QR code in image $1 as qrencode's ASCII art draws it ("##" dark, "  "
# light, no margin): the square is n + 6 modules of whole pixels, the symbol 3 modules in.
qr_grid() {
  convert "$1" -colorspace gray -compress none pgm:- | python3 -c '
import sys
data = sys.stdin.read().split()
w, h = int(data[1]), int(data[2])
px = list(map(int, data[4:]))
side = min(w, h)
for n in range(21, 178, 4):
    m = side // (n + 6)
    if m >= 1 and (n + 6) * m == side:
        break
else:
    sys.exit("no module grid fits a side of %d" % side)
for r in range(n):
    print("".join("##" if px[((r + 3) * m + m // 2) * w + (c + 3) * m + m // 2] < 128 else "  "
                  for c in range(n)).rstrip())'
}
playgrounds() { xdotool search --all --onlyvisible --pid "$pid" --name '^UI Playground$' 2>/dev/null; }
count_is() { test "$(playgrounds | wc -l)" -eq "$1"; }
open_playground() {
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key ctrl+shift+alt+p
  wait_for has_id korvo-palette-0
  xdotool type --delay 60 playground
  sleep 0.5
  xdotool key Return
}

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-root; then
  open_playground
  if wait_for count_is 1; then
    pg=$(playgrounds | head -1)
    check "the playground is 820x740" \
      grep -q "Geometry: 820x740" <<<"$(xdotool getwindowgeometry "$pg")"
    check "it is at least 640 by 480" \
      grep -q "minimum size: 640 by 480" <<<"$(xprop -id "$pg" WM_NORMAL_HINTS)"
    check "its page shows the first status" \
      wait_for pg_shows "Everything here is live: type, open the dropdowns, switch tabs."
    check "picker 0 shows its model" pg_within pg-picker-0 "DeepSeek V4.1 Flash"
    check "picker 1 shows its effort" pg_within pg-picker-1 "High"

    # The demo click while one playground is open: the frames in the tree are then its own.
    check "the wheel brings Primary into view" pg_scroll_to pg-primary "$pg"
    pg_click pg-primary "$pg"
    check "a click on Primary shows in the status line" \
      wait_for pg_shows "Primary clicked 1 times"
    import -window "$pg" "$shots/playground.png"

    link="korvo://pair/a1b2c3d4e5f60718293a4b5c6d7e8f90?code=K7QX-3MPA-R9TZ-W4HD"
    check "the wheel brings the QR code into view" pg_scroll_to pg-qr "$pg"
    check "its caption is beside it" pg_visible pg-qr-caption
    pause 0.5
    import -window "$pg" "$work/qr-page.png"
    convert "$work/qr-page.png" -crop "$(pg_crop_box pg-qr)" +repage "$shots/qr.png"
    check "the code decodes to the 70-character link" \
      test "$(zbarimg --quiet --raw "$shots/qr.png" 2>/dev/null)" = "$link"
    check "its modules are qrencode's at level M" \
      test "$(qr_grid "$shots/qr.png")" = \
           "$(qrencode -l M -m 0 -t ASCII "$link" | sed 's/ *$//')"

    check "the wheel brings the board into view" pg_scroll_to pg-board "$pg"
    check "the task states end with Failed" pg_within pg-task-chip-8 "Failed"
    check "the board's selected card is drawn" pg_within pg-board-c "Selected"
    pause 0.5
    import -window "$pg" "$work/board-page.png"
    convert "$work/board-page.png" -crop "$(pg_crop_box pg-board)" +repage "$shots/board.png"

    open_playground
    check "a second command opens a second window" wait_for count_is 2
    newest=$(playgrounds | grep -vx "$pg" | head -1)
    check "the second starts with its own first status" \
      wait_for pg_shows "Everything here is live: type, open the dropdowns, switch tabs."
    xdotool windowfocus --sync "$newest" 2>/dev/null
    xdotool key Escape
    check "Escape closes one playground" wait_for count_is 1
    xdotool windowfocus --sync "$pg" 2>/dev/null
    xdotool key ctrl+shift+w
    check "Ctrl+Shift+W closes the other" wait_for count_is 0
    check "the main window stays" eval "main_window $pid >/dev/null"
  else
    fail "Open UI Playground opened no window"
  fi
else
  fail "no main window"
fi
check "the program still runs" kill -0 $pid
stop $pid
stop_fake
cp "$work/korvo.log" "$shots/" 2>/dev/null
finish
