#!/usr/bin/env bash
# The program's windows on a real X server (run under xvfb-run with a 1920x1080 screen): where
# the first window opens and how small it may get, the control socket's mode and a request on
# it, a menu-bar-only process that has nothing to do, the geometry save after a drag, and the
# first-run request, and the menu-bar helper a quit leaves (with STATUS_WATCHER, a stand-in tray
# host on a private session bus).
#   xvfb-run -a -s "-screen 0 1920x1080x24" window_x11_test.sh KORVO FAKE_DASKO [STATUS_WATCHER]
set -u
korvo=$1
fake_dasko=$2
status_watcher=${3:-}
source "$(dirname "$0")/../testing/x11_test_lib.sh"

# --- the first window, its minimum size and the control socket
homes first
start_korvo
if id=$(main_window $pid); then
  geometry=$(xwininfo -id "$id")
  check "1240x780 window" grep -q "Width: 1240" <<<"$geometry"
  check "780 high" grep -q "Height: 780" <<<"$geometry"
  check "at x 340" grep -q "Absolute upper-left X:  340" <<<"$geometry"
  check "at y 150" grep -q "Absolute upper-left Y:  150" <<<"$geometry"
  check "minimum 640 by 400" grep -q "minimum size: 640 by 400" <<<"$(xprop -id "$id" WM_NORMAL_HINTS)"
  within 5 test -S "$KORVO_HOME/korvo.sock"
  check "korvo.sock is 0600" test "$(stat -c %a "$KORVO_HOME/korvo.sock" 2>/dev/null)" = 600
  check "the configuration directory is 0700" test "$(stat -c %a "$KORVO_HOME")" = 700
  # The window serves the socket when a request comes, with no poll running meanwhile.
  check "korvo ctl ping is answered" test "$(timeout $((10 * wait_scale)) "$korvo" ctl ping 2>&1)" = ok
else
  fail "no main window appeared"
fi
stop $pid

# --- a menu-bar-only process with the menu bar turned off ends at its first poll
homes menubar
mkdir -p "$KORVO_HOME"
echo '{"menu_bar": false}' >"$KORVO_HOME/settings.json"
start=$(date +%s%N)
timeout $((10 * wait_scale)) "$korvo" --menubar >"$work/menubar.log" 2>&1
status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
check "--menubar exits 0 (was $status)" test $status -eq 0
check "--menubar exits soon (${elapsed} ms)" test $elapsed -lt $((5000 * wait_scale))
check "--menubar serves no korvo.sock" test ! -e "$KORVO_HOME/korvo.sock"

# --- ten moves within 200 ms: settings.json is replaced (renamed into place) once, 300 ms or
# more after the last
homes drag
start_korvo
if id=$(main_window $pid); then
  sleep 1.5  # the opening's own geometry save is over
  events=$work/drag.events
  (inotifywait -m -q -e moved_to -e close_write --format '%e %f' "$KORVO_HOME" 2>/dev/null |
    while read -r event file; do echo "$(date +%s%N) $event $file"; done >"$events") &
  watcher=$!
  sleep 0.5
  # Stamped before the last move: the window sees that move only after the stamp.
  # The widest gap between two moves tells whether they came as one drag: on a loaded machine
  # one xdotool call can take longer than the save delay, and the window rightly saves between.
  widest_gap=0
  last_move=
  for i in $(seq 10); do
    now=$(date +%s%N)
    if [ -n "$last_move" ] && [ $(((now - last_move) / 1000000)) -gt "$widest_gap" ]; then
      widest_gap=$(((now - last_move) / 1000000))
    fi
    last_move=$now
    xdotool windowmove "$id" $((100 + i * 7)) 90
    sleep 0.015
  done
  sleep 1.5
  stop_tree $watcher
  replaced=$(grep -c " MOVED_TO settings.json$" "$events")
  first=$(grep " MOVED_TO settings.json$" "$events" | head -1 | cut -d' ' -f1)
  if [ -n "${KORVO_TEST_SANITIZE:-}" ]; then
    # Instrumented, the window takes moves 15 ms apart too slowly to keep them within 300 ms.
    echo "skip: the one write after the drag ($KORVO_TEST_SANITIZE build)"
  elif [ "$widest_gap" -ge 250 ]; then
    echo "skip: the one write after the drag (two moves were ${widest_gap} ms apart)"
  else
    check "settings.json replaced once (was $replaced)" test "$replaced" -eq 1
    if [ -n "$first" ]; then
      delay=$(((first - last_move) / 1000000))
      check "written ${delay} ms after the last move" test $delay -ge 300
    fi
  fi
  x=$(ui_state | jq .window.x)
  check "ui_state holds the last position (x $x)" test "$x" = 170
else
  fail "no main window appeared for the drag"
fi
stop $pid

