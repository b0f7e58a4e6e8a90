# korvo/gui/window/testing/aux_window_x11_lib.sh — what the X server checks of the auxiliary
# windows (About, Updates, Appearances) share, on top of x11_test_lib.sh and
# korvo/gui/settings/settings_x11_lib.sh: the last frame of one window's tree, finding windows by
# name, the main window's korvo menu, and a click on an element of a window without a menu bar.
# $id is the main window.
#   source .../settings_x11_lib.sh; source .../aux_window_x11_lib.sh; korvo_menu 4
tree_root=korvo-root
# The newest frame of the window whose root is $tree_root (every window writes to one file).
last_tree() {
  local whole
  whole=$(wc -l <"$KORVO_DEBUG_TREE" 2>/dev/null) || return 0
  head -n "$whole" "$KORVO_DEBUG_TREE" | grep -F "\"id\":\"$tree_root\"" | tail -n 1
}
# Runs $2... against the frames of the window whose root is $1.
in_window() { local saved=$tree_root; tree_root=$1; shift; "$@"; local rc=$?; tree_root=$saved; return $rc; }
# The visible windows of process $1 named exactly $2, waiting up to 10 s for one.
named_window() {
  for _ in $(seq $((100 * wait_scale))); do
    local found
    found=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
count_named() { xdotool search --all --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
no_window_named() { test "$(count_named "$1")" -eq 0; }
# Picks item $1 (1-based, separators skipped) of the main window's korvo menu.
korvo_menu() {
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool mousemove --window "$id" 20 10
  sleep 0.2
  xdotool click 1
  sleep 0.5
  local keys=()
  for _ in $(seq "$1"); do keys+=(Down); done
  xdotool key "${keys[@]}"
  sleep 0.2
  xdotool key Return
}
# A click at the middle of element $1 of the window $2 (no menu bar: its tree's points are its X
# window's), whose tree root is $3.
window_click() {
  local x y geometry left top
  x=$(in_window "$3" field "$1" x) y=$(in_window "$3" field "$1" y)
  x=$((x + $(in_window "$3" field "$1" w) / 2)) y=$((y + $(in_window "$3" field "$1" h) / 2))
  geometry=$(xwininfo -id "$2")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  xdotool mousemove $((left + x)) $((top + y))
  sleep 0.2
  xdotool click 1
}
