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
picture=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
repo=$work/repo
mkdir -p "$repo"

# Four blocks: a heading, a paragraph with a code chip, a list and a table.
printf '# Read me\n\nCall `run()`, then go.\n\n1. one\n2. two\n\n| a | b |\n|---|---|\n| c | d |\n' \
  >"$repo/README.md"
commit_files "$repo" first README.md

checkout_script "$repo" "$(cat <<JSON
{"files.tree": {"result": {"root": "$repo", "rows": [
   {"path": "$repo/README.md", "name": "README.md", "depth": 0, "dir": false,
    "expanded": false}]}}}
JSON
)"

heading_gone() { no_text "Read me" && shows_text "one"; }
rows_are() { test "$(count_ids '^korvo-md-row-')" = "$1"; }
# Element $1's box lies inside element $2's.
inside() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah < <(box "$1")
  read -r bx by bw bh < <(box "$2")
  [ -n "${ax:-}" ] && [ -n "${bx:-}" ] && [ "$ax" -ge "$bx" ] && [ "$ay" -ge "$by" ] &&
    [ $((ax + aw)) -le $((bx + bw)) ] && [ $((ay + ah)) -le $((by + bh)) ]
}

start_fake
start_korvo
if open_window; then
  open_quick "READ"
  check "Quick Open shows README.md rendered" wait_for has_id korvo-md-files
  check "in the document view's review area" inside korvo-md-files korvo-files-doc-review
  check "one row per block" wait_for rows_are 4
  if [ -n "$picture" ]; then import -window root "$picture" 2>/dev/null; fi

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
  [ $failures -eq 0 ] || last_ids | head -80
else
  fail "no main window"
fi
finish
