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

# A fresh pair of homes and a script for the fake daemon; no DASKO_BIN, so the window never
# starts a daemon itself.
homes() {
  export KORVO_HOME=$work/$1/korvo DASKO_HOME=$work/$1/dasko
  export FAKE_DASKO_SCRIPT=$work/$1/script.json FAKE_DASKO_LOG=$work/$1/fake.log
  export KORVO_DEBUG_TREE=$work/$1/tree.jsonl
  unset DASKO_SESSION DASKO_BIN
  mkdir -p "$DASKO_HOME" "$KORVO_HOME"
  echo "${2:-{\}}" >"$FAKE_DASKO_SCRIPT"
}
start_fake() { "$fake_dasko" ${1:+--session "$1"} server start >/dev/null 2>&1 || fail "the fake did not start"; }
# Waits up to $2 seconds (default 10) until `grep -q "$1"` matches file $3 (default the tree).
wait_for() {
  local file=${3:-$KORVO_DEBUG_TREE}
  for _ in $(seq $((${2:-10} * 10 * wait_scale))); do grep -q -- "$1" "$file" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# --- the first attach: the session socket and the request socket of the default session
homes first
start_fake
"$korvo" >"$work/first.out" 2>&1 &
pid=$!
check "a Hello reaches dasko-client.sock" wait_for "Hello version=20" 10 "$FAKE_DASKO_LOG"
check "the agent feed asks dasko.sock" wait_for "^api " 10 "$FAKE_DASKO_LOG"
check "the window comes to the front" wait_for "PeekMode kind=Foreground" 10 "$FAKE_DASKO_LOG"
stop $pid
stop_fake

# --- a daemon that holds its handshake for 5 s: the window keeps drawing meanwhile
homes hold '{"handshake_delay_ms": 5000}'
start_fake
"$korvo" >"$work/hold.out" 2>&1 &
pid=$!
if id=$(main_window $pid); then
  wait_for "Hello version=20" 10 "$FAKE_DASKO_LOG"
  before=$(wc -l <"$KORVO_DEBUG_TREE")
  for w in 900 1000 1100; do xdotool windowsize "$id" $w 700; sleep 0.4; done
  during=$(($(wc -l <"$KORVO_DEBUG_TREE") - before))
  check "frames while the handshake is held ($during)" test "$during" -ge 3
  check "not yet attached" test -z "$(grep -F 'PeekMode' "$FAKE_DASKO_LOG")"
  check "attached once the daemon answers" wait_for "PeekMode kind=Foreground" 10 "$FAKE_DASKO_LOG"
else
  fail "no main window appeared while the handshake was held"
fi
stop $pid
stop_fake

# --- the daemon is killed and comes back: the window retries and says it reconnected. A daemon
# binary that cannot start a server keeps the install page away and the attempts failing.
homes lost
export DASKO_BIN=/bin/false
start_fake
"$korvo" >"$work/lost.out" 2>&1 &
pid=$!
wait_for "PeekMode kind=Foreground" 10 "$FAKE_DASKO_LOG"
stop_fake
check "the pane area says disconnected" wait_for '"text":"disconnected · ' 10
check "then that the server is unavailable" wait_for '"text":"local server unavailable: ' 10
start_fake
check "a \"reconnected\" toast" wait_for '"text":"reconnected"' 15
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
homes desktop '{"session": "work", "steps": [
  {"frame": {}}, {"sleep_ms": 1500},
  {"open_url": "file:///etc/passwd"}, {"open_url": "https://example.invalid/"},
  {"clipboard_tracked": {"text": "hello", "receipt": 42}}, {"clipboard": "plain"},
  {"sleep_ms": 300}, {"clipboard_tracked": {"text": "hello", "receipt": 43}},
  {"notice": "build finished"}]}'
echo '{"session_labels": {"work": "Client work"}}' >"$KORVO_HOME/settings.json"
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/xdg-open.calls" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
start_fake work
PATH=$work/bin:$PATH "$korvo" --session work >"$work/desktop.out" 2>&1 &
pid=$!
check "the notice is titled with the session's label" wait_for '"text":"Client work"' 15
check "the tracked text is acknowledged" wait_for "ClipboardReceipt receipt=43" 5 "$FAKE_DASKO_LOG"
check "the first tracked text is acknowledged with 42" grep -q "ClipboardReceipt receipt=42" "$FAKE_DASKO_LOG"
check "only tracked texts are acknowledged" test "$(grep -c ClipboardReceipt "$FAKE_DASKO_LOG")" -eq 2
check "xclip reads hello" test "$(xclip -o -sel clip 2>/dev/null)" = hello
sleep 0.5
check "xdg-open ran once, for the https URL" test "$(cat "$work/xdg-open.calls" 2>/dev/null)" = "https://example.invalid/"
check "the file URL is refused in the log" \
  grep -q "refused to open a URL that is not http, https or mailto" "$KORVO_HOME/logs/korvo.log"
check "the clipboard text is not logged" test -z "$(grep -F hello "$KORVO_HOME/logs/korvo.log")"
stop $pid
stop_fake work

finish
