#!/usr/bin/env bash
# Writing a Markdown note on a real X server (run under xvfb-run), read through KORVO_DEBUG_TREE
# and driven with xdotool, over a fake daemon whose workspace is a checkout holding docs/guide.md:
# Quick Open ("guide", Enter) shows the file rendered; a drag over the blocks of lines 12 to 14
# shows the selection bar with the word count; "Copy" puts the selection's plain text on the
# clipboard with the toast "Copied"; "Add note" opens the composer "NOTE · LINES 12–14"; the
# typed text and Enter save the note (the pill "Notes · 1", the row in korvo.db with the trimmed
# text), and none of those keys reaches the terminal. Two screenshots: the composer open, and
# the saved note's pill.
#   xvfb-run -a -s "-screen 0 1920x1080x24" md_notes_composer_x11_test.sh KORVO FAKE_DASKO SHOT.png
set -u
korvo=$1
fake_dasko=$2
picture=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
repo=$work/repo
mkdir -p "$KORVO_HOME" "$repo/docs"
guide=$repo/docs/guide.md

# Lines 12, 13 and 14: a heading, a paragraph and a list, three blocks.
printf '# Guide\n\nRead this first.\n\n\n\n\n\n\n\n\n## Setup\nRun make twice.\n- Then stop.\n\nThe end.\n' \
  >"$guide"
commit_files "$repo" first docs/guide.md
quote=$(printf 'Setup\n\nRun make twice.\n\nThen stop.')

checkout_script "$repo" "$(cat <<JSON
{"files.tree": {"result": {"root": "$repo", "rows": [
   {"path": "$repo/docs", "name": "docs", "depth": 0, "dir": true, "expanded": true},
   {"path": "$guide", "name": "guide.md", "depth": 1, "dir": false, "expanded": false}]}}}
JSON
)"

toast_gone() { ! shows_text "Copied"; }
# A left drag from the start of text $1 to the end of text $2, as a person selects.
drag_over() {
  local x1 y1 w1 h1 x2 y2 w2 h2 sx1 sy1 sx2 sy2
  read -r x1 y1 w1 h1 < <(text_box "$1")
  read -r x2 y2 w2 h2 < <(text_box "$2")
  [ -n "${x1:-}" ] && [ -n "${x2:-}" ] || return 1
  read -r sx1 sy1 < <(tree_screen_point "$id" $((x1 + 1)) $((y1 + h1 / 2)))
  read -r sx2 sy2 < <(tree_screen_point "$id" $((x2 + w2 - 1)) $((y2 + h2 / 2)))
  xdotool mousemove "$sx1" "$sy1" sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove $(((sx1 + sx2) / 2)) $(((sy1 + sy2) / 2)) sleep 0.2 \
    mousemove "$sx2" "$sy2" sleep 0.2 mouseup 1
  sleep 0.3
}
saved() {
  [ "$(store_query 'select first_line, last_line, quote, body from md_notes')" = \
    "$(printf '12|14|%s|Fix the order.' "$quote")" ]
}
keys_sent_since() { tail -n +"$(($1 + 1))" "$FAKE_DASKO_LOG" | grep -c 'Key code='; }

start_fake
start_korvo
if open_window; then
  open_quick "guide"
  check "Quick Open shows docs/guide.md rendered" wait_for has_id korvo-md-files
  check "its blocks are drawn" wait_for shows_text "Then stop."
  drag_over "Setup" "Then stop."
  check "the drag over lines 12 to 14 shows the selection bar" wait_for has_id korvo-md-bar-files
  check "with its word count" shows_text "6 words"
  click korvo-md-bar-files-copy
  check "Copy puts the selection's plain text on the clipboard" wait_for clipboard_is "$quote"
  check "and says so" wait_for shows_text "Copied"
  # The toast stands over the document's lower corner, where the bar is, until it goes.
  check "the toast goes" wait_for toast_gone
  click korvo-md-bar-files-note
  check "Add note opens the composer" wait_for has_id korvo-md-composer
  check "captioned with the lines" text_is korvo-md-composer-caption "NOTE · LINES 12–14"
  check "the bar makes way for it" test "$(has_id korvo-md-bar-files && echo shown)" = ""
  mark=$(wc -l <"$FAKE_DASKO_LOG")
  pause 0.5
  xdotool type --delay 40 "  Fix the order.  "
  pause 0.3
  if [ -n "$picture" ]; then import -window root "${picture%.png}-open.png" 2>/dev/null; fi
  xdotool key Return
  check "Enter saves the note: the pill counts it" wait_for shows_text "Notes · 1"
  check "the composer closed" test "$(has_id korvo-md-composer && echo shown)" = ""
  check "korvo.db holds lines 12 and 14, the quote and the trimmed text" wait_for saved
  pause 0.5
  check "no typed key nor Enter reached the terminal" test "$(keys_sent_since "$mark")" = 0
  check "the document stays on screen" has_id korvo-md-files
  if [ -n "$picture" ]; then import -window root "$picture" 2>/dev/null; fi
  [ $failures -eq 0 ] || last_ids | head -80
else
  fail "no main window"
fi
finish
