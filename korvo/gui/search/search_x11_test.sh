#!/usr/bin/env bash
# The session search of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake
# daemon, with a home folder holding a few Claude and Pi transcripts:
#  1. on a fresh configuration folder, the sidebar's Search link asks for consent with this
#     computer ticked, saves that tick, makes no index.db and opens no transcript (strace);
#  2. "Allow indexing" brings the rows, typing a word of one title leaves that row alone, Enter
#     shows its transcript and Escape the rows again;
#  3. Continue on a found Claude session that the daemon cannot resume starts it afresh on its
#     transcript in the idle pane, says "Resumed {title}" and leaves the search page.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" search_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
claude_id=3f2a9c1d-77aa-4b1e-9d00-0123456789ab
write_claude "$HOME/.claude/projects/-work-app/$claude_id.jsonl" /work/app "Port the parser to Rust"
write_claude "$HOME/.claude/projects/-work-web/0f9c2a4e-5b1d-4c8e-9a77-3d2e1f0a6b5c.jsonl" \
  /work/web "Fix the login page"
mkdir -p "$HOME/.pi/agent/sessions/--work-pi--"
cat >"$HOME/.pi/agent/sessions/--work-pi--/2026-01-06T08-00-00-000Z_5a6b.jsonl" <<'JSONL'
{"type":"session","id":"5a6b","cwd":"/work/pi","timestamp":"2026-01-06T08:00:00.000Z"}
{"type":"message","id":"u1","timestamp":"2026-01-06T08:00:01.000Z","message":{"role":"user","content":[{"type":"text","text":"Add a cache"}]}}
JSONL

# The daemon keeps a sidebar band, where the Search link is; it cannot resume the session itself.
sidebar_script "$(cat <<'JSON'
{"pane.current": {"result": {"pane": "%7"}},
 "agent.list": {"result": {"agents": []}},
 "agent.resume": {"error": {"code": "internal",
                            "message": "no resumable session"}}}
JSON
)"

# strace ends when the program it runs does; killing strace itself would leave the program running.
stop_traced() {
  local program
  program=$(ps -o pid= --ppid "$1" | head -1)
  [ -n "$program" ] && kill $program 2>/dev/null
  wait "$1" 2>/dev/null
}

start_fake

# 1. Consent on fresh settings, under strace (the window is the traced program's, found by name).
strace -f -qq -e trace=openat -o "$work/openat.log" "$korvo" >"$work/korvo-1.log" 2>&1 &
pid=$!
if id=$(main_window) && wait_for has_id korvo-search; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  click korvo-search
  check "the link shows the consent" wait_for has_id korvo-search-consent
  check "this computer is offered" has_id korvo-search-source-local
  check "its tick is saved" wait_for setting_holds '.index_machines == ["local"]'
  check "indexing stays off" setting_holds '(.index_agents // false) == false'
  check "no index.db" test ! -e "$KORVO_HOME/index.db"
  shot consent
else
  fail "no window with the Search link"
fi
stop_traced $pid
check "no transcript was opened" bash -c "! grep -E '$HOME/\\.(claude|pi)' '$work/openat.log'"

# 2. Rows, typing, a transcript and back.
start_korvo
if open_window korvo-search; then
  click korvo-search
  wait_for has_id korvo-search-allow
  click korvo-search-allow
  check "allowing brings the rows" wait_for has_id korvo-search-row-2
  check "indexing is on" wait_for setting_holds '.index_agents == true'
  shot rows
  click korvo-search-field
  xdotool type --delay 80 parser
  check "a word of one title leaves its row" wait_for gone korvo-search-row-1
  check "that row is the parser's" shows_text "Port the parser to Rust"
  check "the other titles are gone" wait_for no_text "Fix the login page"
  xdotool key Return
  check "Enter shows the session page" wait_for has_id korvo-session-page
  check "with its transcript's pieces" wait_for shows_text "Parser ported, tests pass."
  shot session
  xdotool key Escape
  check "Escape shows the rows again" wait_for has_id korvo-search-row-0
  check "and leaves the session page" gone korvo-session-page

  # 3. Continue on the parser's session.
  click korvo-search-row-0
  wait_for has_id korvo-session-continue
  click korvo-session-continue
  check "the toast says it resumed" wait_for shows_text "Resumed Port the parser to Rust"
  check "the search page is gone" wait_for gone korvo-page-search
  shot resumed
  # The toast may show before the last request reaches the daemon's log.
  requests_are() {
    local requests
    requests=$(sed -n '/"method":"workspace.open"/,$p' "$FAKE_DASKO_LOG" |
      grep -oE '"method":"(workspace\.open|agent\.resume|agent\.start|pane\.focus)"' | tr '\n' ' ')
    test "$requests" = "$1"
  }
  check "workspace.open, agent.resume, agent.start, pane.focus in order" wait_for requests_are \
    '"method":"workspace.open" "method":"agent.resume" "method":"agent.start" "method":"pane.focus" '
  check "the session's folder is opened" logged_match '"method":"workspace.open","params":{"path":"/work/app"}'
  check "the agent starts afresh on the transcript in the idle pane" logged_match \
    "\"method\":\"agent.start\",\"params\":{\"name\":\"claude-3f2a9c1d\",\"kind\":\"claude\",\"args\":\[\"--resume\",\"$claude_id\"\],\"pane\":\"%7\"}"
  check "then that pane is focused" logged_match '"method":"pane.focus","params":{"pane":"%7"}'
else
  fail "no window with the Search link"
fi
finish