# --- the first-run request: sent once while the daemon answers, again after a start without it
expected='{"id":"1","method":"config.patch","params":{"patch":{"layout":{"col_gap":0,"row_gap":0,"show_titles":false},"theme":"noir"}}}'
script=$work/script.json
echo '{"api": {"replies": {"config.patch": {"result": {}}}}}' >"$script"
init_of() { jq .init "$KORVO_HOME/settings.json" 2>/dev/null; }
# Runs a window until `init` is true (at most 10 s), or with "brief" until it has written its
# settings (at most 10 s: a loaded machine starts it slowly) and 1.5 s more.
init_known() { [ -n "$(init_of)" ]; }
init_true() { [ "$(init_of)" = true ]; }
run_window() {
  start_korvo
  main_window $pid >/dev/null
  if [ "${1:-}" = brief ]; then
    within 10 init_known
    sleep 1.5
  else
    within 10 init_true
    sleep 0.5  # time for a second request, which must not come
  fi
  stop $pid
}
patches() { grep -cF "$expected" "$1" 2>/dev/null || true; }

homes firstrun
export FAKE_DASKO_SCRIPT=$script
start_fake
run_window
check "one config.patch line (was $(patches "$FAKE_DASKO_LOG"))" test "$(patches "$FAKE_DASKO_LOG")" = 1
check "init is true" test "$(jq .init "$KORVO_HOME/settings.json")" = true
run_window
check "a restart sends none" test "$(patches "$FAKE_DASKO_LOG")" = 1
stop_fake

homes down
export FAKE_DASKO_SCRIPT=$script
run_window brief
check "init stays false while the daemon is down" test "$(jq .init "$KORVO_HOME/settings.json")" = false
start_fake
run_window
check "the next start sends it" test "$(patches "$FAKE_DASKO_LOG")" = 1
check "then init is true" test "$(jq .init "$KORVO_HOME/settings.json")" = true
stop_fake


# --- a menu-bar-only process with the menu bar on but no tray host to show it ends, and starts
# no helper like itself as it goes
homes notray
mkdir -p "$KORVO_HOME"
echo '{"menu_bar": true}' >"$KORVO_HOME/settings.json"
timeout $((10 * wait_scale)) env -u DBUS_SESSION_BUS_ADDRESS "$korvo" --menubar >"$work/notray.log" 2>&1
status=$?
check "--menubar without a tray host exits 0 (was $status)" test $status -eq 0
check "and leaves no helper" test ! -e "$KORVO_HOME/menubar.pid"

# --- a quit with the menu bar on leaves a helper in a session of its own; the next normal start
# ends it. A stand-in StatusNotifierWatcher on a private bus is the tray host that keeps it.
# Ended: no such process, or one that waits only for its reaping.
ended() { [ -z "$(started_at "$1")" ]; }
running() { [ -n "$1" ] && ! ended "$1"; }
if [ -n "$status_watcher" ] && command -v dbus-daemon >/dev/null; then
  homes helper
  mkdir -p "$KORVO_HOME"
  echo '{"menu_bar": true}' >"$KORVO_HOME/settings.json"
  { read -r bus_address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS=$bus_address
  "$status_watcher" >"$work/watcher.log" 2>&1 &
  within 10 logged ready "$work/watcher.log"
  start_korvo --session work
  helper=
  if id=$(main_window $pid); then
    xdotool mousemove --window "$id" 600 400 click 1
    sleep 0.5
    xdotool key ctrl+shift+q
    within 10 test -s "$KORVO_HOME/menubar.pid"
    wait $pid 2>/dev/null
    file=$KORVO_HOME/menubar.pid
    check "menubar.pid is 0600" test "$(stat -c %a "$file" 2>/dev/null)" = 600
    check "menubar.pid holds digits only ($(od -An -c "$file" 2>/dev/null | tr -s ' '))" \
      grep -qE '^[0-9]+$' <<<"$(od -An -c "$file" 2>/dev/null | tr -d ' \n')"
    helper=$(cat "$file" 2>/dev/null)
    args=$(tr '\0' ' ' <"/proc/${helper:-0}/cmdline" 2>/dev/null)
    check "the helper runs with --menubar --session work ($args)" \
      grep -q -- " --menubar --session work $" <<<"$args"
    check "the helper has a session of its own" \
      test "$(ps -o sid= -p "${helper:-0}" | tr -d ' ')" != "$(ps -o sid= -p $$ | tr -d ' ')"
    check "the helper keeps running" running "$helper"

    start=$(date +%s%N)
    start_korvo
    next=$pid
    for _ in $(seq $((100 * wait_scale))); do ended "$helper" && break; sleep 0.05; done
    elapsed=$((($(date +%s%N) - start) / 1000000))
    check "the next start ends the helper (${elapsed} ms)" ended "$helper"
    # About a second of waiting for it, after the program's own start.
    check "within about a second (${elapsed} ms)" test $elapsed -lt $((3000 * wait_scale))
    check "and removes menubar.pid" test ! -e "$file"
    main_window $next >/dev/null
    stop $next
  else
    fail "no main window appeared for the helper's parent"
    stop $pid
  fi
  [ -n "$helper" ] && kill "$helper" 2>/dev/null
  kill "$bus_pid" 2>/dev/null
  unset DBUS_SESSION_BUS_ADDRESS
else
  echo "skip: the menu-bar helper (no stand-in tray host or no dbus-daemon)"
fi

finish
