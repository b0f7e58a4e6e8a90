#!/usr/bin/env bash
# The overview of the program's window on a real X server (run under xvfb-run with a 1920x1080
# screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake daemon, with a
# pinned workspace and indexing on in settings.json and a home folder of titled Claude
# transcripts, which the overview's own index update reads into index.db:
#  1. the sidebar's Home link shows the pinned workspace and the newest session;
#  2. a click on the session row shows its transcript on the session page, whose back button
#     reads "Home", and that button brings the overview back;
#  3. the close button leaves the overview, and the palette's "Home" opens it again.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" overview_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
mkdir -p "$KORVO_HOME" "$work/app"

# The parser's session is the newest.
write_claude "$HOME/.claude/projects/-work-web/0f9c2a4e-5b1d-4c8e-9a77-3d2e1f0a6b5c.jsonl" \
  /work/web "Fix the login page"
touch -d '-2 hours' "$HOME/.claude/projects/-work-web/0f9c2a4e-5b1d-4c8e-9a77-3d2e1f0a6b5c.jsonl"
write_claude "$HOME/.claude/projects/-work-app/3f2a9c1d-77aa-4b1e-9d00-0123456789ab.jsonl" \
  /work/app "Port the parser to Rust"

cat >"$KORVO_HOME/settings.json" <<JSON
{"index_agents": true, "index_machines": ["local"],
 "pinned_workspaces": [{"endpoint": "local", "path": "$work/app", "name": "app"}]}
JSON

# The daemon keeps a sidebar band, where the Home link is.
sidebar_script '{"agent.list": {"result": {"agents": []}}}'

start_fake
start_korvo
if open_window korvo-overview; then
  # 1. The Home link.
  click korvo-overview
  check "the Home link shows the overview" wait_for has_id korvo-overview-scroll
  check "with the pinned workspace" wait_for has_id korvo-overview-pin-0
  check "named as it was pinned" shows_text "app"
  check "and the sessions the update indexed" wait_for has_id korvo-overview-session-1
  check "the newest first" holds_text korvo-overview-session-0 "Port the parser to Rust"
  check "then the older one" holds_text korvo-overview-session-1 "Fix the login page"
  check "the index.db was made" test -s "$KORVO_HOME/index.db"
  shot overview

  # 2. A session and back.
  click korvo-overview-session-0
  check "the row shows the session page" wait_for has_id korvo-session-page
  check "with its transcript" wait_for shows_text "Parser ported, tests pass."
  check "whose way back reads Home" shows_text "Home"
  shot session
  click korvo-session-back
  check "Home brings the overview back" wait_for has_id korvo-overview-close
  check "and the session page goes" gone korvo-session-page

  # 3. Close, then the palette's Home.
  click korvo-overview-close
  check "the close button leaves the overview" wait_for gone korvo-page-overview
  palette_command Home
  check "the palette's Home opens it again" wait_for has_id korvo-overview-scroll
else
  fail "no window with the Home link"
fi
finish
