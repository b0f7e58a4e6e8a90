#!/usr/bin/env bash
# The process page of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake
# daemon: the palette's "Process" opens it on a sample of the running program (its THREADS tile
# is the kernel's count of the program's tasks, its first thread row is listed), Ctrl+Q leaves it
# open and q closes it. Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" process_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$KORVO_HOME" "$HOME"

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qx "$1"; }
gone() { ! has_id "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
# Whether a text element $2 lies inside the element with id $1.
within() {
  last_tree | jq -e --arg id "$1" --arg text "$2" '
    ([.elements[] | select(.id == $id)] | last) as $box |
    $box != null and any(.elements[]; .text == $text and .x >= $box.x and .y >= $box.y and
                                      .x + .w <= $box.x + $box.w + 1 and
                                      .y + .h <= $box.y + $box.h + 1)' >/dev/null
}
wait_for() { for _ in $(seq $((100 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
shot() { import -window root "$shots/$1.png"; }
# The THREADS tile's value equals the kernel's task count of the program, both read now (threads
# come and go, so the page's next sample is waited for).
threads_match() {
  local shown tasks
  shown=$(texts | grep -A1 -x THREADS | sed -n 2p)
  tasks=$(ls "/proc/$pid/task" | wc -l)
  [ -n "$shown" ] && [ "$shown" = "$tasks" ]
}
open_process_page() {
  xdotool key ctrl+shift+alt+p
  wait_for has_id korvo-palette-0
  xdotool type --delay 60 Process
  wait_for within korvo-palette-0 Process
  xdotool key Return
}

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid); then
  xdotool windowfocus --sync "$id" 2>/dev/null
  wait_for has_id korvo-root
  open_process_page
  check "the palette's Process shows the page" wait_for has_id korvo-process-scroll
  check "its THREADS tile is the program's task count" wait_for threads_match
  check "with the first kind of thread" has_id korvo-process-thread-0
  check "the main thread is the row main" wait_for eval "texts | grep -qx main"
  shot process

  xdotool key ctrl+q
  pause 1
  check "Ctrl+Q leaves the page open" has_id korvo-process-scroll
  xdotool key q
  check "q closes it" wait_for gone korvo-page-process
  shot closed
else
  fail "no window"
fi
stop $pid
stop_fake
finish
