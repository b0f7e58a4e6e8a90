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

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
repo=$work/repo
mkdir -p "$DASKO_HOME" "$HOME" "$repo" "$work/site"

# The checkout: app.py committed then changed, notes.md new.
git -C "$repo" init -q -b main
printf 'print(1)\n' >"$repo/app.py"
git -C "$repo" add app.py
git -C "$repo" -c user.name=korvo -c user.email=korvo@example.com commit -q -m "first"
printf 'print(2)\n' >"$repo/app.py"
printf '# Notes\n\nA new file.\n' >"$repo/notes.md"

# A page of one colour, to find on the screen.
printf '<title>Page A</title><body style="margin:0;background:#ff00ff"></body>\n' >"$work/site/a.html"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$work/site" "$port" >/dev/null 2>&1 &
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/a.html" >/dev/null && break; sleep 0.1; done

# The daemon: one tab in the checkout, the workspace on "main", and what git shows of it.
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
      "expanded": false}]}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
gone() { ! has_id "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
shows_text() { texts | grep -qxF "$1"; }
wait_for() { for _ in $(seq 150); do "$@" && return 0; sleep 0.1; done; return 1; }
# The element's box in the root's coordinates: x y w h.
box() {
  last_tree | jq -r --arg id "$1" \
    '.elements[] | select(.id == $id) | "\(.x | floor) \(.y | floor) \(.w | floor) \(.h | floor)"' |
    head -1
}
# Screen position of a point of the root: the client area may start below the X window's
# top-left corner (the X window is taller than the root element by that much).
screen_point() {
  local geometry left top height root_height
  geometry=$(xwininfo -id "$id")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  root_height=$(last_tree |
    jq -r '.elements[] | select(.id == "korvo-root") | .h | floor' | head -1)
  echo "$((left + $1)) $((top + $2 + height - root_height))"
}
point_at() {
  local x y w h
  read -r x y w h < <(box "$1")
  screen_point $((x + w / 2)) $((y + h / 2))
}
# Clicks at the element's centre; a second argument clicks that many times.
click() {
  local sx sy
  read -r sx sy < <(point_at "$1")
  xdotool mousemove "$sx" "$sy"
  sleep 0.2
  xdotool click --repeat "${2:-1}" --delay 60 1
  sleep 0.3
}
saved_tab() {
  sqlite3 "$KORVO_HOME/korvo.db" "select body from docs where name='ui_state'" 2>/dev/null |
    jq -r .layout.right_sidebar_tab
}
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
# The colour of the screen's pixel at the centre of element $1, as "r,g,b".
colour_at() {
  local sx sy shot=$work/shot.png
  read -r sx sy < <(point_at "$1")
  import -window root "$shot" 2>/dev/null || return 1
  convert "$shot" -crop "1x1+$sx+$sy" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}
page_shows() { test "$(colour_at korvo-browser-page)" = "255,0,255"; }
shift_s_logged() { tail -n +"$((mark + 1))" "$FAKE_DASKO_LOG" | grep -qE 'Key code=Char\("[sS]"\)'; }

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-right-sidebar-toggle; then
  xdotool windowfocus --sync "$id" 2>/dev/null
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
  click "korvo-files-row-$repo/app.py" 2
  check "a double click on the modified file shows its diff" wait_for has_id korvo-diff-hunk-0
  click korvo-right-back
  check "back returns to the document" wait_for has_id korvo-files-doc

  # The window starts without the web engine: the first page loads it.
  engine_mapped() { grep -q libQt6WebEngineCore "/proc/$pid/maps"; }
  check "no web engine before a page is asked for" bash -c "! grep -q libQt6WebEngineCore /proc/$pid/maps"
  click korvo-right-sidebar-browser
  check "the Browser shows" wait_for has_id korvo-browser-address
  xdotool type --delay 20 "http://127.0.0.1:$port/a.html"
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
  [ $failures -eq 0 ] || { echo "--- window log"; tail -30 "$work/korvo.log"; }
else
  fail "no window with the sidebar's toggle"
fi
stop $pid
stop_fake
finish
