#!/usr/bin/env bash
# The root render of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE: the regions of a window attached to the fake
# daemon in painting order, the install page of a machine without the daemon, and the header strip
# moving the window and maximising it on a double click under a window manager (openbox, when
# installed).
#   xvfb-run -a -s "-screen 0 1920x1080x24" root_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../testing/x11_test_lib.sh"

ids_in_order() {
  local ids; ids=$(last_ids | grep -xF -f <(printf '%s\n' "$@"))
  test "$ids" = "$(printf '%s\n' "$@")"
}

# --- attached to the fake daemon: the regions in painting order
homes attached
start_fake
start_korvo
if open_window korvo-sidebar; then
  check "regions in painting order" ids_in_order korvo-root korvo-window-bg korvo-splitter-tracker \
    korvo-header-drag korvo-main-area korvo-pane-area korvo-sidebar korvo-tab-bar
  check "no install page" bash -c "! tail -1 '$KORVO_DEBUG_TREE' | grep -q korvo-page-install-dasko"
else
  fail "no attached window with its regions"
fi
stop $pid
stop_fake

# --- no daemon and no binary: the install page alone
homes missing
start_korvo
if open_window korvo-page-install-dasko; then
  for region in korvo-sidebar korvo-tab-bar korvo-right-sidebar; do
    check "no $region" bash -c "! tail -1 '$KORVO_DEBUG_TREE' | jq -r '.elements[].id' | grep -qx $region"
  done
  check "the page says so" shows_text "Dasko is not installed"
  for button in korvo-install-dasko korvo-recheck-dasko korvo-install-dasko-manually; do
    check "button $button" has_id $button
  done

  # --- the header strip moves the window, under a window manager
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    before=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    read -r hx hy < <(centre korvo-header-drag)
    xdotool mousemove --window "$id" "$hx" "$hy" mousedown 1
    sleep 0.2
    xdotool mousemove_relative -- -150 40
    sleep 0.2
    xdotool mousemove_relative -- -50 10
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
    after=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    check "a drag on the header moved the window (x $before -> $after)" test "$after" -lt "$before"
    maximised() { xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
    restored() { ! maximised; }
    double_click_header() {
      read -r hx hy < <(centre korvo-header-drag)
      xdotool mousemove --window "$id" "$hx" "$hy" click --repeat 2 --delay 80 1
    }
    double_click_header
    check "a double click on the header maximised the window" within 5 maximised
    sleep 0.6  # past the double-click interval, so the next press counts from one
    double_click_header
    check "a second double click restored it" within 5 restored
    kill $wm 2>/dev/null
  else
    echo "skip: no window manager (openbox) for the header drag"
  fi
else
  fail "no install page without a daemon"
fi
finish
