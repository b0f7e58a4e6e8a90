#!/usr/bin/env bash
# The overview's agent sections and reply box in the program's window on a real X server (run
# under xvfb-run with a 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool,
# against the fake daemon, whose script lists a working and an idle agent and answers "agent.read"
# with a screen:
#  1. the sidebar's Home link shows WORKING NOW and IDLE AGENTS with a row each;
#  2. a click on the idle row reads its screen (60 lines) and shows it under "ON SCREEN";
#  3. "go on" and Enter prompt the agent with it, toast "Reply sent" and close the box.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" overview_agents_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
sidebar_script "$(cat <<'JSON'
{"agent.list": {"result": {"agents": [
   {"pane": "%3", "agent": "claude", "name": "builder", "status": "working", "cwd": "/work/app"},
   {"pane": "%5", "agent": "claude", "name": "", "status": "idle", "cwd": "/work/proj/",
    "workspace_name": "proj"}]}},
 "agent.read": {"result": {"text": "\nRan the tests.\r\n\r\nAll 12 passed.\r\n"}}}
JSON
)"

# The fake logged a request of method $1 whose params hold the JSON value $2 under key $3.
logged_with() {
  jq -e --arg m "$1" --arg k "$3" --argjson v "$2" \
    'select(.method? == $m and .params[$k] == $v)' "$FAKE_DASKO_LOG" >/dev/null 2>&1 ||
    grep -F "\"method\":\"$1\"" "$FAKE_DASKO_LOG" | grep -qF "\"$3\":$2"
}

start_fake
start_korvo
if open_window korvo-overview; then
  # 1. The Home link.
  click korvo-overview
  check "the Home link shows the overview" wait_for has_id korvo-overview-scroll
  check "the working agent under WORKING NOW" wait_for has_id "korvo-overview-WORKING NOW-0"
  check "named by its name" holds_text "korvo-overview-WORKING NOW-0" "builder"
  check "the idle agent under IDLE AGENTS" has_id "korvo-overview-IDLE AGENTS-0"
  check "titled by its folder" holds_text "korvo-overview-IDLE AGENTS-0" "proj"
  shot agents

  # 2. The reply box on the idle agent.
  click "korvo-overview-IDLE AGENTS-0"
  check "a click opens the reply box" wait_for has_id korvo-overview-reply-box
  check "which reads the agent's screen, 60 lines" wait_for logged_with agent.read 60 lines
  check "shown under ON SCREEN" wait_for shows_text "ON SCREEN"
  check "with its last lines" wait_for holds_text korvo-overview-reply-screen "All 12 passed."
  check "and no carriage return" holds_text korvo-overview-reply-screen "Ran the tests."
  shot reply-box

  # 3. A reply.
  xdotool type --delay 60 "go on"
  xdotool key Return
  check "Enter prompts the agent with the text" wait_for logged_with agent.prompt '"go on"' text
  check "toasts Reply sent" wait_for shows_text "Reply sent"
  check "and closes the box" wait_for gone korvo-overview-reply-box
  shot replied
else
  fail "no window with the Home link"
fi
finish
