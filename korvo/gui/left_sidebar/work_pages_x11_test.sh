#!/usr/bin/env bash
# The work pages reached from the program's left sidebar on a real X server (run under xvfb-run
# with a 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool against the fake
# daemon: Tasks, Orchestration, Mission Control and Automations each show their page with the
# daemon's tasks, agent and automation; Mission Control's snapshot is asked for only once a page
# needs it; on each page Escape first clears the selection, then leaves the page, and the next
# key reaches the terminal. Screenshots of the four pages go to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" work_pages_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
shots=${shots:-$work/shots}

homes
# Two tasks, the second waiting on the first; one agent and one automation in the snapshot. The
# daemon keeps a sidebar band, where the links are.
sidebar_script "$(cat <<'JSON'
{"pane.current": {"result": {"pane": "%7"}},
 "task.list": {"result": {"tasks": [
   {"id": "t1", "title": "Build the parser", "status": "queued"},
   {"id": "t2", "title": "Test the parser", "status": "queued", "deps": ["t1"]}]}},
 "mission.snapshot": {"result": {
   "rows": [{"agent": "claude", "state": "blocked", "pane": "7"}],
   "automation": {"rows": [{"id": "a", "name": "Nightly review", "state": "scheduled"}]}}}}
JSON
)"

# Page $1 ("tasks" …): a click on row $2 selects it and shows $3; Escape clears the selection and
# the page stays; Escape again leaves it, and the key typed next ($4) reaches the daemon.
escape_steps() {
  local page=korvo-page-$1
  click "$2"
  check "$1: a row click shows its detail" wait_for has_id "$3"
  xdotool key Escape
  check "$1: Escape clears the selection" wait_for gone "$3"
  check "$1: and the page stays" has_id "$page"
  xdotool key Escape
  check "$1: a second Escape leaves the page" wait_for gone "$page"
  xdotool type "$4"
  check "$1: the next key reaches the terminal" wait_for logged "Key code=Char(\"$4\")"
}

start_fake
start_korvo
if open_window korvo-automations; then
  check "the feed lists both tasks" wait_for logged '"method":"task.list"'
  sleep 1
  check "no mission snapshot before a work page opens" eval "! logged_match '\"mission.snapshot\"'"

  click korvo-tasks
  check "Tasks shows its page" wait_for has_id korvo-page-tasks
  check "with both tasks" wait_for shows_text "Build the parser"
  check "both titles" shows_text "Test the parser"
  check "a screenshot of Tasks" shot tasks "$id"

  click korvo-orchestration
  check "Orchestration shows the board" wait_for has_id korvo-page-orchestration
  check "with two cards" wait_for eval '[ "$(count_ids ^korvo-board-card-)" -eq 2 ]'
  check "a screenshot of the board" shot orchestration "$id"

  click korvo-mission
  check "Mission Control shows its page" wait_for has_id korvo-page-mission
  check "with the agent's row" wait_for has_id korvo-mission-row-pane:7
  check "a screenshot of Mission Control" shot mission "$id"

  click korvo-automations
  check "Automations shows its page" wait_for has_id korvo-page-automations
  check "with the automation's row" wait_for has_id korvo-automations-row-a
  check "its name" shows_text "Nightly review"
  check "a screenshot of Automations" shot automations "$id"

  escape_steps automations korvo-automations-row-a korvo-automations-slide a
  click korvo-mission
  check "Mission Control again" wait_for has_id korvo-mission-row-pane:7
  escape_steps mission korvo-mission-row-pane:7 korvo-mission-actions m
  click korvo-tasks
  check "Tasks again" wait_for has_id korvo-task-t1
  escape_steps tasks korvo-task-t1 korvo-tasks-side t
  click korvo-orchestration
  check "the board again" wait_for has_id korvo-board-card-t1
  escape_steps orchestration korvo-board-card-t1 korvo-tasks-side o
else
  fail "no window with the work pages' links"
fi
finish
