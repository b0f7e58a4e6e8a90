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

homes
stub_xdg_open
mkdir -p "$work/site"
fake_script <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}},
         "replies": {"pane.current": {"result": {"pane": "%1"}}}}}
JSON

port=$(free_port)
(cd "$work/site" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
# The server's own pid: the subshell execs python3, so they are one.
within 10 curl -s "http://127.0.0.1:$port/" -o /dev/null || fail "the web server did not start"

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
server_gone() { ! kill -0 "$server" 2>/dev/null; }

start_fake
start_korvo
if open_window korvo-right-ports-toggle; then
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
  check "Open in browser hands http://localhost:$port to xdg-open" wait_for opened "http://localhost:$port"
  check "the click does not reach the row (no details)" gone "korvo-ports-details-$port"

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
finish
