#!/usr/bin/env bash
# The pinned workspaces menu on a real X server (run under xvfb-run with a 1920x1080 screen), read
# through KORVO_DEBUG_TREE and driven with xdotool against the fake daemon: with two pins of the
# window's session stored, the sidebar's pinned button opens the menu, a click on the second pin
# opens that workspace and closes the menu, and a press on the terminal reaches the daemon again.
# The menu's screenshot goes to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" pinned_menu_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../testing/x11_test_lib.sh"
shots=${shots:-$work/shots}

homes
mkdir -p "$work/app" "$work/proj"
# The daemon keeps a sidebar band, where the pinned button is.
sidebar_script

more_presses() { [ "$(count_logged 'Mouse kind=')" -gt "$1" ]; }
# Whether the program has made its store (read only: a plain open would make an empty file).
has_store() {
  [ -s "$KORVO_HOME/korvo.db" ] &&
    sqlite3 -readonly "$KORVO_HOME/korvo.db" "SELECT COUNT(*) FROM docs" >/dev/null 2>&1
}

start_fake
# A first start makes the program's store; the two pins go in while it is closed.
start_korvo
main_window $pid >/dev/null || fail "no window on the first start"
wait_for has_store || fail "the first start made no store"
stop $pid
sqlite3 "$KORVO_HOME/korvo.db" "INSERT OR REPLACE INTO docs (name, body, updated) VALUES ('ui_state',
  '{\"pinned_workspaces\": [{\"endpoint\": \"local\", \"path\": \"$work/app\", \"name\": \"app\"},
    {\"endpoint\": \"local\", \"path\": \"$work/proj\", \"name\": \"proj\"}]}', 0)" ||
  fail "the pins were not stored"

start_korvo
if open_window korvo-pinned-button; then
  click korvo-pinned-button
  check "the pinned button opens the menu" wait_for has_id korvo-pinned-menu-enter
  check "with the first pin" has_id korvo-pinned-0
  check "and the second" has_id korvo-pinned-1
  check "a screenshot of the menu" shot pinned-menu "$id"

  click korvo-pinned-1
  check "a click on the second pin opens its workspace" \
    wait_for logged "\"method\":\"workspace.open\""
  check "at its path" bash -c "grep '\"method\":\"workspace.open\"' '$FAKE_DASKO_LOG' | grep -qF '$work/proj'"
  check "and closes the menu" wait_for gone korvo-pinned-menu-enter

  presses=$(count_logged "Mouse kind=")
  click korvo-pane-area
  check "a press on the terminal reaches the daemon again" wait_for more_presses "$presses"
else
  fail "no window with the pinned button"
fi
finish
