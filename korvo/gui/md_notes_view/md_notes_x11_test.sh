#!/usr/bin/env bash
# The Markdown notes on a real X server (run under xvfb-run), read through KORVO_DEBUG_TREE and
# driven with xdotool, over a fake daemon with two agents whose workspace is a checkout holding
# docs/guide.md: an md-notes.json with two notes on it is read into korvo.db at the start; Quick
# Open ("guide", Enter) shows the file with the pill "Notes · 2"; the pill opens the list, "Tick
# all" ticks both and a click on the second agent prompts that agent's pane with the notes'
# text; the toast says so and the database records the agent's name on both notes.
#   xvfb-run -a -s "-screen 0 1920x1080x24" md_notes_x11_test.sh KORVO FAKE_DASKO SHOT.png
set -u
korvo=$1
fake_dasko=$2
picture=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
repo=$work/repo
mkdir -p "$KORVO_HOME" "$repo/docs"
guide=$repo/docs/guide.md

printf '# Guide\n\nRun it twice.\n\nThen stop.\n' >"$guide"
commit_files "$repo" first docs/guide.md

cat >"$KORVO_HOME/md-notes.json" <<JSON
{"next_id": 3, "notes": [
  {"id": 1, "endpoint": "local", "path": "$guide", "lines": [3, 3], "quote": "Run it twice.",
   "body": "Once is enough."},
  {"id": 2, "endpoint": "local", "path": "$guide", "lines": null, "quote": "Then stop.",
   "body": " Say why. "}]}
JSON
expected_prompt=$(printf '2 notes on %s:\n\n1. Line 3:\n> Run it twice.\nOnce is enough.\n\n2. Excerpt:\n> Then stop.\nSay why.' "$guide")

checkout_script "$repo" "$(cat <<JSON
{"agent.list": {"result": {"agents": [
   {"pane": "%3", "agent": "claude", "name": "builder", "status": "working", "cwd": "$repo",
    "workspace_id": "w1", "workspace_name": "repo"},
   {"pane": "%5", "agent": "codex", "name": "reviewer", "status": "idle", "cwd": "$repo",
    "workspace_id": "w1", "workspace_name": "repo"}]}},
 "files.tree": {"result": {"root": "$repo", "rows": [
   {"path": "$repo/docs", "name": "docs", "depth": 0, "dir": true, "expanded": true},
   {"path": "$guide", "name": "guide.md", "depth": 1, "dir": false, "expanded": false}]}}}
JSON
)"

# The log's lines are "api <pid> <request>".
prompt_of() {
  grep -F '"method":"agent.prompt"' "$FAKE_DASKO_LOG" 2>/dev/null | sed 's/^[^{]*//' |
    jq -r --arg pane "$1" 'select(.params.target == $pane) | .params.text'
}
prompted() { [ "$(prompt_of %5)" = "$expected_prompt" ]; }
both_sent() { [ "$(store_query "select count(*) from md_notes where sent_to = 'reviewer'")" = 2 ]; }

start_fake
start_korvo
if open_window; then
  open_quick "guide"
  check "Quick Open shows docs/guide.md rendered" wait_for has_id korvo-md-files
  check "with the pill Notes · 2" wait_for shows_text "Notes · 2"
  check "md-notes.json filled the md_notes table" test "$(store_query 'select count(*) from md_notes')" = 2
  check "and was set aside" test -f "$KORVO_HOME/md-notes.json.migrated"
  check "the import is recorded" test "$(store_query "select count(*) from imports where tag = 'md_notes'")" = 1
  click korvo-md-pill-files
  check "the pill opens the list" wait_for has_id korvo-md-notes-list
  check "both agents under SEND TO" wait_for has_id korvo-md-agent1
  click korvo-md-tick-all
  check "Tick all ticks both" wait_for shows_text "2 of 2 to send"
  click korvo-md-agent1
  check "the second agent's pane gets exactly the notes' text" wait_for prompted
  check "nothing goes to the first agent" test -z "$(prompt_of %3)"
  check "the toast says so" wait_for shows_part "Sent 2 notes to reviewer"
  check "both notes record the agent" wait_for both_sent
  check "the list stays open" has_id korvo-md-notes-list
  if [ -n "$picture" ]; then import -window root "$picture" 2>/dev/null; fi
  [ $failures -eq 0 ] || { last_ids | head -80; grep agent.prompt "$FAKE_DASKO_LOG" | head -3; }
else
  fail "no main window"
fi
finish
