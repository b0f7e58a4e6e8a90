#!/usr/bin/env bash
# The Ports tab of the program's window on a real X server (run under xvfb-run with a 1920x1080
# screen), read through KORVO_DEBUG_TREE and driven with xdotool, over the fake daemon, with a
# Python web server listening on this computer: the tab bar's Ports button shows "Listening on
# this computer" and the server's row; Open in browser runs the xdg-open stand-in with the
# server's address; Kill process asks "Kill process" with the pid and the command line, and
# Return ends the server with a toast that names python3. Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" ports_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
mkdir -p "$shots"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=$work/bin:/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$HOME" "$work/bin" "$work/site"

# The desktop's URL opener, as the window runs it: one URL as its argument.
cat >"$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
SH
chmod +x "$work/bin/xdg-open"

cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}},
         "replies": {"pane.current": {"result": {"pane": "%1"}}}}}
JSON

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/site" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
# The server's own pid: the subshell execs python3, so they are one.
for _ in $(seq 100); do curl -s "http://127.0.0.1:$port/" >/dev/null && break; sleep 0.1; done

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
no_id() { ! has_id "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
shows_text() { texts | grep -qxF "$1"; }
# Shows $1 whole, or its start cut with an ellipsis where the prompt is narrower (at least the pid
# and the command's first words).
shows_cut() {
  local line
  while IFS= read -r line; do
    [ "$line" = "$1" ] && return 0
    [ "${line%…}" != "$line" ] && [ ${#line} -gt 24 ] && [ "${1#"${line%…}"}" != "$1" ] && return 0
  done < <(texts)
  return 1
}
text_of() { last_tree | jq -r --arg id "$1" '.elements[] | select(.id == $id) | .text' | head -1; }
text_is() { test "$(text_of "$1")" = "$2"; }
# Polls `$@` until it holds or $deadline seconds (times the wait scale) have passed.
deadline=20
wait_for() {
  local end=$((SECONDS + deadline * wait_scale))
  while [ $SECONDS -lt $end ]; do "$@" && return 0; sleep 0.1; done
  "$@"
}
centre() {
  last_tree |
    jq -r --arg id "$1" '.elements[] | select(.id == $id) | "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"' |
    head -1
}
click() {
  local x y
  read -r x y < <(centre "$1")
  click_tree_point "$id" "$x" "$y"
}
opened() { grep -qxF "http://localhost:$port" "$work/opened" 2>/dev/null; }
server_gone() { ! kill -0 "$server" 2>/dev/null; }
shot() { import -window root "$shots/$1.png"; }

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-right-ports-toggle; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  started=$SECONDS
  click korvo-right-ports-toggle
  check "the Ports button shows the tab on this computer" \
    wait_for shows_text "Listening on this computer"
  check "the server's row is listed" wait_for has_id "korvo-ports-row-$port"
  elapsed=$((SECONDS - started))
  check "within 3 s of the click (after $elapsed s)" test "$elapsed" -le $((3 * wait_scale))
  check "it names python3" text_is "korvo-ports-command-$port" python3
  shot row

  click "korvo-ports-open-$port"
  check "Open in browser hands http://localhost:$port to xdg-open" wait_for opened
  check "the click does not reach the row (no details)" no_id "korvo-ports-details-$port"

  click "korvo-ports-kill-$port"
  check "Kill asks \"Kill process\"" wait_for shows_text "Kill process"
  check "with the pid and the command line" \
    shows_cut "pid $server · python3 -m http.server $port --bind 127.0.0.1"
  shot kill
  xdotool key Return
  check "Return ends the server" wait_for server_gone
  check "the toast names the process" wait_for shows_text "Asked python3 on port $port to stop"
  shot killed
else
  fail "no window with the Ports button"
fi
stop $pid
finish
