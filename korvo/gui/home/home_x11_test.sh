#!/usr/bin/env bash
# The home composer of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool: the sidebar's Home
# link opens the composer with this computer's agents, a chip opens its dropdown and a second
# click closes it, and Ctrl+Shift+Enter reaches the send, which refuses an empty prompt.
#   xvfb-run -a -s "-screen 0 1920x1080x24" home_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
# Claude counts as installed once its folder exists. The daemon keeps a sidebar band, where the
# Home link is.
mkdir -p "$DASKO_HOME" "$HOME/.claude"
cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}, {"sidebars": {"revision": 1, "left": {"visible": true, "width": 30}}}],
 "api": {"default": {"result": {}}, "replies": {"pane.current": {"result": {"pane": "%7"}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qx "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
centre() {
  last_tree |
    jq -r --arg id "$1" '.elements[] | select(.id == $id) | "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"' |
    head -1
}
wait_for() { for _ in $(seq $((100 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
gone() { ! has_id "$1"; }
shows_text() { texts | grep -qxF "$1"; }
logged() { grep -q "$1" "$FAKE_DASKO_LOG"; }
# A click at the centre of element $1.
click() {
  local x y
  read -r x y < <(centre "$1")
  click_tree_point "$id" "$x" "$y"
}

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-overview; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  click korvo-overview
  check "Home shows the composer" wait_for has_id korvo-home-prompt
  check "this computer's agent is offered" wait_for has_id korvo-home-picker-Model
  click korvo-home-picker-Model
  check "a chip opens its dropdown" wait_for has_id korvo-home-dropdown
  check "the dropdown lists the agent's models" has_id korvo-home-option-0
  click korvo-home-picker-Model
  check "a second click closes it" wait_for gone korvo-home-dropdown
  # Ctrl+Shift+Enter reaches the composer's send, which refuses an empty prompt.
  xdotool key ctrl+shift+Return
  check "an empty prompt is refused" wait_for shows_text "Write a prompt to send."
  check "and nothing starts" bash -c "! grep -q '\"method\":\"agent.start\"' '$FAKE_DASKO_LOG'"
else
  fail "no window with the Home link"
fi
stop $pid
stop_fake
finish
