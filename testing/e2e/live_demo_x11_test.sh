#!/usr/bin/env bash
# What scripts/run shows, on a real X server (run under xvfb-run), walked as a person would and
# read through KORVO_DEBUG_TREE, the pane's own copy of its text and the daemon's log: the demo's
# tabs, workspaces and agent; a shell that answers; a narrower window that its shell sees;
# splitting from the palette into two shells, `exit` closing a pane, a new tab; an agent started
# with the Home composer's requests, whose tab, pane and sidebar status follow it; and half a
# minute without a failed read in the window's log or an unknown method in the daemon's. The
# composer's typed prompt and the pane toolbar are live_composer_and_toolbar_x11_test.sh's.
#   xvfb-run -a -s "-screen 0 1920x1080x24" live_demo_x11_test.sh RUN_DEMO KORVO FAKE_DASKO
set -u
run_demo=$1
korvo=$2
fake_dasko=$3
source "$(dirname "$0")/../../korvo/gui/window/testing/x11_test_lib.sh"

# The demo's agent works on a prompt for as long as this file is there.
export DEMO_AGENT_HOLD=$work/agent-at-work
started=$(date +%s)
start_demo "$run_demo" "$korvo" "$fake_dasko"

tab_text() { texts_of "korvo-tab-$1" korvo-tab-; }
tab_is() { tab_text "$1" | grep -qx "$2"; }
tab_has() { tab_text "$1" | grep -q -- "$2"; }
workspace_is() { texts_of "korvo-workspace-local-$1" korvo-workspace- | grep -qx "$2"; }

# --- 1. the demo at a glance, a shell that answers, and a narrower window
check "the tab bar shows the demo's tabs" within 10 eval 'tab_is 1 app && tab_is 2 tests && tab_is 3 agent'
check "the sidebar lists both workspaces" eval 'workspace_is 1 weather-app && workspace_is 2 notes'
check "and the demo's agent" within 10 has_id "korvo-agent-local-%6"
within 10 logged "Resize columns=" || fail "the window reported no grid"
check "the pane shows the shell's prompt" within 10 pane_has_line 'demo:~/projects/weather-app[#$]'
type_line 'echo live-$((6*7))'
check "the shell answers live-42" within 5 pane_has_line 'live-42'

