#!/usr/bin/env bash
# The statistics page of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake
# daemon, with indexing allowed and a home folder holding a few Claude transcripts (two of the
# last hours, one of twenty days ago):
#  1. the sidebar's Insights link shows the five tiles with the transcripts' figures;
#  2. key "2" chooses the 30 days window, which counts the older session too;
#  3. a transcript written then, and "r", raise the SESSIONS tile by one;
#  4. Sources from the page's menu shows the sources panel; Escape closes it, a second Escape the
#     page.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" stats_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$KORVO_HOME"
echo '{"index_agents": true, "index_machines": ["local"]}' >"$KORVO_HOME/settings.json"

# Transcript lines as korvo_index/scan_test_fixture.h writes them: one prompt and one answer with
# 100 input, 10 output, 7 cache read and 3 cache write tokens, `$2` hours ago.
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
write_claude 3f2a9c1d-77aa-4b1e-9d00-0123456789a3 $((20 * 24))

cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}, {"sidebars": {"revision": 1, "left": {"visible": true, "width": 30}}}],
 "api": {"default": {"result": {}}, "replies": {"agent.list": {"result": {"agents": []}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qx "$1"; }
gone() { ! has_id "$1"; }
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
  # 1. The tiles of the last seven days: two sessions, 120 tokens each.
  click korvo-stats
  check "the link shows the page" wait_for has_id korvo-page-stats
  check "its five tiles" wait_for has_id korvo-stats-tile-4
  check "the window selector" has_id "korvo-stats-range-7 days"
  check "SESSIONS counts the two recent transcripts" wait_for tile_is SESSIONS 2
  check "TOKENS sums their tokens" tile_is TOKENS 240
  check "OUTPUT their output" tile_is OUTPUT 20
  check "the agent row reads its figures" wait_for has_id korvo-stats-agent-0
  shot tiles
  # 2. Thirty days.
  xdotool key 2
  check "\"2\" counts the twenty-day-old session too" wait_for tile_is SESSIONS 3
  shot thirty-days
  # 3. A new transcript, then Refresh.
  write_claude 3f2a9c1d-77aa-4b1e-9d00-0123456789a4 2
  xdotool key r
  check "\"r\" raises SESSIONS by one" wait_for tile_is SESSIONS 4
  # 4. Sources, then Escape twice.
  click korvo-stats-menu
  check "the menu opens" wait_for has_id korvo-stats-menu-list
  click korvo-stats-menu-1
  check "Sources shows the sources panel" wait_for has_id korvo-search-consent
  check "without the tiles" gone korvo-stats-tiles
  shot sources
  xdotool key Escape
  check "Escape closes the sources panel first" wait_for has_id korvo-stats-tiles
  xdotool key Escape
  check "a second Escape closes the page" wait_for gone korvo-page-stats
  shot closed
else
  fail "no window with the Insights link"
fi
stop $pid
stop_fake
finish
