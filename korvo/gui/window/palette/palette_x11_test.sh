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
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$HOME" "$KORVO_HOME"
cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}}, "replies": {
   "tab.list": {"result": {"tabs": [{"tab": "1", "tab_id": "a", "name": "one", "active": true},
                                    {"tab": "2", "tab_id": "b", "name": "two"}]}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
gone() { ! has_id "$1"; }
wait_for() { for _ in $(seq $((100 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
logged() { grep -qF -- "$1" "$FAKE_DASKO_LOG"; }
# The texts drawn inside the element with id $1, in tree order.
text_of() {
  last_tree | jq -r --arg id "$1" '
    first(.elements[] | select(.id == $id)) as $b
    | [.elements[] | select(.text and .x >= $b.x - 0.5 and .y >= $b.y - 0.5
                             and .x + .w <= $b.x + $b.w + 0.5 and .y + .h <= $b.y + $b.h + 0.5)
       | .text] | join("")'
}
first_row_is() { [[ "$(text_of korvo-palette-0)" == "$1"* ]]; }
only_one_row() { has_id korvo-palette-0 && gone korvo-palette-1; }
tabs_listed() { has_id korvo-tab-2; }

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for tabs_listed; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key ctrl+shift+alt+p
  check "Ctrl+Shift+Alt+P opens the palette" wait_for has_id korvo-palette-enter
  check "listing the commands" wait_for first_row_is "New Tab"
  xdotool type --delay 60 "split v"
  check "\"split v\" leaves Split Vertical alone" wait_for only_one_row
  check "on the first row" first_row_is "Split Vertical"
  check "a screenshot of the box" \
    bash -c "import -window $id '$shots/palette.png' && test -s '$shots/palette.png'"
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
stop $pid
stop_fake
finish
