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

homes
mkdir -p "$KORVO_HOME"
echo '{"index_agents": true, "index_machines": ["local"]}' >"$KORVO_HOME/settings.json"

# Two sessions of the last hours and one of twenty days ago.
session() {
  write_claude "$HOME/.claude/projects/-work-app/3f2a9c1d-77aa-4b1e-9d00-0123456789$1.jsonl" \
    /work/app "Session $1" "-$2 hours"
}
session a1 1
session a2 3
session a3 $((20 * 24))

sidebar_script '{"agent.list": {"result": {"agents": []}}}'

start_fake
start_korvo
if open_window korvo-stats; then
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
  session a4 2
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
finish
