#!/usr/bin/env bash
# The History tab of the program's window on a real X server (run under xvfb-run), read through
# KORVO_DEBUG_TREE and driven with xdotool, over a fake daemon whose workspace is a real checkout
# of three commits on "main" (the newest renames a.txt to b.txt with edits), two ahead of its
# upstream and one behind: the tab lists the three commits under "↑2 ↓1" and shows the newest,
# whose file folds at a click; the oldest shows its own file; the divider's drag grows the list,
# is saved on release only, and a restart keeps it.
#   xvfb-run -a -s "-screen 0 1600x1000x24" history_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
repo=$work/repo
mkdir -p "$repo"

seq 1 20 | sed 's/^/line /' >"$repo/a.txt"
commit_files "$repo" "first" a.txt
printf 'notes\n' >"$repo/notes.md"
commit_files "$repo" "second" notes.md
git -C "$repo" mv a.txt b.txt
sed -i 's/^line 5$/line five/' "$repo/b.txt"
commit_files "$repo" "rename a to b" b.txt
oldest=$(git -C "$repo" rev-list --max-parents=0 HEAD)

# The daemon's log is git's own, one commit a line: sha, subject, author, time and refs.
log=$(git -C "$repo" log --format='%H%x1f%s%x1f%an%x1f%ar%x1f%D' |
  jq -R -s 'split("\n") | map(select(length > 0) | split("\u001f") |
            {sha: .[0], subject: .[1], author: .[2], when: .[3], refs: .[4]})')
checkout_script "$repo" "$(cat <<JSON
{"git.status": {"result": {"branch": "main", "upstream": "origin/main", "ahead": 2,
                           "behind": 1}},
 "git.log": {"result": {"commits": $log}},
 "diff.note.list": {"result": {"notes": []}}}
JSON
)"

file_row_reads() { text_in "$1" | grep -qF "$2"; }
three_commits() { test "$(count_ids '^korvo-git-commit-[0-9a-f]{40}$')" = 3; }
no_lines() { test "$(count_ids '^korvo-git-line-')" = 0; }
some_lines() { test "$(count_ids '^korvo-git-line-')" -gt 0; }
# The commit view's line row whose texts hold $1.
line_with() {
  local lid
  for lid in $(last_ids | grep '^korvo-git-line-'); do
    text_in "$lid" | grep -qF "$1" && { echo "$lid"; return 0; }
  done
  return 1
}
# The colour on the screen near the right end of element $1, as "r,g,b".
colour_at_end() {
  local x y w h
  read -r x y w h < <(box "$1")
  screen_colour $(tree_screen_point "$id" $((x + w - 4)) $((y + h / 2)))
}
# An added line is painted in its own tint, unlike a context line.
added_line_tinted() {
  local added context
  added=$(line_with "line five") && context=$(line_with "line 4") || return 1
  test "$(colour_at_end "$added")" != "$(colour_at_end "$context")"
}
saved_height() { ui_state | jq -r '.layout.git_list_height // empty'; }
saved_height_is() { test "$(saved_height)" = "$1"; }
history_height() { read -r _ _ _ h < <(box korvo-git-history); echo "${h:-0}"; }
history_height_is() { test "$(history_height)" = "$1"; }

sidebar_or_toggle() { has_id korvo-right-tab-git || has_id korvo-right-sidebar-toggle; }
# Starts the program and shows the History tab; the window's id in $id.
open_history() {
  start_korvo
  # The sidebar's visibility is kept: a restart opens with it, the first start with its toggle.
  open_window && wait_for sidebar_or_toggle || return 1
  if has_id korvo-right-sidebar-toggle; then click korvo-right-sidebar-toggle; fi
  wait_for has_id korvo-right-tab-git || return 1
  click korvo-right-tab-git
}

start_fake
if open_history; then
  check "three commits are listed" wait_for three_commits
  check "under the branch's counts" wait_for shows_part "↑2 ↓1"
  check "the newest shows its renamed file" wait_for file_row_reads korvo-git-file-0 "a.txt → b.txt"
  check "with its lines" wait_for some_lines
  check "the added line is drawn tinted on the screen" wait_for added_line_tinted
  click korvo-git-file-0
  check "a click on the file hides its lines" wait_for no_lines
  check "and keeps its header" has_id korvo-git-file-0
  click "korvo-git-commit-$oldest"
  check "the oldest commit shows its file" wait_for file_row_reads korvo-git-file-0 "a.txt+20"
  check "unfolded" wait_for some_lines

  before_height=$(history_height)
  before_saved=$(saved_height)
  read -r dx dy < <(point_at korvo-git-divider)
  xdotool mousemove "$dx" "$dy" mousedown 1
  pause 0.2
  xdotool mousemove "$dx" $((dy + 50))
  pause 0.2
  xdotool mousemove "$dx" $((dy + 100))
  check "the drag grows the list by 100 px" wait_for history_height_is $((before_height + 100))
  pause 0.5
  check "nothing is saved while the button is down" saved_height_is "$before_saved"
  xdotool mouseup 1
  grown=$(history_height)
  check "the release saves the height ($grown)" wait_for saved_height_is "$grown"
  stop $pid
  if open_history; then
    check "a restart keeps the list's height" wait_for history_height_is "$grown"
  else
    fail "no window after the restart"
  fi
else
  fail "no window with the History tab"
fi
finish
