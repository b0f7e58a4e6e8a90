#!/usr/bin/env bash
# A window attaching to the fake daemon over real sockets on an X server (run under xvfb-run):
# the first attach and its request socket, a daemon that holds its handshake while the window
# keeps drawing, a daemon that is killed and comes back, and what a daemon may ask of the
# desktop (URLs through a stub xdg-open, the clipboard read back with xclip, a notice's title).
#   xvfb-run -a -s "-screen 0 1920x1080x24" attach_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../testing/x11_test_lib.sh"

# Waits up to $1 seconds for a line matching $2 in the fake daemon's log, or in a frame of the
# debug tree.
daemon_logs() { within "$1" logged_match "$2"; }
tree_shows() { within "$1" logged_match "$2" "$KORVO_DEBUG_TREE"; }

# --- the first attach: the session socket and the request socket of the default session
homes first
fake_script <<<'{}'
start_fake
start_korvo
check "a Hello reaches dasko-client.sock" daemon_logs 10 "Hello version=20"
check "the agent feed asks dasko.sock" daemon_logs 10 "^api "
check "the window comes to the front" daemon_logs 10 "PeekMode kind=Foreground"
stop $pid
stop_fake

# --- a daemon that holds its handshake for 5 s: the window keeps drawing meanwhile
homes hold
fake_script <<<'{"handshake_delay_ms": 5000}'
start_fake
start_korvo
if id=$(main_window $pid); then
  daemon_logs 10 "Hello version=20"
  before=$(wc -l <"$KORVO_DEBUG_TREE")
  for w in 900 1000 1100; do xdotool windowsize "$id" $w 700; sleep 0.4; done
  during=$(($(wc -l <"$KORVO_DEBUG_TREE") - before))
  check "frames while the handshake is held ($during)" test "$during" -ge 3
  check "not yet attached" test -z "$(grep -F 'PeekMode' "$FAKE_DASKO_LOG")"
  check "attached once the daemon answers" daemon_logs 10 "PeekMode kind=Foreground"
else
  fail "no main window appeared while the handshake was held"
fi
stop $pid
stop_fake

# --- the daemon is killed and comes back: the window retries and says it reconnected. A daemon
# binary that cannot start a server keeps the install page away and the attempts failing.
homes lost
fake_script <<<'{}'
export DASKO_BIN=/bin/false
start_fake
start_korvo
daemon_logs 10 "PeekMode kind=Foreground"
stop_fake
check "the pane area says disconnected" tree_shows 10 '"text":"disconnected · '
check "then that the server is unavailable" tree_shows 10 '"text":"local server unavailable: '
start_fake
check "a \"reconnected\" toast" tree_shows 15 '"text":"reconnected"'
fronts=$(grep -c "PeekMode kind=Foreground" "$FAKE_DASKO_LOG")
check "in front again ($fronts times in all)" test "$fronts" -eq 2
last_two=$(grep "^recv " "$FAKE_DASKO_LOG" | tail -2 | sed 's/^recv [0-9]* [0-9a-f]* //')
# The size is what the window measured: its grid and cell in whole pixels, none of them 0.
sized_front() {
  local size='Resize columns=[1-9][0-9]* rows=[1-9][0-9]* second_columns=[1-9][0-9]* second_rows=[1-9][0-9]*'
  test "$(sed -n 1p <<<"$last_two")" = "PeekMode kind=Foreground" &&
    sed -n 2p <<<"$last_two" | grep -qx "$size"
}
check "client state 2, then the window's size" sized_front
stop $pid
stop_fake
unset DASKO_BIN

# --- what the daemon asks of the desktop
homes desktop
fake_script <<'JSON'
{"session": "work", "steps": [
  {"frame": {}}, {"sleep_ms": 1500},
  {"open_url": "file:///etc/passwd"}, {"open_url": "https://example.invalid/"},
  {"clipboard_tracked": {"text": "hello", "receipt": 42}}, {"clipboard": "plain"},
  {"sleep_ms": 300}, {"clipboard_tracked": {"text": "hello", "receipt": 43}},
  {"notice": "build finished"}]}
JSON
mkdir -p "$KORVO_HOME"
echo '{"session_labels": {"work": "Client work"}}' >"$KORVO_HOME/settings.json"
stub_xdg_open
start_fake work
start_korvo --session work
check "the notice is titled with the session's label" tree_shows 15 '"text":"Client work"'
check "the tracked text is acknowledged" daemon_logs 5 "ClipboardReceipt receipt=43"
check "the first tracked text is acknowledged with 42" grep -q "ClipboardReceipt receipt=42" "$FAKE_DASKO_LOG"
check "only tracked texts are acknowledged" test "$(grep -c ClipboardReceipt "$FAKE_DASKO_LOG")" -eq 2
check "xclip reads hello" test "$(xclip -o -sel clip 2>/dev/null)" = hello
sleep 0.5
check "xdg-open ran once, for the https URL" test "$(cat "$work/xdg-open.calls" 2>/dev/null)" = "https://example.invalid/"
check "the file URL is refused in the log" \
  grep -q "refused to open a URL that is not http, https or mailto" "$KORVO_HOME/logs/korvo.log"
check "the clipboard text is not logged" test -z "$(grep -F hello "$KORVO_HOME/logs/korvo.log")"
finish
