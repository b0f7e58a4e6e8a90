#!/usr/bin/env bash
# REMOTE MACHINES and the "Add Machine" window of the program on a real X server (run under
# xvfb-run with a 1920x1080 screen), read through KORVO_DEBUG_TREE (both windows write their frames
# there; each is told by its root element) and driven with xdotool. The daemon binary is a stub that
# answers the machine list from a fixture, logs every call and hands the rest to the fake daemon:
# the korvo menu's Settings shows cards for m1 and m2 and none for this computer; Add Machine opens
# the window at its size with its minimum; a profile typed into it is added and the main window
# reads the list again; a host that reads as an ssh option is refused and runs nothing. The
# program runs in the work folder, where a command smuggled into ssh would leave its file.
# Screenshots go to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" machines_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
source "$(dirname "$0")/settings_x11_lib.sh"
[ -n "$shots" ] && mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin no_proxy='*'
export FAKE_DASKO_LOG=$work/fake.log
unset DASKO_SESSION
mkdir -p "$DASKO_HOME" "$HOME" "$work/bin"

cat >"$work/machines.json" <<'JSON'
{"machines": [{"id": "local", "label": "Local", "destination": "here", "enabled": true},
              {"id": "m1", "destination": "box1", "enabled": true},
              {"id": "m2", "label": "Second", "destination": "box2", "enabled": false}]}
JSON
sed 's/\]}$/,\n              {"id": "m3", "destination": "h3", "enabled": true}]}/' \
  "$work/machines.json" >"$work/machines-added.json"
cat >"$work/bin/dasko" <<SH
#!/bin/sh
echo "\$*" >>"$work/dasko.log"
case "\$*" in
  --version) echo "dasko 0.14.2" ;;
  *"machine list --json") cat "$work/machines.json" ;;
  *"machine add "*) cp "$work/machines-added.json" "$work/machines.json" ;;
  *"machine status "*) exit 1 ;;
  *) exec "$fake_dasko" "\$@" ;;
esac
SH
chmod +x "$work/bin/dasko"
export DASKO_BIN=$work/bin/dasko
: >"$work/dasko.log"
list_calls() { grep -c 'machine list --json$' "$work/dasko.log"; }

# The frames of one window: the newest whole line of the debug tree whose root is $tree_root
# ("korvo-root" for the main window, "korvo-machines-window" for Add Machine).
tree_root=korvo-root
last_tree() {
  local whole
  whole=$(wc -l <"$KORVO_DEBUG_TREE" 2>/dev/null) || return 0
  head -n "$whole" "$KORVO_DEBUG_TREE" | grep -F "\"id\":\"$tree_root\"" | tail -n 1
}
in_add_window() { local saved=$tree_root; tree_root=korvo-machines-window; "$@"; local rc=$?; tree_root=$saved; return $rc; }
# A click at the middle of element $1 of the Add Machine window ($aid), which has no menu bar:
# its tree's points are its X window's.
add_click() {
  tree_root=korvo-machines-window
  local x=$(($(field "$1" x) + $(field "$1" w) / 2)) y=$(($(field "$1" y) + $(field "$1" h) / 2))
  tree_root=korvo-root
  local geometry left top
  geometry=$(xwininfo -id "$aid")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  xdotool mousemove $((left + x)) $((top + y))
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
add_window() {
  for _ in $(seq $((100 * wait_scale))); do
    local found
    found=$(xdotool search --all --onlyvisible --pid "$1" --name '^Add Machine$' 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
add_shows() { in_add_window shows_text "$1"; }
logged() { grep -q -- "$1" "$work/dasko.log"; }
# The pixels of the Add Machine window's profile id field (a text field draws its text itself, so
# the tree does not hold it): the same as when it was empty, or not.
id_field_pixels() {
  tree_root=korvo-machines-window
  local crop="$(field korvo-machine-field-id w)x$(field korvo-machine-field-id h)"
  crop+="+$(field korvo-machine-field-id x)+$(field korvo-machine-field-id y)"
  tree_root=korvo-root
  import -window "$aid" -crop "$crop" rgb:- | md5sum
}
id_field_empty() { test "$(id_field_pixels)" = "$empty_id_field"; }
id_field_typed() { ! id_field_empty; }
more_lists() { test "$(list_calls)" -gt "$lists"; }

"$fake_dasko" server start || fail "the fake daemon did not start"
cd "$work" || exit 1
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-tab-bar && open_settings; then
  check "a card for m1" wait_for has_id korvo-machine-card-m1
  check "a card for m2" has_id korvo-machine-card-m2
  check "none for this computer" gone korvo-machine-card-local
  check "m2 reads disabled" shows_text disabled
  check "REMOTE MACHINES scrolls into the window" scroll_to 5 korvo-machines-add
  click korvo-machines-add
  if aid=$(add_window $pid); then
    geometry=$(xdotool getwindowgeometry "$aid")
    check "Add Machine is 560x300 ($(grep -o 'Geometry: .*' <<<"$geometry"))" \
      grep -q "Geometry: 560x300" <<<"$geometry"
    check "at least 440 by 280" \
      grep -q "minimum size: 440 by 280" <<<"$(xprop -id "$aid" WM_NORMAL_HINTS)"
    check "the form is drawn" wait_for in_add_window has_id korvo-machine-field-host

    empty_id_field=$(id_field_pixels)
    lists=$(list_calls)
    # No window manager gives the new window the keyboard.
    xdotool windowfocus --sync "$aid" 2>/dev/null
    add_click korvo-machine-field-id
    xdotool type --delay 50 m3
    add_click korvo-machine-field-host
    xdotool type --delay 50 h3
    check "the profile id field shows what was typed" wait_for id_field_typed
    xdotool key Return
    check "the stub adds m3 on h3" wait_for logged 'machine add m3 --host h3$'
    check "the window reads Added \`m3\`." wait_for add_shows 'Added `m3`.'
    check "with its fields empty" wait_for id_field_empty
    check "the main window asks for the list again ($lists before)" wait_for more_lists
    check "and shows a card for m3" wait_for has_id korvo-machine-card-m3
    scroll_to 5 korvo-machine-card-m3
    shot add-machine-added
    [ -n "$shots" ] && import -window "$aid" "$shots/add-machine-window.png"

    add_click korvo-machine-field-id
    xdotool type --delay 50 m4
    add_click korvo-machine-field-host
    xdotool type --delay 50 -- "-oProxyCommand=touch pwned"
    xdotool key Return
    check "an option as host is refused" \
      wait_for add_shows '`-oProxyCommand=touch pwned` is not a valid profile id or SSH host'
    check "and nothing is asked of the daemon" bash -c "! grep -q 'machine add m4' '$work/dasko.log'"
    check "and no file pwned" test ! -e "$work/pwned"
    [ -n "$shots" ] && import -window "$aid" "$shots/add-machine-refused.png"
  else
    fail "Add Machine opened no window"
  fi
else
  fail "no window whose korvo menu opens Settings"
fi
stop $pid
stop_fake
finish
