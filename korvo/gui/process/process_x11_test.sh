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

homes

# The THREADS tile's value equals the kernel's task count of the program, both read now (threads
# come and go, so the page's next sample is waited for).
threads_match() {
  local shown tasks
  shown=$(texts | grep -A1 -x THREADS | sed -n 2p)
  tasks=$(ls "/proc/$pid/task" | wc -l)
  [ -n "$shown" ] && [ "$shown" = "$tasks" ]
}

start_fake
start_korvo
if open_window; then
  palette_command Process
  check "the palette's Process shows the page" wait_for has_id korvo-process-scroll
  check "its THREADS tile is the program's task count" wait_for threads_match
  check "with the first kind of thread" has_id korvo-process-thread-0
  check "the main thread is the row main" wait_for shows_text main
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
finish
