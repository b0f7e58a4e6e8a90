# korvo/gui/window/testing/x11_test_lib.sh — what the program's X server checks share: a work folder
# removed at exit with every fake daemon started under it, the ok/FAIL tally, waiting for the
# program's main window and a native menu it opens, clicks at debug-tree points, stopping a
# process or a fake daemon, and the final verdict. Sourced by the *_x11_test.sh scripts.
#   source "$(dirname "$0")/x11_test_lib.sh"; check "it runs" true; finish
work=$(mktemp -d)
# A sanitizer build (its tests run with KORVO_TEST_SANITIZE set) starts and runs several times
# slower: the checks multiply their waits and time bounds by this, so that a slow start is
# waited for, not failed.
wait_scale=1
[ -n "${KORVO_TEST_SANITIZE:-}" ] && wait_scale=4
# Sleeps $1 seconds (a fraction allowed) times the wait scale: for a pause that lets the program
# catch up with an input, where nothing can be waited for.
pause() { sleep "$(awk -v s="$1" -v k="$wait_scale" 'BEGIN { print s * k }')"; }
# Ends the fake daemon of session $1 (the default session without one) under $DASKO_HOME.
stop_fake() {
  local dir=${1:+$DASKO_HOME/sessions/$1}
  dir=${dir:-$DASKO_HOME}
  [ -f "$dir/fake-dasko.pid" ] || return 0
  kill -9 "$(cat "$dir/fake-dasko.pid")" 2>/dev/null
  sleep 0.2
  rm -f "$dir/dasko-client.sock" "$dir/dasko.sock" "$dir/fake-dasko.pid"
}
# Every fake daemon still running from a home under the work folder: they outlive this shell.
stop_all_fakes() {
  local pid_file
  while IFS= read -r pid_file; do
    kill -9 "$(cat "$pid_file")" 2>/dev/null
  done < <(find "$work" -name fake-dasko.pid 2>/dev/null)
}
cleanup() { stop_all_fakes; kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap 'cleanup' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# The id of the program's visible main window (process $1), waiting up to 10 s (times the
# wait scale) for it.
main_window() {
  for _ in $(seq $((100 * wait_scale))); do
    local id
    id=$(xdotool search --onlyvisible --pid "$1" --name '^korvo$' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
# "w h" of the root element in the newest frame of the debug tree.
root_size() {
  last_tree | jq -r '.elements[] | select(.id == "korvo-root") | "\(.w | floor) \(.h | floor)"' |
    head -1
}
# Resizes X window $1 to $2 x $3 and waits up to 10 s (times the wait scale) for the program's
# first frame at the new size. The X server takes the size at once, but the debug tree keeps the
# old frame until the program has laid the window out again: a point read from it, or the client
# area's offset click_tree_point takes from it, would aim beside the element.
resize_window() {
  local old_height old_root geometry width height root
  old_height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  old_root=$(root_size)
  xdotool windowsize --sync "$1" "$2" "$3" 2>/dev/null
  # What the X server made of it (a screen or size limit may have trimmed it).
  geometry=$(xwininfo -id "$1")
  width=$(awk '/Width:/ {print $2}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  for _ in $(seq $((100 * wait_scale))); do
    root=$(root_size)
    # The root spans the window's width; a change of height alone shows as a new root size.
    if [ "${root%% *}" = "$width" ] && { [ "$height" = "$old_height" ] || [ "$root" != "$old_root" ]; }; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# The screen point ("X Y") of the debug tree's point ($2, $3) of X window $1. The window's client
# area may start below the X window's top-left corner (the X window is taller than the root
# element by that much): the point comes from both.
tree_screen_point() {
  local geometry left top height root_height
  geometry=$(xwininfo -id "$1")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  root_height=$(last_tree |
    jq -r '.elements[] | select(.id == "korvo-root") | .h | floor' | head -1)
  # No frame yet: the X window's own corner.
  echo "$((left + $2)) $((top + $3 + height - ${root_height:-$height}))"
}
# A click (left, or button $4) at the debug tree's point ($2, $3) of X window $1.
click_tree_point() {
  local sx sy
  read -r sx sy < <(tree_screen_point "$1" "$2" "$3")
  xdotool mousemove "$sx" "$sy"
  sleep 0.2
  xdotool click "${4:-1}"
  sleep 0.3
}

# True when the right sidebar has come to rest at the window's right edge: while it slides in,
# its tabs are drawn short of where they stop, and a click aimed from such a frame lands on
# whatever has moved under that point by the time it arrives.
right_sidebar_in() {
  last_tree | jq -e '([.elements[] | select(.id == "korvo-root")] | first) as $root |
    ([.elements[] | select(.id == "korvo-right-sidebar")] | first) as $bar |
    $root != null and $bar != null and $bar.x + $bar.w <= $root.x + $root.w + 1' >/dev/null
}

# The one visible window of the program other than its main window $1 (a native menu it opened),
# waiting up to 5 s (times the wait scale) for it.
menu_window() {
  for _ in $(seq $((50 * wait_scale))); do
    local other
    other=$(xdotool search --onlyvisible --class korvo 2>/dev/null | grep -vx "$1" | head -1)
    [ -n "$other" ] && { echo "$other"; return 0; }
    sleep 0.1
  done
  return 1
}

# The newest whole line of the debug tree ($KORVO_DEBUG_TREE): the program may be writing the
# next one, which a plain `tail -1` would hand to jq half written.
last_tree() {
  local lines=$work/.last-tree
  tail -n 2 "$KORVO_DEBUG_TREE" 2>/dev/null >"$lines"
  if [ -z "$(tail -c 1 "$lines")" ]; then
    tail -n 1 "$lines"
  elif [ "$(wc -l <"$lines")" -ge 1 ]; then
    head -n 1 "$lines"  # ends with a line feed: whole
  fi
}

# After a failure, the end of every log the check left in the work folder (the program's own,
# a sanitizer's report) is printed: the folder goes at exit.
show_logs() {
  local log
  while IFS= read -r log; do
    echo "--- ${log#"$work"/}"
    tail -n 40 "$log"
  done < <(find "$work" -name '*.log' -size +0 2>/dev/null | sort)
}
finish() {
  [ $failures -eq 0 ] && echo "all passed" || { echo "$failures failed"; show_logs; }
  exit $((failures > 0))
}
