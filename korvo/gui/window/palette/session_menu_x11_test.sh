#!/usr/bin/env bash
# The session menu on a real X server (run under xvfb-run with a 1920x1080 screen), read through
# KORVO_DEBUG_TREE and driven with xdotool against two fake daemons, "default" and "work": the
# session button opens the menu, a drag on the title bar leaves the window and the menu where
# they were, and a click on "work" attaches the window to that session. The menu's screenshot
# goes to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" session_menu_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../testing/x11_test_lib.sh"
shots=${shots:-$work/shots}

homes
fake_script <<<'{"steps": [{"frame": {}}], "api": {"default": {"result": {}}}}'

geometry() { xwininfo -id "$id" | grep -E 'Absolute|Width|Height'; }
# A press on the title bar's free band, moved by 200, 120 and let go.
drag_header() {
  local x y w h sx sy
  read -r x y w h < <(box korvo-header-drag)
  read -r sx sy < <(tree_screen_point "$id" $((x + w * 7 / 10)) $((y + h / 2)))
  x=$sx y=$sy
  xdotool mousemove "$x" "$y" mousedown 1
  sleep 0.2
  xdotool mousemove "$((x + 100))" "$((y + 60))"
  sleep 0.1
  xdotool mousemove "$((x + 200))" "$((y + 120))"
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}

FAKE_DASKO_LOG=$work/default.log start_fake
FAKE_DASKO_LOG=$work/work.log start_fake work
start_korvo
if open_window korvo-session-button; then
  check "the window attaches to the default session" wait_for logged "Hello version=" "$work/default.log"
  click korvo-session-button
  check "the button opens the menu" wait_for has_id korvo-session-menu-enter
  check "with a row for each session" wait_for has_id korvo-menu-session-work
  check "and the default one" has_id korvo-menu-session-default
  check "a screenshot of the menu" shot session-menu "$id"

  before=$(geometry)
  drag_header
  check "a title-bar drag leaves the window where it was" test "$(geometry)" = "$before"
  check "and the menu open" has_id korvo-session-menu-enter

  check "work's daemon has no client yet" bash -c "! grep -qF 'Hello version=' '$work/work.log'"
  click korvo-menu-session-work
  check "a click on work attaches the window to it" wait_for logged "Hello version=" "$work/work.log"
  check "and closes the menu" wait_for gone korvo-session-menu-enter
else
  fail "no window with its session button"
fi
finish
