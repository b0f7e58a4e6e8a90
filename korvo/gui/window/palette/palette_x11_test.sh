#!/usr/bin/env bash
# The command palette on a real X server (run under xvfb-run with a 1920x1080 screen), read
# through KORVO_DEBUG_TREE and driven with xdotool against the fake daemon scripted with two
# tabs: Ctrl+Shift+Alt+P opens the box, "split v" narrows the list to Split Vertical, Enter closes
# the box and asks the daemon for the split; opened again, a press on the backdrop closes it.
# The box's screenshot goes to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" palette_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../testing/x11_test_lib.sh"
shots=${shots:-$work/shots}

homes
fake_script <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}}, "replies": {
   "tab.list": {"result": {"tabs": [{"tab": "1", "tab_id": "a", "name": "one", "active": true},
                                    {"tab": "2", "tab_id": "b", "name": "two"}]}}}}}
JSON

first_row_is() { [[ "$(text_in korvo-palette-0)" == "$1"* ]]; }
only_one_row() { has_id korvo-palette-0 && gone korvo-palette-1; }

start_fake
start_korvo
if open_window korvo-tab-2; then
  xdotool key ctrl+shift+alt+p
  check "Ctrl+Shift+Alt+P opens the palette" wait_for has_id korvo-palette-enter
  check "listing the commands" wait_for first_row_is "New Tab"
  xdotool type --delay 60 "split v"
  check "\"split v\" leaves Split Vertical alone" wait_for only_one_row
  check "on the first row" first_row_is "Split Vertical"
  check "a screenshot of the box" shot palette "$id"
  xdotool key Return
  check "Enter closes the box" wait_for gone korvo-palette-enter
  check "and asks the daemon for the split" wait_for logged '"method":"pane.split"'

  xdotool key ctrl+shift+alt+p
  check "the palette opens again" wait_for has_id korvo-palette-enter
  check "with an empty query" wait_for first_row_is "New Tab"
  click_tree_point "$id" 20 700
  check "a press on the backdrop closes it" wait_for gone korvo-palette-enter
else
  fail "no window with the session's tabs"
fi
finish
