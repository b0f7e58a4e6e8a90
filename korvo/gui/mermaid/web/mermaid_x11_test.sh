#!/usr/bin/env bash
# Mermaid diagrams in the running program on a real X server (run under xvfb-run), read through
# KORVO_DEBUG_TREE and driven with xdotool, over a fake daemon whose workspace is a git checkout
# with docs/flow.md (a heading and a flowchart fence) and docs/many.md (40 distinct diagrams):
# Quick Open ("flow", Enter) shows the fence as the code block captioned "mermaid", which turns by
# itself into the centred diagram; a screenshot is kept for a person. Scrolling many.md draws
# every diagram; afterwards the program idles with at most two "korvo-mermaid" threads. Then a
# label of flow.md's diagram changes in the worktree (diff.list and diff.get are made from
# `git diff -U0`): Ctrl+Shift+B, the file's row and "Changed" show the new diagram in the Changes
# view's review, its block marked changed; a second screenshot (SHOT_changes.png) is kept.
#   xvfb-run -a -s "-screen 0 1920x1080x24" mermaid_x11_test.sh KORVO FAKE_DASKO SHOT.png
set -u
korvo=$1
fake_dasko=$2
picture=${3:-}
source "$(dirname "$0")/../../window/testing/x11_test_lib.sh"
source "$(dirname "$0")/../../window/testing/diff_x11_lib.sh"

homes
export QTWEBENGINE_DISABLE_SANDBOX=1
wait_seconds=30
repo=$work/repo
mkdir -p "$repo/docs"

flow() {
  printf '# Flow\n\n```mermaid\nflowchart LR\n  A[Start] --> B{Ready}\n  B -->|%s| C[Done]\n```\n' "$1" \
    >"$repo/docs/flow.md"
}
flow "go"
for i in $(seq 0 39); do
  printf '```mermaid\nflowchart LR\n  A%s[Step %s] --> B%s[Next %s]\n```\n\n' "$i" "$i" "$i" "$i"
done >"$repo/docs/many.md"
commit_files "$repo" first docs
# The label's change as git sees it, for the daemon's diff.get; the worktree is put back until the
# Changes step makes the change again.
changed_label="go once every check is green"
flow "$changed_label"
hunks=$(git_diff_hunks "$repo" docs/flow.md)
git -C "$repo" checkout -q -- docs/flow.md

checkout_script "$repo" "$(cat <<JSON
{"diff.list": {"result": {"repo": "$repo", "branch": "main", "files": [
   {"path": "docs/flow.md", "layer": "worktree", "status": "M", "fingerprint": "f1"}]}},
 "diff.get": {"result": {"file": {"path": "docs/flow.md", "layer": "worktree", "status": "M"},
   "hunks": $hunks}},
 "diff.note.list": {"result": {"notes": []}},
 "files.tree": {"result": {"root": "$repo", "rows": [
   {"path": "$repo/docs", "name": "docs", "depth": 0, "dir": true, "expanded": true},
   {"path": "$repo/docs/flow.md", "name": "flow.md", "depth": 1, "dir": false,
    "expanded": false},
   {"path": "$repo/docs/many.md", "name": "many.md", "depth": 1, "dir": false,
    "expanded": false}]}}}
JSON
)"

