#!/usr/bin/env bash
# Two steps of a person's path through scripts/run's window on a real X server (run under
# xvfb-run): the Home composer starting the demo agent from a prompt typed after a click in its
# writing area, and Close pane from the toolbar of one of two split panes.
#   xvfb-run -a -s "-screen 0 1920x1080x24" live_composer_and_toolbar_x11_test.sh RUN_DEMO KORVO FAKE_DASKO
set -u
run_demo=$1
korvo=$2
fake_dasko=$3
source "$(dirname "$0")/../../korvo/gui/window/testing/x11_test_lib.sh"

start_demo "$run_demo" "$korvo" "$fake_dasko"
agent_rows() { count_ids '^korvo-agent-local-'; }

# --- the Home composer starts the demo agent from a typed prompt
rows_before=$(agent_rows)
click korvo-overview
within 5 has_id korvo-home-prompt || fail "no Home composer"
click korvo-home-prompt
xdotool type --delay 25 "say hello"
xdotool key ctrl+shift+Return
check "the composer starts an agent" within 10 logged_match '"method":"agent.start".*"kind":"claude"'
check "and prompts it with the typed text" within 10 logged_match '"method":"agent.prompt".*"text":"say hello"'
check "a second agent's row appears" within 10 eval '[ "$(agent_rows)" -gt "$rows_before" ]'

# --- Close pane from the pane's toolbar, back on the session's first tab
click korvo-tab-1
xdotool key ctrl+shift+alt+p; sleep 0.8
xdotool key Down Down Down Return  # "Split Vertical"
if ! within 10 has_id korvo-pane-card-1; then
  fail "no split to close a pane of"
  finish
fi
xdotool key ctrl+shift+alt+p; sleep 0.8
toolbar_row=$(last_tree | jq -r '
  reduce .elements[] as $e ({row: null, hit: null};
    if (($e.id // "") | test("^korvo-palette-[0-9]+$")) then .row = ($e.id | ltrimstr("korvo-palette-") | tonumber)
    elif $e.text == "Show Pane Toolbar" and .hit == null then .hit = .row else . end) | .hit')
for _ in $(seq "${toolbar_row:-0}"); do xdotool key Down; done
xdotool key Return
check "the pane toolbar shows" within 5 has_id korvo-pane-close
click korvo-pane-close
check "Close pane asks the daemon" within 10 logged '"method":"pane.close"'
check "one pane is left" within 10 gone korvo-pane-card-1

finish