read -r ww wh < <(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
resizes=$(count_logged "Resize columns=")
xdotool windowsize "$id" $((ww / 2)) "$wh"
within 10 more_logged "Resize columns=" "$resizes" || fail "no resize after the window narrowed"
sleep 1.5
type_line 'tput cols'
read -r cols rows _ _ < <(grid_size)
expected=$((cols - $(band_now) - 2))
check "tput cols prints the pane's new width ($expected)" within 5 pane_has_line "$expected"
resizes=$(count_logged "Resize columns=")
xdotool windowsize "$id" "$ww" "$wh"
within 10 more_logged "Resize columns=" "$resizes" || fail "no resize after the window widened again"
sleep 1.5

# --- 2. a split from the palette, each pane its own shell, exit closing a pane; a new tab
xdotool key ctrl+shift+alt+p
within 10 has_id korvo-palette-enter || fail "Ctrl+Shift+Alt+P opened no palette"
xdotool key Down Down Down Return  # "Split Vertical", the palette's fourth command
check "Split Vertical asks the daemon for a split" within 10 logged '"method":"pane.split"'
check "two panes" within 10 has_id korvo-pane-card-1
read -r cols rows _ _ < <(grid_size)
band=$(band_now)
# Two boxes side by side, as the daemon halves its pane area.
left=$(((cols - band) / 2))
# The text of the pane rows from column $1 to $2, copied again until it holds $3 or 10 s have
# passed by the clock: a loaded machine may draw a shell's answer late.
copy_until() {
  local text end=$((SECONDS + 10))
  text=$(copy_cells "$1" 2 "$2" $((rows - 3)))
  while ! grep -q -- "$3" <<<"$text" && [ "$SECONDS" -lt "$end" ]; do
    sleep 0.2
    text=$(copy_cells "$1" 2 "$2" $((rows - 3)))
  done
  printf '%s\n' "$text"
}
type_line 'echo right-pid-$$'  # the new pane, on the right, has the focus
right_text=$(copy_until $((band + left + 1)) $((cols - 2)) 'right-pid-[0-9]')
read -r x y < <(cell_point $((band + 5)) 5)
click_tree_point "$id" "$x" "$y"  # focuses the left pane
type_line 'echo left-pid-$$'
left_text=$(copy_until $((band + 1)) $((band + left - 2)) 'left-pid-[0-9]')
right_pid=$(grep -o 'right-pid-[0-9][0-9]*' <<<"$right_text" | head -1 | cut -d- -f3)
left_pid=$(grep -o 'left-pid-[0-9][0-9]*' <<<"$left_text" | head -1 | cut -d- -f3)
check "each pane runs its own shell (${left_pid:-none}, ${right_pid:-none})" \
  test -n "$left_pid" -a -n "$right_pid" -a "$left_pid" != "$right_pid"
# Closing a pane from its toolbar is checked on its own (live_composer_and_toolbar_x11_test.sh); here
# its shell's `exit` closes it.
type_line 'exit'
check "exit in a pane closes it: one pane is left" within 10 gone korvo-pane-card-1
check "and the daemon says the pane closed" logged "live closed %"

click korvo-new-tab
check "New Tab asks the daemon" within 10 logged '"method":"tab.new"'
check "the tab bar shows the new tab's title" within 10 tab_has 4 weather-app
type_line 'exit'
check "exit in the new tab's pane closes the tab" within 10 gone korvo-tab-4

# --- 3. an agent started with the Home composer's requests, in its order (the composer itself is
# live_composer_and_toolbar_x11_test.sh's)
# A taller window keeps the agents' rows clear of the toasts at the window's foot.
read -r width < <(xwininfo -id "$id" | awk '/Width:/ {print $2}')
xdotool windowsize "$id" "$width" 1040
sleep 1
folder="$demo/korvo/sessions/bright-wren"
mkdir -p "$folder" && git -C "$folder" init --quiet
demo_api '{"id":"1","method":"workspace.open","params":{"path":"'"$folder"'"}}' >/dev/null
pane=$(demo_api '{"id":"2","method":"pane.current","params":{}}' | jq -r .result.pane)
demo_api '{"id":"3","method":"agent.start","params":{"name":"bright-wren","kind":"claude","args":[],"pane":"'"$pane"'"}}' >/dev/null
demo_api '{"id":"4","method":"pane.focus","params":{"pane":"'"$pane"'"}}' >/dev/null
check "the agent's row is in the sidebar" within 10 has_id "korvo-agent-local-$pane"
check "an agent tab appears: its workspace's one tab, named for the agent" within 10 tab_is 1 "demo agent"
# The row's tip names the status. The pointer comes onto the row afresh, as a person's does: a
# frame that moves the rows under a resting pointer drops the tip until the pointer moves.
status_is() {
  local x y w h
  read -r x y w h < <(box "korvo-agent-local-$pane")
  shows_text "Status: $1" && return 0
  xdotool mousemove --window "$id" $((x + w / 2)) $((y - 40 + $(client_top "$id")))
  xdotool mousemove --window "$id" $((x + w / 2)) $((y + h / 2 + $(client_top "$id")))
  sleep 0.6
  shows_text "Status: $1"
}
check "the agent waits for its prompt" within 10 status_is Blocked
touch "$DEMO_AGENT_HOLD"
demo_api '{"id":"5","method":"agent.prompt","params":{"target":"'"$pane"'","text":"say hello"}}' >/dev/null
check "its status is working while it works" within 10 status_is Working
rm -f "$DEMO_AGENT_HOLD"
check "and then it waits for the person again" within 15 status_is Blocked
screen=$(whole_pane)
check "its pane shows the agent's prompt" grep -q '^demo> ' <<<"$screen"
check "and its answer" grep -q 'you said: say hello' <<<"$screen"

# --- 4. half a minute of the window against the daemon
rest=$((30 - ($(date +%s) - started)))
[ "$rest" -gt 0 ] && sleep "$rest"
check "the daemon's log names each method asked" logged_match '^api [0-9]* {"id":"1","method":"tab.list"'
check "no method the daemon does not know" eval '! logged_match "unknown method"'
check "no failed read in the window's log" eval "! grep -q 'chrome read failed' '$demo/korvo/logs/korvo.log'"

finish
