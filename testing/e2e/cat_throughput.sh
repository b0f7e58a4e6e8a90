#!/usr/bin/env bash
# `cat` of a 50 MB text file in a 240 x 70 pane through the fake daemon's live mode into the
# window, and the same file through xterm, on one X server in one run; prints the time until the
# window has drawn the last line, the window's CPU time per MB, and xterm's figures beside them.
# The window counts as done when the daemon's pane shows the line after the file and the
# window's CPU time has stood still for a quarter of a second. Run it on a Release build:
#   xvfb-run -a -s "-screen 0 2600x1600x24" testing/e2e/cat_throughput.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../../korvo/gui/window/testing/x11_test_lib.sh"

command -v xterm >/dev/null || { echo "xterm is not installed (scripts/setup installs it)"; exit 1; }
homes
export SHELL=/bin/sh PS1='$ '
# The window's own frames would cost it time: no debug tree.
unset KORVO_DEBUG_TREE
file=$work/big.txt
awk 'BEGIN { for (n = 0; bytes < 50 * 1048576; ++n) { line = sprintf("%08d the quick brown fox jumps over the lazy dog, line after line of a long log file", n); print line; bytes += length(line) + 1 } }' >"$file"
megabytes=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')

"$fake_dasko" --live --home "$DASKO_HOME" --session bench server start
start_korvo --session bench
window_pid=$pid
id=$(main_window "$pid") || { echo "no window"; exit 1; }
api() { printf '%s\n' "$1" | "$fake_dasko" --session bench uhp proxy; }

# The window's size for a grid whose pane inside is 240 x 70: the daemon's screen adds its band,
# the pane's box and its two hidden rows.
want_cols=$((32 + 240 + 2)) want_rows=$((70 + 4))
for _ in 1 2 3 4 5; do
  within 10 logged "Resize columns=" || break
  read -r cols rows cw ch < <(grid_size)
  [ "$cols" -eq "$want_cols" ] && [ "$rows" -eq "$want_rows" ] && break
  read -r ww wh < <(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  xdotool windowsize "$id" $((ww + (want_cols - cols) * cw)) $((wh + (want_rows - rows) * ch))
  sleep 1.5
done
read -r cols rows _ _ < <(grid_size)
echo "pane: $((cols - 34)) x $((rows - 4)) cells"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
clock_ticks=$(getconf CLK_TCK)
pane=$(api '{"id":"1","method":"pane.current","params":{}}' | jq -r .result.pane)
sleep 2
start_ns=$(date +%s%N)
start_cpu=$(cpu_ticks "$window_pid")
api '{"id":"2","method":"pane.send_input","params":{"pane":"'"$pane"'","text":"cat '"$file"'; printf '"'"'done-%s\\n'"'"' 1\n"}}' >/dev/null
# The daemon's pane shows the line after the file (its observer sends the pane's text).
"$fake_dasko" --session bench uhp proxy >"$work/observed" < <(
  printf '%s\n' '{"id":"3","method":"terminal.backend.observe","params":{"pane_id":"'"$pane"'","lines":5}}') &
observer=$!
until grep -q 'done-1' "$work/observed"; do sleep 0.02; done
daemon_done_ns=$(date +%s%N)
kill "$observer" 2>/dev/null
# Then the window: until its CPU time stands still for a quarter of a second.
last=$(cpu_ticks "$window_pid") last_change_ns=$(date +%s%N)
while :; do
  sleep 0.05
  now=$(cpu_ticks "$window_pid")
  if [ "$now" != "$last" ]; then
    last=$now last_change_ns=$(date +%s%N)
  elif [ $(($(date +%s%N) - last_change_ns)) -ge 250000000 ]; then
    break
  fi
done
window_cpu=$(awk -v t=$((last - start_cpu)) -v hz="$clock_ticks" 'BEGIN { printf "%.3f", t / hz }')
window_s=$(awk -v ns=$((last_change_ns - start_ns)) 'BEGIN { printf "%.2f", ns / 1e9 }')
daemon_s=$(awk -v ns=$((daemon_done_ns - start_ns)) 'BEGIN { printf "%.2f", ns / 1e9 }')

# xterm on the same X server, the same size, the same file.
read -r xterm_s xterm_user xterm_sys < <(
  { /usr/bin/time -f '%e %U %S' xterm -geometry 240x70 -e cat "$file" >/dev/null; } 2>&1 | tail -1)
xterm_cpu=$(awk -v u="$xterm_user" -v s="$xterm_sys" 'BEGIN { printf "%.3f", u + s }')

per_mb() { awk -v cpu="$1" -v mb="$megabytes" 'BEGIN { printf "%.1f", cpu * 1000 / mb }'; }
echo "file: $megabytes MB"
echo "korvo on the live daemon: last line shown after ${window_s} s (daemon's pane done after ${daemon_s} s);" \
  "window CPU ${window_cpu} s, $(per_mb "$window_cpu") ms per MB"
echo "xterm: done after ${xterm_s} s; CPU ${xterm_cpu} s, $(per_mb "$xterm_cpu") ms per MB"
