#!/usr/bin/env bash
# The terminal panes of the program's window on a real X server (run under xvfb-run), driven with
# xdotool and read back from the fake daemon's log: clicks and divider drags at the daemon's
# coordinates, motion, a selection copied with Ctrl+Shift+C (read with xclip), plain Ctrl+C as a
# key, a Ctrl-click on a hyperlink through a stub xdg-open, the wheel with its modifiers, a
# resize, an image pasted from the clipboard, and the pane's context menu.
#   xvfb-run -a -s "-screen 0 1920x1080x24" pane_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../testing/x11_test_lib.sh"

# Two panes side by side, the divider after column 9, a hyperlink and a file link in the right
# pane; row 0 is hidden by top spacing and row 23 is the status row. Row 6 reads "docs here "
# from column 11; the https link covers columns 21..30, the file link 32..40.
frame=$(jq -n '
  def fill($c; $n): [range($n)] | map($c) | join("");
  def pad($s; $n): $s + fill(" "; $n - ($s | length));
  def body($text): "│" + fill(" "; 8) + "││" + pad($text; 68) + "│";
  {"3": "select me   ", "4": "second row", "6": "docs here https-link file-link"} as $texts
  | {width: 80, height: 24, cursor: [12, 5], cursor_visible: true,
     rows: ([fill(" "; 80), "┌" + fill("─"; 8) + "┐┌" + fill("─"; 68) + "┐"]
            + [range(2; 22) | body($texts[tostring] // "")]
            + ["└" + fill("─"; 8) + "┘└" + fill("─"; 68) + "┘", pad("status"; 80)]),
     hyperlinks: [{start: (6 * 80 + 21), end: (6 * 80 + 31), uri: "https://example.invalid/docs"},
                  {start: (6 * 80 + 32), end: (6 * 80 + 41), uri: "file:///etc/passwd"}]}')

homes
mkdir -p "$KORVO_HOME"
fake_script <<<"$(jq -n --argjson f "$frame" '{session: "panes", steps: [{frame: $f}]}')"
stub_xdg_open

# The pointer reports received since line $1 of the log, without the motion reports.
presses_since() { tail -n +"$(($1 + 1))" "$FAKE_DASKO_LOG" | grep -o 'Mouse kind=[A-Za-z]*([A-Za-z]*) column=[0-9]* row=[0-9]*'; }
lines() { wc -l <"$FAKE_DASKO_LOG"; }

start_fake panes
start_korvo --session panes
if ! id=$(main_window $pid) || ! within 10 logged "Resize columns="; then
  fail "no attached window"
  finish
fi
xdotool windowsize "$id" 1200 800
xdotool windowfocus --sync "$id" 2>/dev/null
pause 1
# The cell height the window reported, the grid's place and exact cell width from the tree,
# and where the content starts below the menu bar.
read -r cols ch < <(grep -o 'Resize columns=[0-9]* rows=[0-9]* second_columns=[0-9]* second_rows=[0-9]*' "$FAKE_DASKO_LOG" |
  tail -1 | sed 's/Resize columns=\([0-9]*\) .*second_rows=\([0-9]*\)/\1 \2/')
cw=$(grep -o 'second_columns=[0-9]*' "$FAKE_DASKO_LOG" | tail -1 | cut -d= -f2)
read -r gx gy gw _ < <(box korvo-pane-grid)
bar=$(client_top "$id")
# The middle of cell (c, r) in window pixels; the grid's first row is the daemon's row 1.
cell_x() { awk -v c="$1" -v x="$gx" -v w="$gw" -v n="$cols" 'BEGIN { printf "%d", x + (c + 0.5) * w / n }'; }
cell_y() { awk -v r="$1" -v y="$gy" -v h="$ch" -v b="$bar" 'BEGIN { printf "%d", b + y + (r - 1 + 0.5) * h }'; }
edge_x() { awk -v c="$1" -v x="$gx" -v w="$gw" -v n="$cols" 'BEGIN { printf "%d", x + c * w / n + 0.5 }'; }
at() { xdotool mousemove --window "$id" "$(cell_x "$1")" "$(cell_y "$2")"; pause 0.15; }

# --- a click: a press, then a release, at the daemon's cell
mark=$(lines)
at 20 8; xdotool click 1; pause 0.4
check "a click is a press and a release at (20, 8)" \
  test "$(presses_since "$mark")" = "$(printf 'Mouse kind=Down(Left) column=20 row=8\nMouse kind=Up(Left) column=20 row=8')"

# --- motion inside one cell is reported once
mark=$(lines)
xdotool mousemove --window "$id" "$(cell_x 30)" "$(cell_y 9)"; pause 0.15
xdotool mousemove --window "$id" "$(($(cell_x 30) + 1))" "$(cell_y 9)"; pause 0.3
check "one motion report for one cell" \
  test "$(tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -c 'Mouse kind=Move column=30 row=9')" -eq 1

# --- a divider drag released outside the pane area: one press, one drag a cell, one release
mark=$(lines)
xdotool mousemove --window "$id" "$(edge_x 10)" "$(cell_y 12)"; pause 0.2
xdotool mousedown 1; pause 0.2
for c in 11 12 13; do xdotool mousemove --window "$id" "$(cell_x $c)" "$(cell_y 12)"; pause 0.15; done
xdotool mousemove --window "$id" "$(cell_x 13)" $((bar + 10)); pause 0.15
xdotool mouseup 1; pause 0.2
at 40 15; pause 0.3
check "divider drag: press, three drags, release" test "$(presses_since "$mark")" = "$(printf '%s\n' \
  'Mouse kind=Down(Left) column=9 row=12' 'Mouse kind=Drag(Left) column=11 row=12' \
  'Mouse kind=Drag(Left) column=12 row=12' 'Mouse kind=Drag(Left) column=13 row=12' \
  'Mouse kind=Up(Left) column=13 row=12')"

# --- a selection across the divider stays in its pane; Ctrl+Shift+C copies it and sends nothing
mark=$(lines)
at 11 3
xdotool mousedown 1; pause 0.1
at 16 4; at 3 5; pause 0.1
xdotool mouseup 1; pause 0.2
xdotool key ctrl+shift+c; pause 0.4
check "the selection is copied, trailing spaces trimmed" \
  test "$(xclip -o -sel clip 2>/dev/null)" = "$(printf 'select me\nsecond row')"
check "copying sends no key" test -z "$(tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep 'Key code=')"

# --- plain Ctrl+C reaches the daemon as a key
mark=$(lines)
xdotool key ctrl+c; pause 0.4
check "Ctrl+C is the key payload 01 0f 63 02 00 00" \
  bash -c "tail -n +$((mark + 1)) '$FAKE_DASKO_LOG' | grep -q ' 010f63020000 Key '"

# --- Ctrl-click on a hyperlink opens it once and sends nothing; a file link is never opened
mark=$(lines)
at 24 6; xdotool keydown ctrl click 1 keyup ctrl; pause 0.6
at 34 6; xdotool keydown ctrl click 1 keyup ctrl; pause 0.6
check "the https link went to xdg-open once" \
  test "$(cat "$work/xdg-open.calls" 2>/dev/null)" = "https://example.invalid/docs"
check "no press for the link" bash -c "! tail -n +$((mark + 1)) '$FAKE_DASKO_LOG' | grep -q 'Down(Left) column=24'"

# --- the wheel: three lines a notch, its direction, Super as 10 and Shift+Super as 11
mark=$(lines)
at 30 10; xdotool click 4; sleep 0.3
check "a notch up is three WheelPositive reports" \
  test "$(tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -c 'Mouse kind=WheelPositive column=30 row=10 modifiers=0')" -eq 3
mark=$(lines)
xdotool keydown super click 5 keyup super; sleep 0.3
check "Super scrolls with modifiers 10" \
  test "$(tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -c 'Mouse kind=WheelNegative column=30 row=10 modifiers=10')" -eq 3
mark=$(lines)
xdotool keydown shift keydown super click 5 keyup super keyup shift; sleep 0.3
check "Shift+Super scrolls with modifiers 11" \
  test "$(tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -c 'WheelNegative column=30 row=10 modifiers=11')" -eq 3

# --- a window resize is one Resize of the new grid
mark=$(lines)
xdotool windowsize "$id" 1000 700; sleep 1
resizes=$(tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -c 'Resize columns=')
check "one resize for one window resize ($resizes)" test "$resizes" -eq 1
check "with the cell size" bash -c "tail -n +$((mark + 1)) '$FAKE_DASKO_LOG' | grep -q 'second_columns=$cw second_rows=$ch'"

# --- a PNG on the clipboard is stored in the paste folder and its path typed with one space
printf '%s' 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==' |
  base64 -d >"$work/a.png"
xclip -sel clip -t image/png -i "$work/a.png" &
sleep 0.5
mark=$(lines)
at 30 10; xdotool key ctrl+shift+v
check "the fake got the path in the paste folder" within 5 logged "Paste text=\"$KORVO_HOME/paste/"
typed=$(tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -o 'Paste text="[^"]*"' | head -1 | sed 's/^Paste text="//; s/"$//')
stored=${typed% }
check "one trailing space" test "$typed" = "$stored "
check "the stored file is the PNG" cmp -s "$stored" "$work/a.png"

# --- a right click opens the pane's menu at the pointer; "Split Right" (the second entry without
# a selection) goes to the daemon through the feed
at 30 10; xdotool click 3; sleep 0.8
check "the pane's menu is on screen" bash -c "xdotool search --onlyvisible --class korvo | wc -l | grep -qv '^1$'"
xdotool key Down Down Return
check "Split Right asks the daemon to split right" within 10 logged_match '"method":"pane.split".*"direction":"right"'

finish
