#!/usr/bin/env bash
# A Markdown file rendered in the Files tab on a real X server (run under xvfb-run), read through
# KORVO_DEBUG_TREE and driven with xdotool, over a fake daemon whose workspace is a git checkout
# with a README.md: Quick Open ("READ", Enter) opens it; the document view holds the rendered
# review list with one row per block; a screenshot is kept for a person; side by side, deleting
# the heading's line in the editor leaves one row fewer.
#   xvfb-run -a -s "-screen 0 1920x1080x24" md_view_x11_test.sh KORVO FAKE_DASKO SHOT.png
set -u
korvo=$1
fake_dasko=$2
shot=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
repo=$work/repo
mkdir -p "$DASKO_HOME" "$HOME" "$repo"

# Four blocks: a heading, a paragraph with a code chip, a list and a table.
printf '# Read me\n\nCall `run()`, then go.\n\n1. one\n2. two\n\n| a | b |\n|---|---|\n| c | d |\n' \
  >"$repo/README.md"
git -C "$repo" init -q -b main
git -C "$repo" add README.md
git -C "$repo" -c user.name=korvo -c user.email=korvo@example.com commit -q -m "first"

cat >"$FAKE_DASKO_SCRIPT" <<JSON
{"steps": [{"frame": {}},
           {"workspaces": [{"id": "w1", "name": "repo", "cwd": "$repo", "branch": "main",
                            "index": 1, "active": true}]}],
 "api": {"default": {"result": {}}, "replies": {
   "pane.current": {"result": {"pane": "%1"}},
   "tab.list": {"result": {"tabs": [{"tab": "1", "tab_id": "t1", "active": true, "name": ""}]}},
   "session.snapshot": {"result": {"workspaces": [{"active": true, "cwd": "$repo",
                                                   "tabs": [{"index": 1, "panes": []}]}]}},
   "git.status": {"result": {"branch": "main", "upstream": "", "ahead": 0, "behind": 0}},
   "diff.list": {"result": {"repo": "$repo", "branch": "main", "files": []}},
   "files.tree": {"result": {"root": "$repo", "rows": [
     {"path": "$repo/README.md", "name": "README.md", "depth": 0, "dir": false,
      "expanded": false}]}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
wait_for() { for _ in $(seq $((150 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
rows() { last_ids | grep -c '^korvo-md-row-' ; }
heading_gone() {
  ! last_tree | jq -r '.elements[] | select(.text) | .text' | grep -qxF "Read me" &&
    last_tree | jq -r '.elements[] | select(.text) | .text' | grep -qxF "one"
}
rows_are() { test "$(rows)" = "$1"; }
box() {
  last_tree | jq -r --arg id "$1" \
    '.elements[] | select(.id == $id) | "\(.x | floor) \(.y | floor) \(.w | floor) \(.h | floor)"' |
    head -1
}
# Element $1's box lies inside element $2's.
inside() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah < <(box "$1")
  read -r bx by bw bh < <(box "$2")
  [ -n "${ax:-}" ] && [ -n "${bx:-}" ] && [ "$ax" -ge "$bx" ] && [ "$ay" -ge "$by" ] &&
    [ $((ax + aw)) -le $((bx + bw)) ] && [ $((ay + ah)) -le $((by + bh)) ]
}
click() {
  local x y w h
  read -r x y w h < <(box "$1")
  [ -n "${x:-}" ] || return 1
  click_tree_point "$id" $((x + w / 2)) $((y + h / 2))
  sleep 0.3
}

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-root; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  pause 0.5
  xdotool key ctrl+shift+p
  pause 0.5
  xdotool type --delay 40 "READ"
  pause 0.5
  xdotool key Return
  check "Quick Open shows README.md rendered" wait_for has_id korvo-md-files
  check "in the document view's review area" inside korvo-md-files korvo-files-doc-review
  check "one row per block" wait_for rows_are 4
  if [ -n "$shot" ]; then import -window root "$shot" 2>/dev/null; fi

  has_id korvo-files-doc-split || click korvo-files-doc-edit
  wait_for has_id korvo-files-doc-split && click korvo-files-doc-split
  check "side by side shows the editor beside the rendering" wait_for has_id korvo-md-files
  # A click on the editor's first line, then the heading's line and the blank one selected and
  # deleted.
  read -r ex ey _ _ < <(box korvo-files-editor)
  [ -n "${ex:-}" ] && click_tree_point "$id" $((ex + 60)) $((ey + 12))
  xdotool key --delay 80 Home shift+Down shift+Down BackSpace
  check "deleting the heading leaves one row fewer" wait_for rows_are 3
  check "and no stale row: the rendering lost the heading" wait_for heading_gone
  [ $failures -eq 0 ] || { echo "--- window log"; tail -30 "$work/korvo.log"; last_ids | head -80; }
else
  fail "no main window"
fi
stop $pid
stop_fake
finish
