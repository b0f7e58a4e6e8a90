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

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
repo=$work/repo
mkdir -p "$DASKO_HOME" "$HOME" "$repo/docs"

git -C "$repo" init -q -b main
printf '%s\n' '# Guide' '' 'Intro paragraph.' '' '## Setup' '' 'First untouched.' '' \
  'Second untouched.' '' 'Third untouched.' '' 'A paragraph to delete.' '' '## End' '' \
  'Last words.' >"$repo/docs/guide.md"
git -C "$repo" add docs/guide.md
git -C "$repo" -c user.name=korvo -c user.email=korvo@example.com commit -q -m "first"
printf '%s\n' '# Guide' '' 'Intro paragraph.' '' '## Installing' '' 'First untouched.' '' \
  'Second untouched.' '' 'Third untouched.' '' '## End' '' 'Last words.' >"$repo/docs/guide.md"

hunks=$(git_diff_hunks "$repo" docs/guide.md)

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
   "diff.list": {"result": {"repo": "$repo", "branch": "main", "files": [
     {"path": "docs/guide.md", "layer": "worktree", "status": "M", "fingerprint": "f1"}]}},
   "diff.get": {"result": {"file": {"path": "docs/guide.md", "layer": "worktree", "status": "M"},
     "hunks": $hunks}},
   "diff.note.add": {"result": {"note": {"id": "n1", "path": "docs/guide.md", "layer": "worktree",
     "side": "new", "start_line": 5, "end_line": 5, "kind": "question", "state": "open",
     "body": "Heading note"}}},
   "diff.note.list": {"result": {"notes": []}}}}}
JSON

ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { ids | grep -qxF "$1"; }
has_id_like() { ids | grep -qE "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
shows_text() { texts | grep -qxF "$1"; }
count_rows() { ids | grep -cE '^korvo-md-row-[0-9]+$'; }
wait_for() { for _ in $(seq $((150 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
# Moves the pointer over the element's centre without a click.
hover() {
  local x y geometry left top height root_height
  read -r x y < <(element_centre "$1")
  geometry=$(xwininfo -id "$id")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  root_height=$(last_tree | jq -r '.elements[] | select(.id == "korvo-root") | .h | floor' | head -1)
  xdotool mousemove $((left + x)) $((top + y + height - root_height))
}
# The heading is line 5 alone: a one-line note is sent as its start line.
note_logged() {
  grep -F 'diff.note.add' "$FAKE_DASKO_LOG" | grep -F 'Heading note' | grep -qE '"new_line": ?5[,}]'
}
no_editor() { ! has_id korvo-diff-note-field; }
every_block() { [ "$(count_rows)" -ge 8 ]; }
no_folds() { ! texts | grep -q 'unchanged block'; }
shot() { import -window root "$shots/$1" 2>/dev/null; }

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-right-sidebar-toggle; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  pause 0.5
  xdotool key ctrl+shift+b
  check "Ctrl+Shift+B shows the sidebar" wait_for has_id korvo-right-sidebar
  wait_for right_sidebar_in || fail "the sidebar did not come to rest"
  has_id korvo-diff-file-worktree-docs/guide.md || click_element korvo-right-tab-diff
  check "Changes lists the guide" wait_for has_id korvo-diff-file-worktree-docs/guide.md
  click_element korvo-diff-file-worktree-docs/guide.md
  check "the guide's header offers Changed" wait_for has_id korvo-diff-view-changed
  click_element korvo-diff-view-changed
  check "Changed draws the review" wait_for has_id korvo-md-diff
  check "the changed blocks are rows" wait_for has_id korvo-md-changed-1
  check "the untouched paragraphs fold as one row" wait_for shows_text "3 unchanged blocks"
  check "the deleted paragraph draws its wedge" wait_for has_id_like '^korvo-md-deleted-(above|inside|below)-[0-9]+$'
  shot md_view_changes_changed.png

  hover korvo-md-row-1
  pause 0.3
  click_element korvo-md-comment-1
  check "the comment button opens the note editor" wait_for has_id korvo-diff-note-field
  # The text line is at the top of the field's box.
  read -r fx fy < <(last_tree | jq -r '.elements[] | select(.id == "korvo-diff-note-field") |
    "\((.x + 24) | floor) \((.y + 8) | floor)"' | head -1)
  click_tree_point "$id" "$fx" "$fy"
  xdotool type --delay 20 "Heading note"
  pause 0.3
  shot md_view_changes_note.png
  click_element korvo-diff-note-save
  check "Save sends diff.note.add on the heading's lines" wait_for note_logged
  check "and the editor closes" wait_for no_editor

  click_element korvo-diff-view-full
  check "Full shows every block" wait_for every_block
  check "and folds none" wait_for no_folds
  shot md_view_changes_full.png
  [ $failures -eq 0 ] || { echo "--- window log"; tail -30 "$work/korvo.log"; grep api "$FAKE_DASKO_LOG" | tail -5; }
else
  fail "no window with the sidebar's toggle"
fi
stop $pid
stop_fake
finish
