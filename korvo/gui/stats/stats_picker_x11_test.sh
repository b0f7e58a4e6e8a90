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
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=$work/bin:/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION
mkdir -p "$DASKO_HOME" "$KORVO_HOME" "$work/bin"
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

# Transcript lines as korvo_index/scan_test_fixture.h writes them, `$2` hours ago.
write_claude() {  # ID HOURS_AGO
  local file=$HOME/.claude/projects/-work-app/$1.jsonl at
  at=$(date -u -d "-$2 hours" +%Y-%m-%dT%H:%M:%S.000Z)
  mkdir -p "$(dirname "$file")"
  cat >"$file" <<JSONL
{"type":"user","cwd":"/work/app","gitBranch":"main","timestamp":"$at","message":{"role":"user","content":"Session $1"}}
{"type":"assistant","timestamp":"$at","message":{"id":"msg_$1","model":"claude-sonnet-4-5","role":"assistant","content":[{"type":"text","text":"Done."}],"usage":{"input_tokens":100,"output_tokens":10,"cache_read_input_tokens":7,"cache_creation_input_tokens":3}}}
JSONL
}
write_claude 3f2a9c1d-77aa-4b1e-9d00-0123456789a1 1
write_claude 3f2a9c1d-77aa-4b1e-9d00-0123456789a2 3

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

cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}, {"sidebars": {"revision": 1, "left": {"visible": true, "width": 30}}}],
 "api": {"default": {"result": {}}, "replies": {"agent.list": {"result": {"agents": []}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qx "$1"; }
gone() { ! has_id "$1"; }
has_text() { last_tree | jq -e --arg t "$1" '[.elements[] | select(.text == $t)] | length > 0' >/dev/null; }
# The text that follows the text $1 in the tree's order: a tile's value after its label.
after_text() {
  last_tree | jq -r --arg t "$1" '[.elements[] | select(.text) | .text] as $all |
    ($all | index($t)) as $i | if $i == null then "" else $all[$i + 1] end'
}
tile_is() { test "$(after_text "$1")" = "$2"; }
centre() {
  last_tree |
    jq -r --arg id "$1" '.elements[] | select(.id == $id) | "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"' |
    head -1
}
# Polls `"$@"` until it holds or 20 s (times the wait scale) have passed by the clock.
wait_for() {
  local end=$((SECONDS + 20 * wait_scale))
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
click() {
  local x y
  read -r x y < <(centre "$1")
  click_tree_point "$id" "$x" "$y"
}
shot() { import -window root "$shots/$1.png"; }

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-stats; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  # 1. Both machines' figures under "All machines".
  click korvo-stats
  check "the link shows the page" wait_for has_id korvo-page-stats
  check "the picker is there" wait_for has_id korvo-stats-machine-picker
  check "SESSIONS counts both machines" wait_for tile_is SESSIONS 3
  check "the picker reads All machines" has_text "All machines"
  # 2. The menu, then m1.
  click korvo-stats-machine-picker
  check "a click opens the menu" wait_for has_id korvo-stats-machine-menu
  check "m1 is its third option" has_id korvo-stats-machine-option-2
  shot menu
  click korvo-stats-machine-option-2
  check "the choice closes the menu" wait_for gone korvo-stats-machine-menu
  check "SESSIONS is m1's" wait_for tile_is SESSIONS 1
  check "the button reads m1's label" has_text "Build box"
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
stop $pid
stop_fake
finish
