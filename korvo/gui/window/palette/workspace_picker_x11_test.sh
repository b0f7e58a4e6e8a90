#!/usr/bin/env bash
# The Open Workspace dialog on a real X server (run under xvfb-run with a 1920x1080 screen), read
# through KORVO_DEBUG_TREE and driven with xdotool against the fake daemon, with HOME a scratch
# tree (alpha/beta and a hidden folder): the sidebar's "+" opens the dialog at HOME, its endpoint
# menu offers only this computer and Escape folds it, a click on alpha's row moves into it, Down
# to beta and Enter move into beta, and "Open this folder" asks the daemon for workspace.open at
# HOME/alpha/beta; the dialog closes and a key typed next reaches the daemon. The screenshots of
# the dialog and its menu go to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" workspace_picker_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../testing/x11_test_lib.sh"
shots=${shots:-$work/shots}

homes
unset SHELL
mkdir -p "$HOME/alpha/beta" "$HOME/.hidden"
# The daemon keeps a sidebar band, where the WORKSPACES header and its "+" are.
sidebar_script

# The sidebar's sections fill in as their answers arrive (GitHub's notice pushes WORKSPACES
# down), so the "+" is clicked once its place has held for half a second, and again while the
# dialog has not come.
open_dialog() {
  local until=$((SECONDS + 30 * wait_scale)) last="" now held=0
  while [ $SECONDS -lt $until ]; do
    now=$(centre korvo-workspaces-open)
    if [ -n "$now" ] && [ "$now" = "$last" ]; then
      held=$((held + 1))
    else
      held=0
    fi
    last=$now
    if [ $held -ge 5 ]; then
      click korvo-workspaces-open
      local opened_by=$((SECONDS + 3 * wait_scale))
      while [ $SECONDS -lt $opened_by ]; do
        has_id korvo-picker-enter && return 0
        sleep 0.1
      done
      held=0
    fi
    sleep 0.1
  done
  return 1
}
opened_at() {
  grep '"method":"workspace.open"' "$FAKE_DASKO_LOG" 2>/dev/null | grep -qF "\"path\":\"$1\""
}

start_fake
start_korvo
if open_window korvo-workspaces-open; then
  check "the sidebar's + opens the dialog" open_dialog
  check "at HOME" wait_for shows_text "$HOME"
  check "listing alpha" wait_for shows_text alpha
  check "but not the hidden folder" no_text .hidden
  check "with its footer" has_id korvo-picker-open

  click korvo-picker-endpoint
  check "the endpoint button unfolds its menu" wait_for has_id korvo-picker-endpoint-menu-enter
  check "with Local alone" gone korvo-picker-endpoint-1
  check "marked current" shows_text current
  check "and online" shows_text online
  check "a screenshot of the endpoint menu" shot workspace-picker-endpoints "$id"
  xdotool key Escape
  check "Escape folds the menu and leaves the dialog open" wait_for gone korvo-picker-endpoint-menu-enter
  check "still open" has_id korvo-picker-enter

  # ~, .., then alpha.
  click korvo-picker-entry-2
  check "a click on alpha's row moves into it" wait_for shows_text "$HOME/alpha"
  check "which lists beta" wait_for shows_text beta
  xdotool key Down Down Return
  check "Down to beta and Enter move into beta" wait_for shows_text "$HOME/alpha/beta"
  check "a screenshot of the dialog" shot workspace-picker "$id"

  click korvo-picker-open
  check "Open this folder asks the daemon for workspace.open at HOME/alpha/beta" \
    wait_for opened_at "$HOME/alpha/beta"
  check "and closes the dialog" wait_for gone korvo-picker-enter

  keys=$(count_logged "Key code=")
  more_keys() { [ "$(count_logged 'Key code=')" -gt "$keys" ]; }
  xdotool type --delay 50 q
  check "a key typed next reaches the daemon" wait_for more_keys
else
  fail "no window with the WORKSPACES header's +"
fi
finish
