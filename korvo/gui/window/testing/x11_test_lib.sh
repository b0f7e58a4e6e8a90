# korvo/gui/window/testing/x11_test_lib.sh — what every X check shares: a work folder with fresh
# homes in it, the fake daemon and the program started there, the newest frame of the debug tree
# (KORVO_DEBUG_TREE) read by element id and text, clicks aimed from it, waits scaled for a
# sanitizer build, the ok/FAIL tally, and a clean-up that ends everything the check started
# however it ends. Sourced by every X check script.
#
# A new check (its ctest case runs it under xvfb-run with the program and the fake daemon):
#   set -u
#   korvo=$1 fake_dasko=$2
#   source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
#   homes                                       # KORVO_HOME, DASKO_HOME, HOME … under $work
#   fake_script <<<'{"steps": [{"frame": {}}], "api": {"default": {"result": {}}}}'
#   start_fake
#   start_korvo                                 # its pid in $pid
#   if open_window korvo-tab-bar; then          # its X window in $id, once the element is drawn
#     click korvo-tab-1
#     check "the tab shows" wait_for has_id korvo-page-x
#   else
#     fail "no window"
#   fi
#   finish                                      # the verdict; the clean-up runs at exit
# Every program the check starts carries KORVO_X11_CHECK in its environment, also one that moves
# to a session of its own (a fake daemon, dbus-daemon): at exit, on TERM, INT or HUP, and, when
# the check is killed outright (ctest's timeout), from a watcher outside the check's process tree,
# those are ended and reaped and the work folder is removed. Nothing needs stopping by hand.

work=$(mktemp -d)
export KORVO_X11_CHECK=$work
# A sanitizer build (its tests run with KORVO_TEST_SANITIZE set) starts and runs several times
# slower: the checks multiply their waits and time bounds by this, so that a slow start is
# waited for, not failed.
wait_scale=1
if [ -n "${KORVO_TEST_SANITIZE:-}" ]; then wait_scale=4; fi
# How long wait_for waits, in seconds (times the wait scale); a check may set its own.
wait_seconds=20

# ---- the tally
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
# After a failure, the end of every log and output the check left in the work folder (the
# program's own, a sanitizer's report, a helper's output) is printed: the folder goes at exit.
show_logs() {
  local log
  while IFS= read -r log; do
    echo "--- ${log#"$work"/}"
    tail -n 40 "$log"
  done < <(find "$work" \( -name '*.log' -o -name '*.out' \) -size +0 2>/dev/null | sort)
}
finish() {
  if [ $failures -eq 0 ]; then echo "all passed"; else echo "$failures failed"; show_logs; fi
  exit $((failures > 0))
}

