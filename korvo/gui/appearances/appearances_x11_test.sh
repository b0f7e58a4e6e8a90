#!/usr/bin/env bash
# The Appearances window on a real X server (run under xvfb-run), against the fake daemon that
# lists four themes with noir active:
#  1. Ctrl+Shift+, opens "Appearances", 640x600, never smaller than 520x440, and the window lists
#     the daemon's themes on the session's socket;
#  2. a second Ctrl+Shift+, opens a second window;
#  3. with both closed, the daemon hears no more than the main window's own theme polls.
#   xvfb-run -a -s "-screen 0 1920x1080x24" appearances_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$HOME"
cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}},
         "replies": {"theme.list": {"result": {"themes": [
             {"id": "noir", "appearance": "dark", "active": true},
             {"id": "rose-pine-dawn", "appearance": "light", "active": false},
             {"id": "plain", "appearance": "terminal", "active": false},
             {"id": "contrast", "appearance": "high-contrast", "active": false}]}}}}}
JSON

appearances() { xdotool search --onlyvisible --name '^Appearances$' 2>/dev/null; }
windows_open() { [ "$(appearances | wc -l)" -eq "$1" ]; }
wait_for() {
  for _ in $(seq $((50 * wait_scale))); do "$@" && return 0; sleep 0.1; done
  return 1
}
theme_lists() { grep -c 'theme.list' "$FAKE_DASKO_LOG" 2>/dev/null || echo 0; }

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid); then
  xdotool windowactivate --sync "$id" 2>/dev/null
  xdotool key --window "$id" ctrl+shift+comma
  check "Ctrl+Shift+, opens Appearances" wait_for windows_open 1
  win=$(appearances | head -1)
  if [ -n "$win" ]; then
    geometry=$(xdotool getwindowgeometry "$win")
    check "it is 640x600" grep -q 'Geometry: 640x600' <<<"$geometry"
    check "no smaller than 520x440" bash -c "xprop -id $win WM_NORMAL_HINTS | grep -q 'minimum size: 520 by 440'"
  fi
  before=$(theme_lists)
  check "it lists the daemon's themes" wait_for bash -c "[ \$(grep -c theme.list '$FAKE_DASKO_LOG') -gt $((before + 2)) ]"
  xdotool windowactivate --sync "$id" 2>/dev/null
  xdotool key --window "$id" ctrl+shift+comma
  check "a second press opens a second window" wait_for windows_open 2
  # Escape closes a window with no font picker open.
  for w in $(appearances); do
    xdotool windowfocus --sync "$w" 2>/dev/null
    pause 0.3
    xdotool key Escape
    wait_for bash -c "! xdotool search --onlyvisible --name '^Appearances\$' | grep -qx $w"
  done
  check "both close" wait_for windows_open 0
  sleep 1
  before=$(theme_lists)
  sleep 3  # an absence is measured over time
  after=$(theme_lists)
  echo "theme.list in 3 s after closing: $((after - before))"
  check "closed windows list no more (the main window polls every 2 s)" test $((after - before)) -le 2
else
  fail "no main window"
  cat "$work/korvo.log"
fi
stop $pid
finish