# A text "mermaid" drawn inside one of the review list's rows.
caption_in_row() {
  last_tree | jq -e '
    [.elements[] | select(.id // "" | test("^korvo-md-row-"))] as $rows |
    [.elements[] | select(.text == "mermaid")] as $caps |
    any($caps[]; . as $c | any($rows[]; $c.x >= .x and $c.y >= .y and
                                        $c.x + $c.w <= .x + .w + 1 and $c.y + $c.h <= .y + .h + 1))' \
    >/dev/null
}
# The picture's centre within 2 px of its frame's, horizontally.
centred() {
  local fx fy fw fh ix iy iw ih
  read -r fx fy fw fh < <(box korvo-md-mermaid-1)
  read -r ix iy iw ih < <(box korvo-md-mermaid-1-image)
  [ -n "${fx:-}" ] && [ -n "${ix:-}" ] && [ "$iw" -gt 0 ] &&
    [ $(((2 * ix + iw) - (2 * fx + fw))) -le 4 ] && [ $(((2 * fx + fw) - (2 * ix + iw))) -le 4 ]
}
# The width over the height of the first element with id $1 inside the element with id $2, in
# thousandths; nothing when there is none.
aspect_inside() {
  last_tree | jq -r --arg id "$1" --arg outer "$2" '
    [.elements[] | select(.id == $outer)] as $outers |
    [.elements[] | select(.id == $id) | . as $e |
     select(any($outers[]; $e.x >= .x and $e.y >= .y and
                           $e.x + $e.w <= .x + .w + 1 and $e.y + $e.h <= .y + .h + 1)) |
     select(.h > 0) | (.w * 1000 / .h) | floor] | first // empty'
}
# The Changes review draws flow.md's diagram, wider for its longer edge label than the one first
# seen (the picture keeps its proportions in any frame).
review_draws_new_diagram() {
  local now
  now=$(aspect_inside korvo-md-mermaid-1-image korvo-md-diff)
  [ -n "$now" ] && [ -n "$first_aspect" ] && [ "$now" -gt $((first_aspect * 11 / 10)) ]
}
# The diagram's frame inside the review, in the block's row, which carries the change mark.
review_frame_in_changed_row() {
  [ -n "$(aspect_inside korvo-md-mermaid-1 korvo-md-diff)" ] &&
    last_tree | jq -e '
      [.elements[] | select(.id == "korvo-md-mermaid-1")] as $frames |
      [.elements[] | select(.id // "" | test("^korvo-md-changed-[0-9]+$"))] as $marks |
      any($marks[]; . as $m | any($frames[]; $m.y < .y + .h and .y < $m.y + $m.h))' >/dev/null
}
# The Changes tab's row of flow.md, the tab clicked while the sidebar shows another (again while
# the sidebar still slides open and the click may miss).
changes_list_flow() {
  has_id korvo-diff-file-worktree-docs/flow.md && return 0
  click korvo-right-tab-diff
  return 1
}
seen=$work/seen.txt
: >"$seen"
record_frames() { last_ids | grep -E '^korvo-md-mermaid-[0-9]+$' >>"$seen"; }
drawn_count() { sort -u "$seen" | wc -l; }
# Scrolls the rendered document down until all 40 diagrams were drawn, by the clock.
scroll_through() {
  local x y w h end=$((SECONDS + 90 * wait_scale))
  read -r x y w h < <(box korvo-md-files)
  [ -n "${x:-}" ] || return 1
  xdotool mousemove --window "$id" $((x + w / 2)) $((y + h / 2))
  while [ $SECONDS -lt $end ]; do
    record_frames
    [ "$(drawn_count)" -ge 40 ] && return 0
    xdotool click --repeat 2 --delay 30 5
    sleep 0.3
  done
  return 1
}
cpu_idle() {
  # Three samples a second apart; the last two are the program's use since the first.
  top -b -n 3 -d 1 -p "$pid" | awk -v p="$pid" '$1 == p {print $9}' | tail -2 |
    awk '{ if ($1 + 0 > 5) bad = 1 } END { exit bad }'
}
mermaid_threads() { ps -L -o comm= -p "$pid" | grep -c '^korvo-mermaid'; }
at_most_two_threads() {
  n=$(mermaid_threads)
  echo "  korvo-mermaid threads: $n"
  [ "$n" -ge 1 ] && [ "$n" -le 2 ] || { ps -L -o comm= -p "$pid" | sort | uniq -c; return 1; }
}

start_fake
start_korvo
if open_window; then
  open_quick "flow"
  check "Quick Open shows flow.md rendered" wait_for has_id korvo-md-files
  check "the fence is first the code block captioned \"mermaid\" in its row" wait_for caption_in_row
  check "with no input it turns into the diagram" wait_for has_id korvo-md-mermaid-1
  check "the diagram is centred in its frame" centred
  first_aspect=$(aspect_inside korvo-md-mermaid-1-image korvo-md-files)
  if [ -n "$picture" ]; then import -window root "$picture" 2>/dev/null; fi

  open_quick "many"
  check "many.md is rendered" wait_for has_id korvo-md-mermaid-0
  check "scrolled through, all 40 distinct diagrams draw" scroll_through
  echo "  diagrams seen: $(drawn_count)"
  sleep 2
  check "then the program idles" cpu_idle
  check "on at most two korvo-mermaid threads" at_most_two_threads

  flow "$changed_label"
  # Quick Open showed the documents in the right sidebar: Ctrl+Shift+B hides it, then shows it.
  if has_id korvo-right-sidebar; then
    xdotool key ctrl+shift+b
    check "Ctrl+Shift+B hides the sidebar Quick Open showed" wait_for gone korvo-right-sidebar
  fi
  xdotool key ctrl+shift+b
  check "Ctrl+Shift+B shows the sidebar" wait_for has_id korvo-right-sidebar
  check "the Changes tab lists flow.md" wait_for changes_list_flow
  click korvo-diff-file-worktree-docs/flow.md
  check "flow.md's header offers Changed" wait_for has_id korvo-diff-view-changed
  click korvo-diff-view-changed
  check "Changed draws the review" wait_for has_id korvo-md-diff
  check "the review shows the new diagram" wait_for review_draws_new_diagram
  check "in its frame, in the block's row marked changed" review_frame_in_changed_row
  if [ -n "$picture" ]; then import -window root "${picture%.png}_changes.png" 2>/dev/null; fi
  [ $failures -eq 0 ] || last_ids | head -80
else
  fail "no main window"
fi
finish
