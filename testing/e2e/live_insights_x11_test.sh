#!/usr/bin/env bash
# The Insights page of what scripts/run shows, on a real X server (run under xvfb-run), walked as
# a person would and read through KORVO_DEBUG_TREE: the sidebar's Insights link asks for consent
# on the demo's fresh settings; "Allow indexing" reads the demo home's three Claude sessions of
# the last days, and the page shows them in its tiles, its top agent, model and project; "4"
# chooses All time; Escape closes the page.
#   xvfb-run -a -s "-screen 0 1920x1080x24" live_insights_x11_test.sh RUN_DEMO KORVO FAKE_DASKO
set -u
run_demo=$1
korvo=$2
fake_dasko=$3
source "$(dirname "$0")/../../korvo/gui/window/testing/x11_test_lib.sh"

start_demo "$run_demo" "$korvo" "$fake_dasko" has_id korvo-stats

row_has() { texts_of "$1" | grep -qF -- "$2"; }

click korvo-stats
check "Insights asks for consent on fresh settings" within 10 has_id korvo-search-allow
click korvo-search-allow
check "allowing shows the tiles" within 20 has_id korvo-stats-tile-4
check "SESSIONS counts the demo's three sessions" within 20 tile_is SESSIONS 3
check "ACTIVE DAYS counts their days" tile_is "ACTIVE DAYS" 3
check "the top agent is Claude" row_has korvo-stats-agent-0 Claude
check "with its three sessions" row_has korvo-stats-agent-0 "· 3 sessions"
check "the top model is the demo's" row_has korvo-stats-model-0 claude-sonnet-4-5
check "the top project is the demo checkout" row_has korvo-stats-project-0 weather-app
xdotool key 4
check "\"4\" chooses All time" within 10 row_has korvo-stats-cost "All time"
xdotool key Escape
check "Escape closes the page" within 10 gone korvo-page-stats
finish
