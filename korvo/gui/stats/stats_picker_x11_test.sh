#!/usr/bin/env bash
# The statistics page's machine picker on a real X server (run under xvfb-run with a 1920x1080
# screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake daemon. The
# daemon binary is a stub that answers the machine list with m1 ("Build box") and hands every
# other command to the fake daemon; ssh is a stand-in that reaches nothing. Two Claude transcripts
# of the last hours are this computer's, and index.db holds a session of m1 an hour ago; both
# machines are indexed:
#  1. after the Insights link the picker reads "All machines" over SESSIONS 3;
#  2. a click opens its menu; the third option limits SESSIONS to m1's one session and the
#     button reads "Build box";
#  3. opened again, a press outside the menu closes it and keeps the choice.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" stats_picker_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
export PATH=$work/bin:$PATH
mkdir -p "$KORVO_HOME" "$work/bin"
echo '{"index_agents": true, "index_machines": ["local", "m1"]}' >"$KORVO_HOME/settings.json"

cat >"$work/machines.json" <<'JSON'
{"machines": [{"id": "m1", "label": "Build box", "destination": "box",
               "remote_binary": "/opt/dasko", "enabled": true}]}
JSON
cat >"$work/bin/dasko" <<SH
#!/bin/sh
case "\$*" in
  *"machine list --json") cat "$work/machines.json" ;;
  *) exec "$fake_dasko" "\$@" ;;
esac
SH
printf '#!/bin/sh\necho "ssh: box: no route" >&2\nexit 255\n' >"$work/bin/ssh"
chmod +x "$work/bin/dasko" "$work/bin/ssh"
export DASKO_BIN=$work/bin/dasko

# This computer's two sessions of the last hours.
for session in a1:1 a2:3; do
  write_claude "$HOME/.claude/projects/-work-app/3f2a9c1d-77aa-4b1e-9d00-0123456789${session%:*}.jsonl" \
    /work/app "Session ${session%:*}" "-${session#*:} hours"
done

# m1's session in the index as the program writes it (schema 3).
python3 - "$KORVO_HOME/index.db" <<'PY'
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE sessions (machine TEXT NOT NULL, path TEXT NOT NULL, agent TEXT NOT NULL,
  session_id TEXT NOT NULL, cwd TEXT NOT NULL, title TEXT NOT NULL, branch TEXT NOT NULL,
  started INTEGER NOT NULL, updated INTEGER NOT NULL, size INTEGER NOT NULL,
  PRIMARY KEY (machine, path));
CREATE INDEX sessions_updated ON sessions (updated DESC);
CREATE TABLE usage (machine TEXT NOT NULL, path TEXT NOT NULL, hour INTEGER NOT NULL,
  model TEXT NOT NULL, input INTEGER NOT NULL, output INTEGER NOT NULL,
  cache_read INTEGER NOT NULL, cache_write INTEGER NOT NULL, turns INTEGER NOT NULL,
  cost_micros INTEGER NOT NULL, recorded INTEGER NOT NULL, PRIMARY KEY (machine, path, hour, model));
CREATE INDEX usage_hour ON usage (hour);
PRAGMA user_version = 3;
""")
now = int(time.time())
path = "/home/dev/.claude/projects/-srv-api/m1-session.jsonl"
db.execute("INSERT INTO sessions VALUES ('m1', ?, 'claude', 'm1-session', '/srv/api', 'Build the API',"
           " 'main', ?, ?, 100)", (path, now - 3600, now - 3600))
db.execute("INSERT INTO usage VALUES ('m1', ?, ?, 'claude-sonnet-4-5', 500, 50, 0, 0, 1, 1000, 1)",
           (path, now // 3600 - 1))
db.commit()
PY

sidebar_script '{"agent.list": {"result": {"agents": []}}}'

start_fake
start_korvo
if open_window korvo-stats; then
  # 1. Both machines' figures under "All machines".
  click korvo-stats
  check "the link shows the page" wait_for has_id korvo-page-stats
  check "the picker is there" wait_for has_id korvo-stats-machine-picker
  check "SESSIONS counts both machines" wait_for tile_is SESSIONS 3
  check "the picker reads All machines" shows_text "All machines"
  # 2. The menu, then m1.
  click korvo-stats-machine-picker
  check "a click opens the menu" wait_for has_id korvo-stats-machine-menu
  check "m1 is its third option" has_id korvo-stats-machine-option-2
  shot menu
  click korvo-stats-machine-option-2
  check "the choice closes the menu" wait_for gone korvo-stats-machine-menu
  check "SESSIONS is m1's" wait_for tile_is SESSIONS 1
  check "the button reads m1's label" shows_text "Build box"
  shot m1
  # 3. A press outside.
  click korvo-stats-machine-picker
  check "the menu opens again" wait_for has_id korvo-stats-machine-menu
  click korvo-stats-clock
  check "a press outside closes it" wait_for gone korvo-stats-machine-menu
  check "the choice stays" tile_is SESSIONS 1
  shot closed
else
  fail "no window with the Insights link"
fi
finish