# ---- waiting
# Sleeps $1 seconds (a fraction allowed) times the wait scale: for a pause that lets the program
# catch up with an input, where nothing can be waited for.
pause() { sleep "$(awk -v s="$1" -v k="$wait_scale" 'BEGIN { print s * k }')"; }
# Tries the rest of the line every 0.1 s until it holds or $1 whole seconds (times the wait scale)
# have passed by the clock: a slow condition is tried fewer times, not for longer.
within() {
  local end=$((${EPOCHREALTIME//[.,]/} + $1 * 1000000 * wait_scale))
  shift
  until "$@"; do
    ((${EPOCHREALTIME//[.,]/} < end)) || return 1
    sleep 0.1
  done
}
wait_for() { within "$wait_seconds" "$@"; }

# ---- what the check starts, and its clean-up
# The start time of process $1, empty once it has gone (a zombie counts as gone).
started_at() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ] && return 0
  set -- $stat
  echo "${20}"
}
# The processes $@ with every process below them, one pid a line, of those that run.
with_descendants() {
  ps -e -o pid=,ppid= | awk -v seeds="$*" '
    BEGIN { n = split(seeds, s, /[ \n]+/); for (i = 1; i <= n; i++) if (s[i] != "") take[s[i]] = 1 }
    { parent[$1] = $2 }
    END {
      do {
        grown = 0
        for (p in parent) if (!(p in take) && (parent[p] in take)) { take[p] = 1; grown = 1 }
      } while (grown)
      for (p in take) if (p in parent) print p
    }'
}
# The processes this check started, one pid a line: every process whose environment names its
# work folder, every fake daemon whose pid file lies in it, and all that runs below those and
# below the shell $1 (the check's own, when it runs), but that shell itself.
check_processes() {
  local marked fakes
  marked=$(grep -lzxF "KORVO_X11_CHECK=$work" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3)
  fakes=$(find "$work" -name fake-dasko.pid -exec awk '{ print $1 }' {} + 2>/dev/null)
  with_descendants ${1:-} $marked $fakes | grep -vx -- "${1:-none}"
}
# Ends processes $@: TERM, up to 2 s (times the wait scale) for them to go, then KILL.
end_processes() {
  [ $# -gt 0 ] || return 0
  kill -TERM "$@" 2>/dev/null
  local end=$((SECONDS + 2 * wait_scale)) pid left
  while :; do
    left=()
    for pid; do [ -n "$(started_at "$pid")" ] && left+=("$pid"); done
    [ ${#left[@]} -eq 0 ] && return 0
    [ $SECONDS -ge $end ] && break
    sleep 0.1
  done
  kill -KILL "${left[@]}" 2>/dev/null
}
# Each pid read from stdin, one a line, as "pid:start time", for those that still run.
with_start_times() {
  awk '{ f = "/proc/" $1 "/stat"
         if ((getline s < f) > 0) { sub(/.*\) /, "", s); split(s, a, " "); if (a[1] != "Z") print $1 ":" a[20] }
         close(f) }'
}
# Waits for the check's shell $1 (started at $2) to go, then ends what it left: ctest's timeout
# kills a check's process tree outright, which no trap sees, and which misses the programs that
# moved to sessions of their own. What ran below the shell is noted every half second, so that a
# program without the check's mark is found too once the shell is gone.
watch_check() {
  local known= entry left=()
  while [ "$(started_at "$1")" = "$2" ]; do
    known=$(check_processes "$1" | with_start_times)
    sleep 0.5
  done
  for entry in $known; do
    [ "$(started_at "${entry%%:*}")" = "${entry#*:}" ] && left+=("${entry%%:*}")
  done
  end_processes "${left[@]}" $(check_processes)
  rm -rf "$work"
}
cleanup() {
  end_processes $(check_processes $$)
  wait 2>/dev/null
  rm -rf "$work"
  kill -- "-$check_watcher" 2>/dev/null
}
# The watcher lives outside the check's process tree, in a session of its own, and without the
# check's mark: it outlives the check and is not among what it ends.
check_watcher=$( (env -u KORVO_X11_CHECK setsid bash -c \
  "$(declare -f started_at with_descendants check_processes end_processes with_start_times watch_check)
   work=$(printf %q "$work") wait_scale=$wait_scale
   watch_check $$ $(started_at $$)" </dev/null >/dev/null 2>&1 & echo $!))
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Ends process $1 and reaps it; ends it with everything it started.
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
stop_tree() { end_processes $(with_descendants "$1"); wait "$1" 2>/dev/null; }

# Runs the check ($2 with arguments $3...) again in a network namespace of its own with only the
# loopback up, under an X server of its own (display numbers from $1 on) and a session bus: for a
# check whose programs bind every interface. Where the sandbox cannot make one, the check is
# skipped (exit 77). Inside, it returns.
isolate_network() {
  [ -n "${KORVO_X11_ISOLATED:-}" ] && return 0
  if ! unshare -rn true 2>/dev/null; then
    echo "skipped: this sandbox cannot make a network namespace (unshare -rn)"
    exit 77
  fi
  trap - EXIT
  rm -rf "$work"
  kill -- "-$check_watcher" 2>/dev/null
  exec env -u KORVO_X11_CHECK KORVO_X11_ISOLATED=1 unshare -rn bash -c \
    'ip link set lo up && exec xvfb-run -n "$0" -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash "$@"' \
    "$@"
}

# ---- homes, the fake daemon and the program
# Fresh homes under the work folder (under $work/$1 when named, for a check that starts afresh
# more than once) with the debug tree, the fake daemon's log and only the system's PATH, where
# no daemon binary of this machine is found. KORVO_HOME is the program's to make with its own
# mode; a check that puts a file there first makes it.
homes() {
  home_dir=$work${1:+/$1}
  export KORVO_HOME=$home_dir/korvo DASKO_HOME=$home_dir/dasko HOME=$home_dir/home
  export KORVO_DEBUG_TREE=$home_dir/tree.jsonl FAKE_DASKO_LOG=$home_dir/fake.log PATH=/usr/bin:/bin
  unset DASKO_SESSION DASKO_BIN FAKE_DASKO_SCRIPT
  mkdir -p "$DASKO_HOME" "$HOME"
}
# The fake daemon's script, read from stdin, beside the homes (as a redirection, not at the end of a
# pipe: it exports FAKE_DASKO_SCRIPT).
fake_script() { export FAKE_DASKO_SCRIPT=$home_dir/script.json; cat >"$FAKE_DASKO_SCRIPT"; }
# The fake daemon's script for a window on one workspace, "repo", a checkout at $1 on branch
# "main" in a tab of one pane, with a clean status and no changes; the replies of the JSON object
# $2 (method to reply) go over those.
checkout_script() {
  local more=${2:-}
  [ -n "$more" ] || more='{}'
  fake_script <<<"$(jq -n --arg repo "$1" --argjson more "$more" '
    {steps: [{frame: {}}, {workspaces: [{id: "w1", name: "repo", cwd: $repo, branch: "main",
                                         index: 1, active: true}]}],
     api: {default: {result: {}}, replies: ({
       "pane.current": {result: {pane: "%1"}},
       "tab.list": {result: {tabs: [{tab: "1", tab_id: "t1", active: true, name: ""}]}},
       "session.snapshot": {result: {workspaces: [{active: true, cwd: $repo,
                                                   tabs: [{index: 1, panes: []}]}]}},
       "git.status": {result: {branch: "main", upstream: "", ahead: 0, behind: 0}},
       "diff.list": {result: {repo: $repo, branch: "main", files: []}}} + $more)}}')"
}
# The fake daemon's script for a window whose daemon keeps a sidebar band, where the left sidebar
# shows, with the replies of the JSON object $1 (method to reply) and an empty result to the rest.
sidebar_script() {
  local replies=${1:-}
  [ -n "$replies" ] || replies='{}'
  fake_script <<<"$(jq -n --argjson replies "$replies" '
    {steps: [{frame: {}}, {sidebars: {revision: 1, left: {visible: true, width: 30}}}],
     api: {default: {result: {}}, replies: $replies}}')"
}
# Starts the fake daemon ($fake_dasko) of session $1 (the default session without one).
start_fake() {
  "$fake_dasko" ${1:+--session "$1"} server start >>"$work/fake-start.out" 2>&1 ||
    fail "the fake daemon${1:+ of $1} did not start"
}
# Ends the fake daemon of session $1 (the default session without one) under $DASKO_HOME.
stop_fake() {
  local dir=${1:+$DASKO_HOME/sessions/$1}
  dir=${dir:-$DASKO_HOME}
  [ -f "$dir/fake-dasko.pid" ] || return 0
  kill -9 "$(cat "$dir/fake-dasko.pid")" 2>/dev/null
  sleep 0.2
  rm -f "$dir/dasko-client.sock" "$dir/dasko.sock" "$dir/fake-dasko.pid"
}
# Starts the program ($korvo) with arguments $@, its output added to $work/korvo.log; its pid in
# $pid.
start_korvo() {
  "$korvo" "$@" >>"$work/korvo.log" 2>&1 &
  pid=$!
}
# Waits for the main window of the program started last and for a frame that draws element $1
# (korvo-root by default); the window's X id in $id, with the keyboard.
open_window() {
  id=$(main_window "$pid") && within 30 has_id "${1:-korvo-root}" || return 1
  xdotool windowfocus --sync "$id" 2>/dev/null
  return 0
}
# The id of the visible main window of process $1 (of any process without one), waiting up to
# 30 s (times the wait scale) for it.
main_window() {
  local found= end=$((SECONDS + 30 * wait_scale))
  while :; do
    found=$(xdotool search --onlyvisible ${1:+--pid "$1"} --name '^korvo$' 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}
# The visible windows of process $1 named exactly $2, waiting up to 10 s (times the wait scale)
# for one.
named_window() {
  local found= end=$((SECONDS + 10 * wait_scale))
  while :; do
    found=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}
count_named() { xdotool search --all --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
no_window_named() { test "$(count_named "$1")" -eq 0; }
# The one visible window of the program other than its main window $1 (a native menu it opened),
# waiting up to 5 s (times the wait scale) for it.
menu_window() {
  local other= end=$((SECONDS + 5 * wait_scale))
  while :; do
    other=$(xdotool search --onlyvisible --class korvo 2>/dev/null | grep -vx "$1" | head -1)
    [ -n "$other" ] && { echo "$other"; return 0; }
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}
# Quick Open (Ctrl+Shift+P) in the main window on the query $1, then Enter.
open_quick() {
  pause 0.5
  xdotool key ctrl+shift+p
  pause 0.5
  xdotool type --delay 40 "$1"
  pause 0.5
  xdotool key Return
}
# The palette's command $1: Ctrl+Shift+Alt+P, its name typed, and Enter once the first row is it.
palette_command() {
  xdotool key ctrl+shift+alt+p
  wait_for has_id korvo-palette-0 || return 1
  xdotool type --delay 60 "$1"
  wait_for holds_text korvo-palette-0 "$1" || return 1
  xdotool key Return
}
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
# "w h" of the root element in the newest frame.
root_size() {
  last_tree | jq -r '.elements[] | select(.id == "korvo-root") | "\(.w | floor) \(.h | floor)"' |
    head -1
}

# ---- the debug tree
# The newest whole line of the debug tree: the program may be writing the next one, which a
# plain `tail -1` would hand to jq half written. With $tree_root set (see in_window), the newest
# whole frame of the window whose root element has that id: every window writes to the one file.
last_tree() {
  if [ -n "${tree_root:-}" ]; then
    local whole
    whole=$(wc -l <"$KORVO_DEBUG_TREE" 2>/dev/null) || return 0
    head -n "$whole" "$KORVO_DEBUG_TREE" | grep -F "\"id\":\"$tree_root\"" | tail -n 1
    return 0
  fi
  local lines=$work/.last-tree
  tail -n 2 "$KORVO_DEBUG_TREE" 2>/dev/null >"$lines"
  if [ -z "$(tail -c 1 "$lines")" ]; then
    tail -n 1 "$lines"
  elif [ "$(wc -l <"$lines")" -ge 1 ]; then
    head -n 1 "$lines"  # ends with a line feed: whole
  fi
}
# Runs $2... against the frames of the window whose root element is $1.
in_window() { local tree_root=$1; shift; "$@"; }
# The ids and texts of the newest frame, in tree order, one a line.
last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
has_id() { last_ids | grep -qxF -- "$1"; }
gone() { ! has_id "$1"; }
# An id matches the extended regular expression $1; how many do.
has_id_match() { last_ids | grep -qE -- "$1"; }
count_ids() { last_ids | grep -cE -- "$1"; }
# A text is $1; a text holds $1; a text matches the extended regular expression $1.
shows_text() { texts | grep -qxF -- "$1"; }
shows_part() { texts | grep -qF -- "$1"; }
shows_match() { texts | grep -qE -- "$1"; }
no_text() { ! shows_text "$1"; }
# Of the last element with id $1 (drawn last, so on top): its box "x y w h", its centre "x y", its
# field $2 (x, y, w or h), all rounded down, and its own text; nothing when there is none.
box() {
  last_tree | jq -r --arg id "$1" '[.elements[] | select(.id == $id)] | last // empty |
    "\(.x | floor) \(.y | floor) \(.w | floor) \(.h | floor)"'
}
centre() {
  last_tree | jq -r --arg id "$1" '[.elements[] | select(.id == $id)] | last // empty |
    "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"'
}
field() {
  last_tree | jq -r --arg id "$1" --arg f "$2" \
    '[.elements[] | select(.id == $id)] | last // empty | .[$f] | floor'
}
text_of() {
  last_tree | jq -r --arg id "$1" '[.elements[] | select(.id == $id)] | last // empty | .text // empty'
}
text_is() { test "$(text_of "$1")" = "$2"; }
# The box "x y w h" of the last element that shows the text $1.
text_box() {
  last_tree | jq -r --arg t "$1" '[.elements[] | select(.text == $t)] | last // empty |
    "\(.x | floor) \(.y | floor) \(.w | floor) \(.h | floor)"'
}
# The texts drawn inside the box of the last element with id $1 (a pixel either way), in tree
# order: one a line, joined, the joined texts are $2, and one of them is $2.
inside_box='([.elements[] | select(.id == $id)] | last) as $b | [.elements[] |
  select($b != null and .text and .x >= $b.x - 1 and .y >= $b.y - 1 and
         .x + .w <= $b.x + $b.w + 1 and .y + .h <= $b.y + $b.h + 1) | .text]'
texts_in() { last_tree | jq -r --arg id "$1" "$inside_box | .[]"; }
text_in() { last_tree | jq -r --arg id "$1" "$inside_box | join(\"\")"; }
reads() { test "$(text_in "$1")" = "$2"; }
holds_text() { last_tree | jq -e --arg id "$1" --arg t "$2" "$inside_box | any(.[]; . == \$t)" >/dev/null; }
# The texts inside element $1 by tree order: those that follow it up to the next element with an
# id that starts with $2 (by default $1: rows of a list, tabs of the bar).
texts_of() {
  last_tree | jq -r --arg id "$1" --arg prefix "${2:-$1}" '
    reduce .elements[] as $e ({in: false, out: []};
      if ($e.id // "") == $id then .in = true
      elif .in and (($e.id // "") | startswith($prefix)) and ($e.id // "") != $id then .in = false
      elif .in and $e.text then .out += [$e.text] else . end) | .out[]'
}
# The text that follows the text $1 in tree order: a tile's value after its label.
after_text() {
  last_tree | jq -r --arg t "$1" '[.elements[] | select(.text) | .text] as $all |
    ($all | index($t)) as $i | if $i == null then "" else $all[$i + 1] end'
}
tile_is() { test "$(after_text "$1")" = "$2"; }
# True when the right sidebar has come to rest at the window's right edge: while it slides in,
# its tabs are drawn short of where they stop, and a click aimed from such a frame lands on
# whatever has moved under that point by the time it arrives.
right_sidebar_in() {
  last_tree | jq -e '([.elements[] | select(.id == "korvo-root")] | first) as $root |
    ([.elements[] | select(.id == "korvo-right-sidebar")] | first) as $bar |
    $root != null and $bar != null and $bar.x + $bar.w <= $root.x + $root.w + 1' >/dev/null
}

# ---- the pointer
# How far below the top of X window $1 its client area starts (a menu bar above it): how much
# taller the X window is than the newest frame.
client_top() {
  local height frame
  height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  frame=$(last_tree | jq -r '.height | floor')
  # No frame yet: the X window's own corner.
  echo $((height - ${frame:-$height}))
}
# The screen point ("X Y") of the tree's point ($2, $3) of X window $1.
tree_screen_point() {
  local geometry left top
  geometry=$(xwininfo -id "$1")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  echo "$((left + $2)) $((top + $3 + $(client_top "$1")))"
}
# The screen point of the centre of element $1 of the main window ($id).
point_at() {
  local x y
  read -r x y < <(centre "$1")
  [ -n "${x:-}" ] || return 1
  tree_screen_point "$id" "$x" "$y"
}
# Moves the pointer over the centre of element $1 of the main window, without a click.
hover() {
  local sx sy
  read -r sx sy < <(point_at "$1") && xdotool mousemove "$sx" "$sy"
}
# Clicks (left, or button $4; $5 times, 60 ms apart) at the tree's point ($2, $3) of X window $1.
click_tree_point() {
  local sx sy
  read -r sx sy < <(tree_screen_point "$1" "$2" "$3")
  xdotool mousemove "$sx" "$sy"
  sleep 0.2
  xdotool click --repeat "${5:-1}" --delay 60 "${4:-1}"
  sleep 0.3
}
# Clicks (button $3, $4 times) at the centre of element $2 of X window $1, whose frames are read
# (see in_window), once a frame draws it (up to 5 s, times the wait scale); fails when none does.
click_on() {
  local x= y=
  read -r x y < <(centre "$2")
  if [ -z "$x" ] && within 5 has_id "$2"; then read -r x y < <(centre "$2"); fi
  [ -n "$x" ] || return 1
  click_tree_point "$1" "$x" "$y" "${3:-1}" "${4:-1}"
}
# The same in the main window ($id): click ID [BUTTON [COUNT]].
click() { click_on "$id" "$@"; }

# ---- the screen
# A screenshot of the screen (or of X window $2) as $shots/$1.png where the check keeps them
# ($shots set); false when none was written.
shot() {
  [ -n "${shots:-}" ] || return 0
  mkdir -p "$shots"
  import -window "${2:-root}" "$shots/$1.png" 2>/dev/null && [ -s "$shots/$1.png" ]
}
# The clipboard holds exactly $1.
clipboard_is() { test "$(xclip -o -selection clipboard 2>/dev/null)" = "$1"; }
# The colour of the screen's pixel ($1, $2), as "r,g,b".
screen_colour() {
  local picture=$work/screen.png
  import -window root "$picture" 2>/dev/null || return 1
  convert "$picture" -crop "1x1+$1+$2" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

# ---- what the program and the fake daemon wrote
# The fake daemon's log (or file $2) holds the text $1; a line matching the basic regular
# expression $1; how many lines hold the text $1; more than $2 do.
logged() { grep -qF -- "$1" "${2:-$FAKE_DASKO_LOG}" 2>/dev/null; }
logged_match() { grep -q -- "$1" "${2:-$FAKE_DASKO_LOG}" 2>/dev/null; }
count_logged() { grep -cF -- "$1" "${2:-$FAKE_DASKO_LOG}" 2>/dev/null; }
more_logged() { [ "$(count_logged "$1")" -gt "$2" ]; }
# The program's store answers the query $1; the body of its ui_state document.
store_query() { sqlite3 "$KORVO_HOME/korvo.db" "$1" 2>/dev/null; }
ui_state() { store_query "SELECT body FROM docs WHERE name = 'ui_state'"; }
# The program's settings.json makes the jq filter $1 true.
setting_holds() { jq -e "$1" "$KORVO_HOME/settings.json" >/dev/null 2>&1; }
# A Claude transcript at $1, a session in folder $2 whose prompt is $3, at time $4 (as `date -d`
# reads it, by default 2026-01-05 10:00 UTC): the prompt and one answer with 100 input, 10 output,
# 7 cache read and 3 cache write tokens, as korvo_index/scan_test_fixture.h writes them.
write_claude() {
  local at message
  at=$(date -u -d "${4:-2026-01-05 10:00 UTC}" +%Y-%m-%dT%H:%M:%S.000Z)
  message=msg_$(basename "$1" .jsonl)
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<JSONL
{"type":"user","cwd":"$2","gitBranch":"main","timestamp":"$at","message":{"role":"user","content":"$3"}}
{"type":"assistant","timestamp":"$at","message":{"id":"$message","model":"claude-sonnet-4-5","role":"assistant","content":[{"type":"text","text":"Parser ported, tests pass."}],"usage":{"input_tokens":100,"output_tokens":10,"cache_read_input_tokens":7,"cache_creation_input_tokens":3}}}
JSONL
}

# ---- helpers on this computer
# Commits paths $3... (everything by default) of the checkout $1, made on branch "main" when it
# is not one yet, with the message $2.
commit_files() {
  local repo=$1 message=$2
  shift 2
  [ -d "$repo/.git" ] || git -C "$repo" init -q -b main
  git -C "$repo" add -- "${@:-.}"
  git -C "$repo" -c user.name=korvo -c user.email=korvo@example.com commit -q -m "$message"
}
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Serves folder $1 with python3's http.server on a free loopback port, which writes "Serving
# HTTP on …" to $work/http.out once it listens and a line for each request to $work/http.log;
# its port in $http_port, its pid in $http_pid.
serve_folder() {
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$work/http.out" 2>"$work/http.log" &
  http_pid=$!
  http_port=
  within 10 http_port_known || fail "the HTTP server of $1 did not start"
}
http_port_known() {
  http_port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/http.out" 2>/dev/null | head -1)
  [ -n "$http_port" ]
}
# A stand-in xdg-open first on PATH that writes its arguments, a line a call, to
# $work/xdg-open.calls; whether it was handed $1.
stub_xdg_open() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/xdg-open.calls" >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  export PATH=$work/bin:$PATH
}
opened() { grep -qxF -- "$1" "$work/xdg-open.calls" 2>/dev/null; }
# Starts a relay ($korvo_relay) on a free loopback port; its address in $relay.
start_relay() {
  "$korvo_relay" --listen 127.0.0.1:0 >"$work/relay.out" 2>&1 &
  within 10 logged_match ':[0-9]' "$work/relay.out" || { fail "no relay"; return 1; }
  relay="http://$(head -1 "$work/relay.out")"
}
# Serves a person from the command line, `tolka-cli serve` ($tolka_cli) with home $work/$1 on the
# relay, reading its commands from a pipe held open here (descriptor $person_fd) and writing its
# replies to $work/$1.out; its device ID in $person_id, its ticket in $person_ticket, its pid in
# $person_pid.
serve_person() {
  mkfifo "$work/$1.in"
  exec {person_fd}<>"$work/$1.in"
  "$tolka_cli" serve --home "$work/$1" --bind 127.0.0.1 --relay "$relay" \
    <"$work/$1.in" >"$work/$1.out" 2>&1 &
  person_pid=$!
  within 15 test -s "$work/$1.out" || { fail "$1 did not start"; return 1; }
  person_id=$(head -1 "$work/$1.out" | jq -r .id)
  person_ticket=$(head -1 "$work/$1.out" | jq -r .ticket)
}
# Starts dunst, a real notification server, on the session bus with the configuration $1 (a
# system font of 12 points by default), and waits up to 10 s for it to own the server's name.
start_dunst() {
  local config=${1:-}
  [ -n "$config" ] || config=$'[global]\n    font = DejaVu Sans 12'
  printf '%s\n' "$config" >"$work/dunstrc"
  dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
  within 10 notification_server_up || fail "dunst did not take the notification server's name"
}
notification_server_up() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null |
    grep -q true
}

# ---- the demo of scripts/run
# Starts the demo, run-demo ($1) with the programs korvo ($2) and fake-dasko ($3), its folders in
# the work folder, and waits for its main window and then for the rest of the line to hold (by
# default: the window shows "weather-app"); a check that gets neither fails and ends. The window's
# X id in $id (with the keyboard) and its pid in $pid, the demo's folder in $demo.
start_demo() {
  export TMPDIR=$work KORVO_DEBUG_TREE=$work/tree.jsonl FAKE_DASKO_LOG=$work/fake.log
  unset DASKO_SESSION DASKO_BIN
  # The panes run $SHELL, else /bin/sh; the demo home's prompt is bash's, and a CI job may set no
  # SHELL at all.
  SHELL=$(command -v bash)
  export SHELL
  "$1" "$2" "$3" >"$work/run.out" 2>&1 &
  run=$!
  shift 3
  [ $# -gt 0 ] || set -- shows_text weather-app
  if ! id=$(main_window) || ! within 20 "$@"; then
    fail "no window attached to the demo"
    finish
  fi
  pid=$(pgrep -P "$run" -x korvo)
  demo=$(ls -d "$work"/korvo-run-* | head -1)
  xdotool windowfocus --sync "$id" 2>/dev/null
}
# One request line to the demo's daemon, as a pane's program sends it; the reply on stdout.
demo_api() { printf '%s\n' "$1" | DASKO_HOME="$demo/dasko" "$fake_dasko" --session work uhp proxy; }

# ---- the terminal grid, in the daemon's cells
# The grid the window last reported to the daemon (its log's last Resize): columns, rows, cell
# width and height in pixels.
grid_size() {
  grep -o 'Resize columns=[0-9]* rows=[0-9]* second_columns=[0-9]* second_rows=[0-9]*' \
    "$FAKE_DASKO_LOG" | tail -1 | sed 's/Resize //; s/[a-z_]*=//g'
}
# The tree point at the middle of the daemon's cell ($1, $2); the window hides the daemon's first
# row and its sidebar band ($band columns), and the grid element starts at the next.
cell_point() {
  local cols rows cw ch gx gy gw gh
  read -r cols rows cw ch < <(grid_size)
  read -r gx gy gw gh < <(box korvo-pane-grid)
  awk -v c="$1" -v r="$2" -v band="$band" -v cols="$cols" -v ch="$ch" -v gx="$gx" -v gy="$gy" \
    -v gw="$gw" 'BEGIN { printf "%d %d", gx + (c - band + 0.5) * gw / (cols - band), gy + (r - 1 + 0.5) * ch }'
}
# The text of the cells from ($1, $2) to ($3, $4), as the window copies a selection (a drag and
# Ctrl+Shift+C), without the box-drawing border and the sidebar band that a selection over a lone
# pane takes along.
copy_cells() {
  local x0 y0 x1 y1 top
  top=$(client_top "$id")
  read -r x0 y0 < <(cell_point "$1" "$2")
  read -r x1 y1 < <(cell_point "$3" "$4")
  printf '' | xclip -sel clip -i
  xdotool mousemove --window "$id" "$x0" $((y0 + top)); sleep 0.15
  xdotool mousedown 1; sleep 0.1
  xdotool mousemove --window "$id" $(((x0 + x1) / 2)) $(((y0 + y1) / 2 + top)); sleep 0.1
  xdotool mousemove --window "$id" "$x1" $((y1 + top)); sleep 0.15
  xdotool mouseup 1; sleep 0.2
  xdotool key ctrl+shift+c; sleep 0.3
  xclip -o -sel clip 2>/dev/null | sed -e 's/^[[:space:]]*│//' -e 's/│[[:space:]]*$//' -e 's/[[:space:]]*$//'
}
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
# The text of the whole pane of a tab with one pane; whether it holds a line that matches $1
# (grep -x): a loaded machine may draw late.
whole_pane() {
  local cols rows
  read -r cols rows _ _ < <(grid_size)
  band=$(band_now)
  copy_cells $((band + 1)) 2 $((cols - 2)) $((rows - 3))
}
pane_has_line() { grep -qx -- "$1" <<<"$(whole_pane)"; }
# Types $1 and Enter into the focused pane.
type_line() { xdotool type --delay 25 -- "$1"; xdotool key Return; sleep 0.8; }
