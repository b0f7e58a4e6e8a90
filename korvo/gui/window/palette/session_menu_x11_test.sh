#!/usr/bin/env bash
# The session menu on a real X server (run under xvfb-run with a 1920x1080 screen), read through
# KORVO_DEBUG_TREE and driven with xdotool against two fake daemons, "default" and "work": the
# session button opens the menu, a drag on the title bar leaves the window and the menu where
# they were, and a click on "work" attaches the window to that session. The menu's screenshot
# goes to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" session_menu_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../testing/x11_test_lib.sh"
shots=${shots:-$work/shots}
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$HOME"
echo '{"steps": [{"frame": {}}], "api": {"default": {"result": {}}}}' >"$FAKE_DASKO_SCRIPT"

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
gone() { ! has_id "$1"; }
wait_for() { for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done; return 1; }
logged() { grep -qF -- "$2" "$1" 2>/dev/null; }
geometry() { xwininfo -id "$id" | grep -E 'Absolute|Width|Height'; }
# Screen point of the element $1's centre (its last occurrence), offset by $2 of its width: the
# window's client area may start below the X window's top-left corner.
point() {
  local x y geometry left top height root_height
  read -r x y < <(last_tree |
    jq -r --arg id "$1" --argjson f "${2:-0.5}" '[.elements[] | select(.id == $id)] | last |
      "\(.x + .w * $f | floor) \(.y + .h / 2 | floor)"')
  geometry=$(xwininfo -id "$id")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  root_height=$(last_tree |
    jq -r '.elements[] | select(.id == "korvo-root") | .h | floor' | head -1)
  echo "$((left + x)) $((top + y + height - root_height))"
}
click() {
  local x y
  read -r x y < <(point "$1")
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
# A press on the title bar's free band, moved by 200, 120 and let go.
drag_header() {
  local x y
  read -r x y < <(point korvo-header-drag 0.7)
  xdotool mousemove "$x" "$y" mousedown 1
  sleep 0.2
  xdotool mousemove "$((x + 100))" "$((y + 60))"
  sleep 0.1
  xdotool mousemove "$((x + 200))" "$((y + 120))"
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}

FAKE_DASKO_LOG=$work/default.log "$fake_dasko" server start >/dev/null 2>&1 ||
  fail "the default fake did not start"
FAKE_DASKO_LOG=$work/work.log "$fake_dasko" --session work server start >/dev/null 2>&1 ||
  fail "the work fake did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-session-button; then
  check "the window attaches to the default session" wait_for logged "$work/default.log" "Hello version="
  click korvo-session-button
  check "the button opens the menu" wait_for has_id korvo-session-menu-enter
  check "with a row for each session" wait_for has_id korvo-menu-session-work
  check "and the default one" has_id korvo-menu-session-default
  check "a screenshot of the menu" bash -c "import -window $id '$shots/session-menu.png' && test -s '$shots/session-menu.png'"

  before=$(geometry)
  drag_header
  check "a title-bar drag leaves the window where it was" test "$(geometry)" = "$before"
  check "and the menu open" has_id korvo-session-menu-enter

  check "work's daemon has no client yet" bash -c "! grep -qF 'Hello version=' '$work/work.log'"
  click korvo-menu-session-work
  check "a click on work attaches the window to it" wait_for logged "$work/work.log" "Hello version="
  check "and closes the menu" wait_for gone korvo-session-menu-enter
else
  fail "no window with its session button"
fi
stop $pid
finish
