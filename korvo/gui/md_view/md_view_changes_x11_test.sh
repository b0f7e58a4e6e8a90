#!/usr/bin/env bash
# The Changes view's review of a Markdown file on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool, over a fake daemon
# whose workspace is a real git checkout where docs/guide.md has a changed heading, three
# untouched paragraphs and a deleted one; its diff.list and diff.get replies are made from
# `git diff -U0`. Ctrl+Shift+B shows the sidebar, a click on the file and on "Changed" shows the
# changed blocks, "3 unchanged blocks" and the deletion's wedge; a block's comment button opens
# the note editor, and Save sends diff.note.add with the block's lines; "Full" shows every block.
#   xvfb-run -a -s "-screen 0 1920x1080x24" md_view_changes_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
source "$(dirname "$0")/../window/testing/diff_x11_lib.sh"

homes
repo=$work/repo
mkdir -p "$repo/docs"

printf '%s\n' '# Guide' '' 'Intro paragraph.' '' '## Setup' '' 'First untouched.' '' \
  'Second untouched.' '' 'Third untouched.' '' 'A paragraph to delete.' '' '## End' '' \
  'Last words.' >"$repo/docs/guide.md"
commit_files "$repo" first docs/guide.md
printf '%s\n' '# Guide' '' 'Intro paragraph.' '' '## Installing' '' 'First untouched.' '' \
  'Second untouched.' '' 'Third untouched.' '' '## End' '' 'Last words.' >"$repo/docs/guide.md"

hunks=$(git_diff_hunks "$repo" docs/guide.md)

checkout_script "$repo" "$(cat <<JSON
{"diff.list": {"result": {"repo": "$repo", "branch": "main", "files": [
   {"path": "docs/guide.md", "layer": "worktree", "status": "M", "fingerprint": "f1"}]}},
 "diff.get": {"result": {"file": {"path": "docs/guide.md", "layer": "worktree", "status": "M"},
   "hunks": $hunks}},
 "diff.note.add": {"result": {"note": {"id": "n1", "path": "docs/guide.md", "layer": "worktree",
   "side": "new", "start_line": 5, "end_line": 5, "kind": "question", "state": "open",
   "body": "Heading note"}}},
 "diff.note.list": {"result": {"notes": []}}}
JSON
)"

# The heading is line 5 alone: a one-line note is sent as its start line.
note_logged() {
  grep -F 'diff.note.add' "$FAKE_DASKO_LOG" | grep -F 'Heading note' | grep -qE '"new_line": ?5[,}]'
}
every_block() { [ "$(count_ids '^korvo-md-row-[0-9]+$')" -ge 8 ]; }
no_folds() { ! shows_part 'unchanged block'; }

start_fake
start_korvo
if open_window korvo-right-sidebar-toggle; then
  pause 0.5
  xdotool key ctrl+shift+b
  check "Ctrl+Shift+B shows the sidebar" wait_for has_id korvo-right-sidebar
  wait_for right_sidebar_in || fail "the sidebar did not come to rest"
  has_id korvo-diff-file-worktree-docs/guide.md || click korvo-right-tab-diff
  check "Changes lists the guide" wait_for has_id korvo-diff-file-worktree-docs/guide.md
  click korvo-diff-file-worktree-docs/guide.md
  check "the guide's header offers Changed" wait_for has_id korvo-diff-view-changed
  click korvo-diff-view-changed
  check "Changed draws the review" wait_for has_id korvo-md-diff
  check "the changed blocks are rows" wait_for has_id korvo-md-changed-1
  check "the untouched paragraphs fold as one row" wait_for shows_text "3 unchanged blocks"
  check "the deleted paragraph draws its wedge" wait_for has_id_match '^korvo-md-deleted-(above|inside|below)-[0-9]+$'
  shot md_view_changes_changed

  hover korvo-md-row-1
  pause 0.3
  click korvo-md-comment-1
  check "the comment button opens the note editor" wait_for has_id korvo-diff-note-field
  # The text line is at the top of the field's box.
  read -r fx fy _ _ < <(box korvo-diff-note-field)
  click_tree_point "$id" $((fx + 24)) $((fy + 8))
  xdotool type --delay 20 "Heading note"
  pause 0.3
  shot md_view_changes_note
  click korvo-diff-note-save
  check "Save sends diff.note.add on the heading's lines" wait_for note_logged
  check "and the editor closes" wait_for gone korvo-diff-note-field

  click korvo-diff-view-full
  check "Full shows every block" wait_for every_block
  check "and folds none" wait_for no_folds
  shot md_view_changes_full
else
  fail "no window with the sidebar's toggle"
fi
finish
