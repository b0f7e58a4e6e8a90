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

homes
export no_proxy='*'
# Both windows write their frames to the one tree: the main window's are read unless told.
tree_root=korvo-root
mkdir -p "$work/bin"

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

in_add_window() { in_window korvo-machines-window "$@"; }
add_shows() { in_add_window shows_text "$1"; }
# The pixels of the Add Machine window's profile id field (a text field draws its text itself, so
# the tree does not hold it): the same as when it was empty, or not.
id_field_pixels() {
  local x y w h
  read -r x y w h < <(in_add_window box korvo-machine-field-id)
  import -window "$aid" -crop "${w}x$h+$x+$y" rgb:- | md5sum
}
id_field_empty() { test "$(id_field_pixels)" = "$empty_id_field"; }
id_field_typed() { ! id_field_empty; }
more_lists() { test "$(list_calls)" -gt "$lists"; }

start_fake
cd "$work" || exit 1
start_korvo
if open_window korvo-tab-bar && open_settings; then
  check "a card for m1" wait_for has_id korvo-machine-card-m1
  check "a card for m2" has_id korvo-machine-card-m2
  check "none for this computer" gone korvo-machine-card-local
  check "m2 reads disabled" shows_text disabled
  check "REMOTE MACHINES scrolls into the window" scroll_to 5 korvo-machines-add
  click korvo-machines-add
  if aid=$(named_window $pid "Add Machine"); then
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
    in_add_window click_on "$aid" korvo-machine-field-id
    xdotool type --delay 50 m3
    in_add_window click_on "$aid" korvo-machine-field-host
    xdotool type --delay 50 h3
    check "the profile id field shows what was typed" wait_for id_field_typed
    xdotool key Return
    check "the stub adds m3 on h3" wait_for logged_match 'machine add m3 --host h3$' "$work/dasko.log"
    check "the window reads Added \`m3\`." wait_for add_shows 'Added `m3`.'
    check "with its fields empty" wait_for id_field_empty
    check "the main window asks for the list again ($lists before)" wait_for more_lists
    check "and shows a card for m3" wait_for has_id korvo-machine-card-m3
    scroll_to 5 korvo-machine-card-m3
    shot add-machine-added "$id"
    shot add-machine-window "$aid"

    in_add_window click_on "$aid" korvo-machine-field-id
    xdotool type --delay 50 m4
    in_add_window click_on "$aid" korvo-machine-field-host
    xdotool type --delay 50 -- "-oProxyCommand=touch pwned"
    xdotool key Return
    check "an option as host is refused" \
      wait_for add_shows '`-oProxyCommand=touch pwned` is not a valid profile id or SSH host'
    check "and nothing is asked of the daemon" eval "! logged 'machine add m4' '$work/dasko.log'"
    check "and no file pwned" test ! -e "$work/pwned"
    shot add-machine-refused "$aid"
  else
    fail "Add Machine opened no window"
  fi
else
  fail "no window whose korvo menu opens Settings"
fi
finish
