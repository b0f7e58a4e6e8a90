# testing/e2e/e2e_lib.sh — what the end-to-end X server checks share: a work folder removed at
# exit, the ok/FAIL tally, the window's debug tree (KORVO_DEBUG_TREE) read by element id and text,
# clicks and keys at its elements with xdotool, and a pane's text read back the way a person
# copies it: a drag over the pane and Ctrl+Shift+C. Sourced by the *_x11_test.sh scripts.
#   source "$(dirname "$0")/e2e_lib.sh"; check "it runs" true; finish
work=$(mktemp -d)
cleanup_hooks=()
cleanup() {
  local hook
  for hook in "${cleanup_hooks[@]}"; do eval "$hook"; done
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
finish() {
  [ $failures -eq 0 ] && echo "all passed" || echo "$failures failed"
  exit $((failures > 0))
}
# Waits up to $1 seconds for the rest of the line to succeed, by the clock: a slow condition (a
# pane's text copied out) is tried fewer times, not for longer.
within() {
  local end=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$end" ]; do "$@" && return 0; sleep 0.1; done
  "$@"
}

# The id of the visible main window, waiting up to 20 s for it.
main_window() {
  for _ in $(seq 200); do
    local id
    id=$(xdotool search --onlyvisible --name '^korvo$' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The newest whole line of the debug tree: the program may be writing the next one.
last_tree() {
  local lines=$work/.last-tree
  tail -n 2 "$KORVO_DEBUG_TREE" 2>/dev/null >"$lines"
  if [ -z "$(tail -c 1 "$lines")" ]; then
    tail -n 1 "$lines"
  elif [ "$(wc -l <"$lines")" -ge 1 ]; then
    head -n 1 "$lines"
  fi
}
ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { ids | grep -qxF "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
shows_text() { texts | grep -qxF "$1"; }
# The texts inside element $1: those that follow it in tree order up to the next element with an
# id of the same prefix (rows of a list, tabs of the bar).
texts_of() {
  last_tree | jq -r --arg id "$1" --arg prefix "${2:-$1}" '
    reduce .elements[] as $e ({in: false, out: []};
      if ($e.id // "") == $id then .in = true
      elif .in and (($e.id // "") | startswith($prefix)) and ($e.id // "") != $id then .in = false
      elif .in and $e.text then .out += [$e.text] else . end) | .out[]'
}
# The element's box in the window as "x y w h".
box_of() {
  last_tree | jq -r --arg id "$1" '.elements[] | select(.id == $id) | "\(.x|floor) \(.y|floor) \(.w|floor) \(.h|floor)"' | head -1
}
# The X window's client area may start below its top-left corner by a menu bar: the tree's
# coordinates are the root element's.
bar_height() {
  local h root
  h=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
  root=$(last_tree | jq -r '.height | floor')
  echo $((h - root))
}
click_at() { xdotool mousemove --window "$win" "$1" "$(($2 + $(bar_height)))"; sleep 0.15; xdotool click "${3:-1}"; sleep 0.3; }
click_id() {
  local x y w h
  read -r x y w h < <(box_of "$1")
  [ -n "$x" ] || return 1
  click_at $((x + w / 2)) $((y + h / 2))
}

# ---- the terminal grid, in the daemon's cells
# The grid the window last reported to the daemon (its log's last Resize): columns, rows, cell
# width and height in pixels.
grid_size() {
  grep -o 'Resize columns=[0-9]* rows=[0-9]* second_columns=[0-9]* second_rows=[0-9]*' \
    "$FAKE_DASKO_LOG" | tail -1 | sed 's/Resize //; s/[a-z_]*=//g'
}
# The window point at the middle of the daemon's cell ($1, $2); the window hides the daemon's
# first row and its sidebar band ($band columns), and the grid element starts at the next.
cell_point() {
  local cols rows cw ch gx gy gw gh
  read -r cols rows cw ch < <(grid_size)
  read -r gx gy gw gh < <(box_of korvo-pane-grid)
  awk -v c="$1" -v r="$2" -v band="$band" -v cols="$cols" -v ch="$ch" -v gx="$gx" -v gy="$gy" \
    -v gw="$gw" 'BEGIN { printf "%d %d", gx + (c - band + 0.5) * gw / (cols - band), gy + (r - 1 + 0.5) * ch }'
}
# The text of the cells from ($1, $2) to ($3, $4), as the window copies a selection, without the
# box-drawing border and the sidebar band that a selection over a lone pane takes along.
copy_cells() {
  local x0 y0 x1 y1 bar
  bar=$(bar_height)
  read -r x0 y0 < <(cell_point "$1" "$2")
  read -r x1 y1 < <(cell_point "$3" "$4")
  printf '' | xclip -sel clip -i
  xdotool mousemove --window "$win" "$x0" $((y0 + bar)); sleep 0.15
  xdotool mousedown 1; sleep 0.1
  xdotool mousemove --window "$win" $(((x0 + x1) / 2)) $(((y0 + y1) / 2 + bar)); sleep 0.1
  xdotool mousemove --window "$win" "$x1" $((y1 + bar)); sleep 0.15
  xdotool mouseup 1; sleep 0.2
  xdotool key ctrl+shift+c; sleep 0.3
  xclip -o -sel clip 2>/dev/null | sed -e 's/^[[:space:]]*│//' -e 's/│[[:space:]]*$//' -e 's/[[:space:]]*$//'
}
# Types $1 and Enter into the focused pane.
type_line() { xdotool type --delay 25 -- "$1"; xdotool key Return; sleep 0.8; }

# ---- scripts/run's demo
# Starts run-demo ($1) with the programs korvo ($2) and fake-dasko ($3) on this X server, and
# waits for its window until the rest of the line holds (by default: it shows "weather-app").
# Sets win, run and demo (the demo home); at exit the window goes first, then the run stops the
# daemons and removes the demo home. The panes run bash: the demo home's prompt is bash's, and a
# CI job may set no SHELL at all.
start_demo() {
  export TMPDIR=$work KORVO_DEBUG_TREE=$work/tree.jsonl FAKE_DASKO_LOG=$work/fake.log
  unset DASKO_SESSION DASKO_BIN
  SHELL=$(command -v bash)
  export SHELL
  "$1" "$2" "$3" >"$work/run.out" 2>&1 &
  run=$!
  shift 3
  [ $# -gt 0 ] || set -- shows_text weather-app
  if ! win=$(main_window) || ! within 20 "$@"; then
    fail "no window attached to the demo"
    cat "$work/run.out"
    finish
  fi
  local window_pid
  window_pid=$(pgrep -P "$run" -x korvo)
  cleanup_hooks+=("kill $window_pid 2>/dev/null; wait $run 2>/dev/null")
  demo=$(ls -d "$work"/korvo-run-* | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null
}
# What the daemon's log holds ($FAKE_DASKO_LOG): a line, how many, more than $2.
logged() { grep -q -- "$1" "$FAKE_DASKO_LOG"; }
count_logged() { grep -c -- "$1" "$FAKE_DASKO_LOG"; }
more_logged() { [ "$(count_logged "$1")" -gt "$2" ]; }
# The daemon's sidebar band, which the window hides: its width while the window's sidebar shows.
band_now() {
  local line
  line=$(grep -o 'ShellSidebars revision=[0-9]* left=(visible=[a-z]* width=[0-9]*' "$FAKE_DASKO_LOG" | tail -1)
  if [ -z "$line" ] || grep -q 'visible=true' <<<"$line"; then
    sed 's/.*width=//' <<<"${line:-width=32}"
  else
    echo 0
  fi
}
# The text of the whole pane of a tab with one pane.
whole_pane() {
  local cols rows
  read -r cols rows _ _ < <(grid_size)
  band=$(band_now)
  copy_cells $((band + 1)) 2 $((cols - 2)) $((rows - 3))
}
# Whether the whole pane holds a line that matches $1 (grep -x): a loaded machine may draw late.
pane_has_line() { grep -qx -- "$1" <<<"$(whole_pane)"; }
