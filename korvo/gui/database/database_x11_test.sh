#!/usr/bin/env bash
# The database page of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake
# daemon, with two tables of 120 rows, `aaa` and `we"ird`, added to the program's korvo.db by
# sqlite3:
#  1. Ctrl+Alt+Shift+P, "Database", Enter shows the page on `aaa`; its Next turns to rows 51–100;
#     the ⋮ button opens the menu's list;
#  2. `we"ird`'s tab reads `we"ird  120`; Next twice reaches rows 101–120, where "right" changes
#     nothing and "left" goes back to 51–100; Escape closes the page;
#  3. the database's dump is the same before and after: the page only read it.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" database_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
mkdir -p "$KORVO_HOME" "$shots"
db=$KORVO_HOME/korvo.db

fake_script <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}},
         "replies": {"agent.list": {"result": {"agents": []}}}}}
JSON

sqlite3 "$db" <<'SQL' || fail "sqlite3 could not add the tables"
CREATE TABLE aaa (n INTEGER, note TEXT);
WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 120)
INSERT INTO aaa SELECT n, printf('row %d', n) FROM c;
CREATE TABLE "we""ird" (n INTEGER);
INSERT INTO "we""ird" SELECT n FROM aaa;
SQL

# Element $1 lies wholly inside the page's scrolling body (and so inside the window).
in_body() {
  last_tree | jq -e --arg id "$1" '
    first(.elements[] | select(.id == $id)) as $b
    | first(.elements[] | select(.id == "korvo-database-scroll")) as $s
    | $b.y >= $s.y and $b.y + $b.h <= $s.y + $s.h and $s.y + $s.h <= .height' >/dev/null
}
# Scrolls the page's body with the wheel until element $1 is inside the window.
scroll_body_to() {
  local end=$((SECONDS + 10 * wait_scale)) x y button
  until in_body "$1"; do
    button=5  # down, unless the element lies above the window
    last_tree | jq -e --arg id "$1" '
      first(.elements[] | select(.id == "korvo-database-scroll")) as $s
      | first(.elements[] | select(.id == $id)) | .y < $s.y' >/dev/null && button=4
    [ $SECONDS -ge $end ] && return 1
    read -r x y < <(point_at korvo-database-scroll)
    xdotool mousemove "$x" "$y" click $button
    sleep 0.1
  done
}
place_saved() { ui_state | grep -qF '"x":0.0,"y":0.0,"width":1600.0,"height":1000.0'; }
# Sets `weird` to the id of the tab that reads `we"ird  120`, if one does.
find_weird_tab() {
  weird=$(last_tree | jq -r '.elements[] | select(.id and (.id | startswith("korvo-database-table-"))) | .id' |
    while read -r tab; do [ "$(text_in "$tab")" = 'we"ird  120' ] && echo "$tab"; done | head -1)
  [ -n "$weird" ]
}
first_row_is_database() { [[ "$(text_in korvo-palette-0)" == Database* ]]; }
dump() { sqlite3 "$db" .dump | tee "$shots/dump-$1.sql" | md5sum; }

start_fake
start_korvo
if open_window; then
  # Wholly on the screen, so that what is inside the window can be clicked.
  xdotool windowmove --sync "$id" 0 0 2>/dev/null
  resize_window "$id" 1600 1000 || fail "no frame at the window's new size"
  xdotool windowfocus --sync "$id" 2>/dev/null
  # The window keeps its new place in korvo.db: the dump is taken once that is written.
  wait_for place_saved || fail "the window's place was not saved"
  before=$(dump before)

  # 1. The palette's "Database" opens the page on the first table.
  xdotool key --clearmodifiers ctrl+alt+shift+p
  wait_for has_id korvo-palette-list || fail "the palette did not open"
  xdotool type --delay 60 Database
  check "the palette's first row is Database" wait_for first_row_is_database
  xdotool key Return
  check "the palette's Database shows the page" wait_for has_id korvo-page-database
  wait_for gone korvo-palette-list
  check "the first tab reads aaa  120" wait_for reads korvo-database-table-0 "aaa  120"
  check "the pager reads rows 1–50 of 120" wait_for reads korvo-database-range "rows 1–50 of 120"
  shot first-page
  scroll_body_to korvo-database-next || fail "Next stays below the window"
  click korvo-database-next
  check "Next turns to rows 51–100" wait_for reads korvo-database-range "rows 51–100 of 120"
  shot next
  click korvo-database-menu
  check "the menu opens its list" wait_for has_id korvo-database-menu-list
  shot menu
  check "the list holds Refresh and Close" \
    bash -c '[ "$1" = Refresh ] && [ "$2" = Close ]' _ \
    "$(text_in korvo-database-menu-0)" "$(text_in korvo-database-menu-1)"
  xdotool key Escape
  wait_for gone korvo-page-database
  check "Escape closes the page" gone korvo-page-database
  shot closed

  # 2. The table whose name holds a double quote.
  xdotool key --clearmodifiers ctrl+alt+shift+p
  wait_for has_id korvo-palette-list
  xdotool type --delay 60 Database
  wait_for first_row_is_database
  xdotool key Return
  wait_for has_id korvo-page-database
  # The page opens before its worker has read the tables: their tabs come with the read.
  weird=
  check "a tab reads we\"ird  120" wait_for find_weird_tab
  wait_for gone korvo-palette-list
  # The body keeps its scroll position from the first visit.
  [ -n "$weird" ] && scroll_body_to "$weird" && click "$weird"
  check "its tab shows its one column" wait_for gone korvo-database-head-1
  check "its pager reads rows 1–50 of 120" wait_for reads korvo-database-range "rows 1–50 of 120"
  scroll_body_to korvo-database-next
  click korvo-database-next
  wait_for reads korvo-database-range "rows 51–100 of 120"
  scroll_body_to korvo-database-next
  click korvo-database-next
  check "Next again reaches rows 101–120" wait_for reads korvo-database-range "rows 101–120 of 120"
  shot last-page
  click korvo-database-next
  xdotool key Right
  pause 1  # nothing may change: give the page time to show a change if it made one
  check "the disabled Next and right change nothing" reads korvo-database-range "rows 101–120 of 120"
  xdotool key Left
  check "left goes back to 51–100" wait_for reads korvo-database-range "rows 51–100 of 120"
  xdotool key Escape
  check "Escape closes it again" wait_for gone korvo-page-database

  # 3. Only reads.
  check "the dump is the same after" test "$(dump after)" = "$before"
else
  fail "no window"
fi
finish
