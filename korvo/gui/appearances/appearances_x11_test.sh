#!/usr/bin/env bash
# The Appearances window on a real X server (run under xvfb-run), read through KORVO_DEBUG_TREE,
# against the fake daemon that lists four themes with rose-pine-dawn active:
#  1. Ctrl+Shift+, in the main window opens "Appearances", 640x600, never smaller than 520x440; it
#     lists the daemon's themes on the session's socket and, within 2 s, draws its background in
#     rose-pine-dawn's window colour;
#  2. under Dark, a click on the noir row sends theme.use for noir;
#  3. Ctrl+Shift+, in an Appearances window (the key is the application's) opens a second, and
#     the korvo menu's Appearances a third;
#  4. with all closed by Escape, the daemon hears no more than the main window's own theme polls.
#   xvfb-run -a -s "-screen 0 1920x1080x24" appearances_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
# Every window writes its frames to the one tree: the main window's are read unless told.
tree_root=korvo-root
fake_script <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}},
         "replies": {"theme.list": {"result": {"themes": [
             {"id": "noir", "appearance": "dark", "active": false},
             {"id": "rose-pine-dawn", "appearance": "light", "active": true},
             {"id": "plain", "appearance": "terminal", "active": false},
             {"id": "contrast", "appearance": "high-contrast", "active": false}]}}}}}
JSON
dawn_window_bg='255 250 243'

appearances() { xdotool search --onlyvisible --name '^Appearances$' 2>/dev/null; }
windows_open() { [ "$(count_named Appearances)" -eq "$1" ]; }
theme_lists() { count_logged theme.list || true; }
# The colour of pixel (3, 3) of window $1, the page's padding in the window colour, as "r g b".
corner_colour() {
  local geometry left top
  geometry=$(xwininfo -id "$1")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  import -window root -depth 8 -crop "1x1+$((left + 3))+$((top + 3))" txt:- 2>/dev/null |
    tail -1 | sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
# Window $1's background is the colour $2 ("r g b"), give or take the kit's rounding.
background_is() {
  local got; got=$(corner_colour "$1")
  awk -v a="$got" -v b="$2" 'BEGIN { split(a, x); split(b, y)
    for (i = 1; i <= 3; i++) if (x[i] == "" || x[i] - y[i] > 2 || y[i] - x[i] > 2) exit 1 }'
}
# Window $1 has the keys, as after a person clicks into it, then Ctrl+Shift+, is typed (through
# the server, as a keyboard does: a key sent to a window directly can be left held).
press_in() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key ctrl+shift+comma
}
lists_more_than() { [ "$(theme_lists)" -gt "$1" ]; }

start_fake
start_korvo
if open_window korvo-tab-bar; then
  before=$(theme_lists)
  press_in "$id"
  check "Ctrl+Shift+, opens Appearances" wait_for windows_open 1
  win=$(appearances | head -1)
  if [ -n "$win" ]; then
    geometry=$(xdotool getwindowgeometry "$win")
    check "it is 640x600" grep -q 'Geometry: 640x600' <<<"$geometry"
    check "no smaller than 520x440" \
      grep -q 'minimum size: 520 by 440' <<<"$(xprop -id "$win" WM_NORMAL_HINTS)"
    check "within 2 s its background is rose-pine-dawn's window colour" \
      within 2 background_is "$win" "$dawn_window_bg"
    echo "background pixel: $(corner_colour "$win")"
    # Appearances' own lists on top of the main window's poll, every 2 s.
    check "it lists the daemon's themes" wait_for lists_more_than $((before + 2))

    check "the scheme row shows" wait_for in_window korvo-appearances has_id korvo-color-scheme-dark
    in_window korvo-appearances click_on "$win" korvo-color-scheme-dark
    check "Dark is chosen and saved" \
      wait_for setting_holds '.color_scheme == "dark"'
    check "the noir row shows" wait_for in_window korvo-appearances has_id korvo-theme-noir
    in_window korvo-appearances click_on "$win" korvo-theme-noir
    check "a click on noir sends theme.use for noir" \
      wait_for bash -c "grep 'theme.use' '$FAKE_DASKO_LOG' | grep -q noir"
  fi

  # The key is the application's: in an Appearances window it opens another.
  press_in "$win"
  check "Ctrl+Shift+, in an Appearances window opens a second" wait_for windows_open 2
  korvo_menu 4
  check "the korvo menu's Appearances opens a third" wait_for windows_open 3
  pause 1
  check "and no more" windows_open 3

  # Escape closes a window with no font picker open.
  for w in $(appearances); do
    xdotool windowfocus --sync "$w" 2>/dev/null
    pause 0.3
    xdotool key Escape
    wait_for bash -c "! xdotool search --onlyvisible --name '^Appearances\$' | grep -qx $w"
  done
  check "all close" wait_for windows_open 0
  sleep 1
  before=$(theme_lists)
  sleep 3  # an absence is measured over time
  after=$(theme_lists)
  echo "theme.list in 3 s after closing: $((after - before))"
  check "closed windows list no more (the main window polls every 2 s)" test $((after - before)) -le 2
else
  fail "no main window"
fi
finish
