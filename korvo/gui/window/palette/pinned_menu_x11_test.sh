#!/usr/bin/env bash
# The pinned workspaces menu on a real X server (run under xvfb-run with a 1920x1080 screen), read
# through KORVO_DEBUG_TREE and driven with xdotool against the fake daemon: with two pins of the
# window's session stored, the sidebar's pinned button opens the menu, a click on the second pin
# opens that workspace and closes the menu, and a press on the terminal reaches the daemon again.
# The menu's screenshot goes to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" pinned_menu_x11_test.sh KORVO FAKE_DASKO [SHOTS]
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
mkdir -p "$DASKO_HOME" "$HOME" "$KORVO_HOME" "$work/app" "$work/proj"
# The daemon keeps a sidebar band, where the pinned button is.
cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}, {"sidebars": {"revision": 1, "left": {"visible": true, "width": 30}}}],
 "api": {"default": {"result": {}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
gone() { ! has_id "$1"; }
# Polls `"$@"` until it holds or 20 s (times the wait scale) have passed by the clock.
wait_for() {
  local end=$((SECONDS + 20 * wait_scale))
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
logged() { grep -qF -- "$1" "$FAKE_DASKO_LOG"; }
count() { grep -cF -- "$1" "$FAKE_DASKO_LOG"; }
more_presses() { [ "$(count 'Mouse kind=')" -gt "$1" ]; }
# Whether the program has made its store (read only: a plain open would make an empty file).
has_store() {
  [ -s "$KORVO_HOME/korvo.db" ] &&
    sqlite3 -readonly "$KORVO_HOME/korvo.db" "SELECT COUNT(*) FROM docs" >/dev/null 2>&1
}
# A click at the centre of the last element with id $1.
click() {
  local x y
  read -r x y < <(last_tree |
    jq -r --arg id "$1" '[.elements[] | select(.id == $id)] | last |
      "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"')
  click_tree_point "$id" "$x" "$y"
}

"$fake_dasko" server start || fail "the fake daemon did not start"
# A first start makes the program's store; the two pins go in while it is closed.
"$korvo" >"$work/first.log" 2>&1 &
pid=$!
main_window $pid >/dev/null || fail "no window on the first start"
wait_for has_store || fail "the first start made no store"
stop $pid
sqlite3 "$KORVO_HOME/korvo.db" "INSERT OR REPLACE INTO docs (name, body, updated) VALUES ('ui_state',
  '{\"pinned_workspaces\": [{\"endpoint\": \"local\", \"path\": \"$work/app\", \"name\": \"app\"},
    {\"endpoint\": \"local\", \"path\": \"$work/proj\", \"name\": \"proj\"}]}', 0)" ||
  fail "the pins were not stored"

"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-pinned-button; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  click korvo-pinned-button
  check "the pinned button opens the menu" wait_for has_id korvo-pinned-menu-enter
  check "with the first pin" has_id korvo-pinned-0
  check "and the second" has_id korvo-pinned-1
  check "a screenshot of the menu" bash -c "import -window $id '$shots/pinned-menu.png' && test -s '$shots/pinned-menu.png'"

  click korvo-pinned-1
  check "a click on the second pin opens its workspace" \
    wait_for logged "\"method\":\"workspace.open\""
  check "at its path" bash -c "grep '\"method\":\"workspace.open\"' '$FAKE_DASKO_LOG' | grep -qF '$work/proj'"
  check "and closes the menu" wait_for gone korvo-pinned-menu-enter

  presses=$(count "Mouse kind=")
  click korvo-pane-area
  check "a press on the terminal reaches the daemon again" wait_for more_presses "$presses"
else
  fail "no window with the pinned button"
fi
stop $pid
stop_fake
finish
