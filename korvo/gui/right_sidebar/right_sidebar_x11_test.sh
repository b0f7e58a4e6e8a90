#!/usr/bin/env bash
# The right sidebar of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen and the web engine's sandbox off), read through KORVO_DEBUG_TREE and driven
# with xdotool, over a fake daemon whose workspace is a real git checkout on "main" with a
# committed file modified and a new file: the tab bar's toggle shows the header; Changes lists
# the modified file; History and Ports are saved as the sidebar's tab; the handle widens the
# sidebar; on Files a click opens the new file, a double click on the modified one shows its
# diff in Changes and Back returns to the document; the Browser loads a page typed into its
# address field and shows it, the web engine loaded for that first page and not before; close
# hides the sidebar and the terminal gets the keys again.
#   xvfb-run -a -s "-screen 0 1920x1080x24" right_sidebar_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
repo=$work/repo
mkdir -p "$repo" "$work/site"

# The checkout: app.py committed then changed, notes.md new.
printf 'print(1)\n' >"$repo/app.py"
commit_files "$repo" first app.py
printf 'print(2)\n' >"$repo/app.py"
printf '# Notes\n\nA new file.\n' >"$repo/notes.md"

# A page of one colour, to find on the screen.
printf '<title>Page A</title><body style="margin:0;background:#ff00ff"></body>\n' >"$work/site/a.html"
serve_folder "$work/site"

# The daemon: one tab in the checkout, the workspace on "main", and what git shows of it.
checkout_script "$repo" "$(cat <<JSON
{"diff.list": {"result": {"repo": "$repo", "branch": "main", "files": [
   {"path": "app.py", "layer": "worktree", "status": "M", "fingerprint": "f1"},
   {"path": "notes.md", "layer": "untracked", "status": "?", "fingerprint": "f2"}]}},
 "diff.get": {"result": {"file": {"path": "app.py", "layer": "worktree", "status": "M"},
   "hunks": [{"header": "@@ -1 +1 @@", "lines": [
     {"kind": "deletion", "text": "print(1)", "old_line": 1},
     {"kind": "addition", "text": "print(2)", "new_line": 1}]}]}},
 "diff.note.list": {"result": {"notes": []}},
 "files.tree": {"result": {"root": "$repo", "rows": [
   {"path": "$repo/app.py", "name": "app.py", "depth": 0, "dir": false, "expanded": false},
   {"path": "$repo/notes.md", "name": "notes.md", "depth": 0, "dir": false,
    "expanded": false}]}}}
JSON
)"

saved_tab() { ui_state | jq -r .layout.right_sidebar_tab; }
saved_tab_is() { test "$(saved_tab)" = "$1"; }
header=(korvo-right-back korvo-right-forward korvo-right-tab-diff korvo-right-tab-git
        korvo-right-tab-files korvo-right-sidebar-browser korvo-right-sidebar-ports
        korvo-right-sidebar-expand korvo-right-sidebar-close)
header_order() {
  last_tree | jq -r --argjson ids "$(printf '%s\n' "${header[@]}" | jq -R . | jq -s .)" \
    '[.elements[] | select(.id as $i | $ids | index($i))] | unique_by(.id) | sort_by(.x) |
     map(.id) | join(" ")'
}
header_in_order() { test "$(header_order)" = "${header[*]}"; }
page_shows() { test "$(screen_colour $(point_at korvo-browser-page))" = "255,0,255"; }
shift_s_logged() { tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -qE 'Key code=Char\("[sS]"\)'; }

start_fake
start_korvo
if open_window korvo-right-sidebar-toggle; then
  click korvo-right-sidebar-toggle
  check "the toggle shows the header's controls in order" wait_for header_in_order
  click korvo-right-tab-diff
  check "Changes lists the modified file" wait_for has_id korvo-diff-file-worktree-app.py
  click korvo-right-tab-git
  check "History is saved as the sidebar's tab" wait_for saved_tab_is git
  click korvo-right-sidebar-ports
  check "so is Ports" wait_for saved_tab_is ports

  # Wide enough for the tree beside a document.
  read -r hx hy < <(point_at korvo-right-sidebar-handle)
  xdotool mousemove "$hx" "$hy" mousedown 1 sleep 0.2 mousemove $((hx - 150)) "$hy" sleep 0.2 \
    mousemove $((hx - 300)) "$hy" sleep 0.2 mouseup 1
  sleep 0.3
  read -r _ _ width _ < <(box korvo-right-sidebar)
  check "the handle widens the sidebar past 640 px (to $width)" test "${width:-0}" -ge 640

  click korvo-right-tab-files
  check "the Files tab lists the checkout" wait_for has_id "korvo-files-row-$repo/notes.md"
  click "korvo-files-row-$repo/notes.md"
  check "a click on the new file shows it" wait_for has_id korvo-files-doc
  click "korvo-files-row-$repo/app.py" 1 2
  check "a double click on the modified file shows its diff" wait_for has_id korvo-diff-hunk-0
  click korvo-right-back
  check "back returns to the document" wait_for has_id korvo-files-doc

  # The window starts without the web engine: the first page loads it.
  engine_mapped() { grep -q libQt6WebEngineCore "/proc/$pid/maps"; }
  check "no web engine before a page is asked for" bash -c "! grep -q libQt6WebEngineCore /proc/$pid/maps"
  click korvo-right-sidebar-browser
  check "the Browser shows" wait_for has_id korvo-browser-address
  xdotool type --delay 20 "http://127.0.0.1:$http_port/a.html"
  xdotool key Return
  check "the typed page loads" wait_for shows_text "Page A"
  # The window's X window is made anew when the first web view joins it.
  id=$(main_window $pid)
  check "the page is drawn in its place" wait_for page_shows
  check "by the web engine loaded for it" engine_mapped

  click korvo-right-sidebar-close
  check "close removes the sidebar" wait_for gone korvo-right-sidebar
  check "and the toggle returns" wait_for has_id korvo-right-sidebar-toggle
  mark=$(wc -l <"$FAKE_DASKO_LOG")
  xdotool key shift+s
  check "Shift+S reaches the pane" wait_for shift_s_logged
else
  fail "no window with the sidebar's toggle"
fi
finish
