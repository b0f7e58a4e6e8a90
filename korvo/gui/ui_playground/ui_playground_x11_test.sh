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

homes

in_playground() { in_window korvo-ui-playground "$@"; }
# Whether the playground's element $1 lies wholly above the status bar.
pg_visible() {
  in_playground last_tree | jq -e --arg id "$1" '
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
  in_playground last_tree | jq -r --arg id "$1" '[.elements[] | select(.id == $id)] | last |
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
  palette_command "Open UI Playground"
}

start_fake
start_korvo
if open_window; then
  open_playground
  if wait_for count_is 1; then
    pg=$(playgrounds | head -1)
    check "the playground is 820x740" \
      grep -q "Geometry: 820x740" <<<"$(xdotool getwindowgeometry "$pg")"
    check "it is at least 640 by 480" \
      grep -q "minimum size: 640 by 480" <<<"$(xprop -id "$pg" WM_NORMAL_HINTS)"
    check "its page shows the first status" \
      wait_for in_playground shows_text "Everything here is live: type, open the dropdowns, switch tabs."
    check "picker 0 shows its model" in_playground holds_text pg-picker-0 "DeepSeek V4.1 Flash"
    check "picker 1 shows its effort" in_playground holds_text pg-picker-1 "High"

    # The demo click while one playground is open: the frames in the tree are then its own.
    check "the wheel brings Primary into view" pg_scroll_to pg-primary "$pg"
    in_playground click_on "$pg" pg-primary
    check "a click on Primary shows in the status line" \
      wait_for in_playground shows_text "Primary clicked 1 times"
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
    check "the task states end with Failed" in_playground holds_text pg-task-chip-8 "Failed"
    check "the board's selected card is drawn" in_playground holds_text pg-board-c "Selected"
    pause 0.5
    import -window "$pg" "$work/board-page.png"
    convert "$work/board-page.png" -crop "$(pg_crop_box pg-board)" +repage "$shots/board.png"

    open_playground
    check "a second command opens a second window" wait_for count_is 2
    newest=$(playgrounds | grep -vx "$pg" | head -1)
    check "the second starts with its own first status" \
      wait_for in_playground shows_text "Everything here is live: type, open the dropdowns, switch tabs."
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
cp "$work/korvo.log" "$shots/" 2>/dev/null
finish
