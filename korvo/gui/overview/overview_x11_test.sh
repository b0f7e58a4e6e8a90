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
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$KORVO_HOME" "$work/app"

# Transcript lines as korvo_index/scan_test_fixture.h writes them; the parser's is the newest.
write_claude() {  # FILE CWD PROMPT
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<JSONL
{"type":"user","cwd":"$2","gitBranch":"main","timestamp":"2026-01-05T10:00:00.000Z","message":{"role":"user","content":"$3"}}
{"type":"assistant","timestamp":"2026-01-05T10:00:05.000Z","message":{"id":"msg_1","model":"claude-sonnet-4-5","role":"assistant","content":[{"type":"text","text":"Parser ported, tests pass."}],"usage":{"input_tokens":100,"output_tokens":10,"cache_read_input_tokens":7,"cache_creation_input_tokens":3}}}
JSONL
}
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
cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}, {"sidebars": {"revision": 1, "left": {"visible": true, "width": 30}}}],
 "api": {"default": {"result": {}}, "replies": {"agent.list": {"result": {"agents": []}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
gone() { ! has_id "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
shows_text() { texts | grep -qxF "$1"; }
centre() {
  last_tree |
    jq -r --arg id "$1" '[.elements[] | select(.id == $id)] | last |
      "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"'
}
# Whether a text element $2 lies inside the element with id $1.
within() {
  last_tree | jq -e --arg id "$1" --arg text "$2" '
    ([.elements[] | select(.id == $id)] | last) as $box |
    $box != null and any(.elements[]; .text == $text and .x >= $box.x and .y >= $box.y and
                                      .x + .w <= $box.x + $box.w + 1 and
                                      .y + .h <= $box.y + $box.h + 1)' >/dev/null
}
wait_for() { for _ in $(seq $((100 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
click() {
  local x y
  read -r x y < <(centre "$1")
  click_tree_point "$id" "$x" "$y"
}
shot() { import -window root "$shots/$1.png"; }

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-overview; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  # 1. The Home link.
  click korvo-overview
  check "the Home link shows the overview" wait_for has_id korvo-overview-scroll
  check "with the pinned workspace" wait_for has_id korvo-overview-pin-0
  check "named as it was pinned" shows_text "app"
  check "and the sessions the update indexed" wait_for has_id korvo-overview-session-1
  check "the newest first" within korvo-overview-session-0 "Port the parser to Rust"
  check "then the older one" within korvo-overview-session-1 "Fix the login page"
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
  xdotool key ctrl+shift+alt+p
  wait_for has_id korvo-palette-0
  xdotool type --delay 60 Home
  wait_for within korvo-palette-0 Home
  xdotool key Return
  check "the palette's Home opens it again" wait_for has_id korvo-overview-scroll
else
  fail "no window with the Home link"
fi
stop $pid
stop_fake
finish
