#!/usr/bin/env bash
# The contacts panel in the program's window on a real X server, with a real relay: the palette's
# "Show Tolka" opens it; its switch turns the chat on (saved in settings.json, the device ID
# shown), "Copy ID" puts the whole ID on the clipboard, and the switch off again makes the
# window's peer refuse a call from another device (tolka-cli) as not taking calls.
# It runs in a network namespace of its own with only the loopback up (the window's peer binds
# every interface); where the sandbox cannot make one, it is skipped (exit 77).
#   tolka_panel_x11_test.sh KORVO FAKE_DASKO TOLKA_CLI TOLKA_STORE KORVO_RELAY SHOTS
set -u
if [ -z "${KORVO_PANEL_X11_INSIDE:-}" ]; then
  if ! unshare -rn true 2>/dev/null; then
    echo "skipped: this sandbox cannot make a network namespace (unshare -rn)"
    exit 77
  fi
  exec unshare -rn env KORVO_PANEL_X11_INSIDE=1 bash -c \
    'ip link set lo up && exec xvfb-run -n 413 -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash "$0" "$@"' \
    "$0" "$@"
fi
korvo=$1
fake_dasko=$2
tolka_cli=$3
tolka_store=$4
korvo_relay=$5
shots=$6
source "$(dirname "$0")/../../../testing/e2e/e2e_lib.sh"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
mkdir -p "$KORVO_HOME" "$DASKO_HOME" "$HOME" "$shots"
cat >"$FAKE_DASKO_SCRIPT" <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}}, "replies": {"pane.current": {"result": {"pane": "%7"}}}}}
JSON

"$korvo_relay" --listen 127.0.0.1:0 >"$work/relay.out" 2>&1 &
within 10 grep -q ':[0-9]' "$work/relay.out" || { cat "$work/relay.out"; fail "no relay"; finish; }
relay="http://$(head -1 "$work/relay.out")"
printf '{"tolka_online":false,"relay":{"url":["%s"]}}\n' "$relay" >"$KORVO_HOME/settings.json"
a_id=$("$tolka_store" --home "$KORVO_HOME" device-id)
[ ${#a_id} -eq 64 ] || { fail "no device ID for A"; finish; }
shown_id="${a_id:0:10}…${a_id:54:10}"

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
cleanup_hooks+=("kill $pid 2>/dev/null; kill -9 \$(cat '$DASKO_HOME/fake-dasko.pid' 2>/dev/null) 2>/dev/null")
if ! win=$(main_window) || ! within 20 has_id korvo-root; then
  cat "$work/korvo.log"
  fail "no window"
  finish
fi
xdotool windowfocus --sync "$win" 2>/dev/null
shot() { import -window root "$shots/$1.png" 2>/dev/null || fail "no screenshot $1"; }
setting() { jq -r .tolka_online "$KORVO_HOME/settings.json" 2>/dev/null; }
saved_online() { [ "$(setting)" = "$1" ]; }
text_of_id() { last_tree | jq -r --arg id "$1" '.elements[] | select(.id == $id) | .text // empty' | head -1; }
device_id_reads() { [ "$(text_of_id korvo-tolka-device-id)" = "$1" ]; }
clipboard_holds() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# B's health call to A through the relay, its error output in $work/b.err.
b_calls() {
  "$tolka_cli" call --home "$work/b" --relay "$relay" "$a_id" health '{}' >"$work/b.out" 2>"$work/b.err"
}
b_answered() { b_calls; }
b_refused_as_not_taking_calls() {
  b_calls
  grep -qF "That korvo is not taking calls." "$work/b.err"
}

xdotool key ctrl+shift+alt+p
within 10 has_id korvo-palette-0 || fail "no palette"
xdotool type --delay 60 "Show Tolka"
within 10 eval '[ "$(texts_of korvo-palette-0 korvo-palette- | head -1)" = "Show Tolka" ]' ||
  fail "the palette's first row is not Show Tolka"
xdotool key Return
check "the palette's Show Tolka shows the contacts panel" within 10 has_id korvo-tolka-panel
check "the chat is off: the panel asks to turn it on" \
  within 5 shows_text "Turn this on to get a device ID, add contacts and connect tolka agents."
shot panel-off

click_id korvo-tolka-reachable
check "the switch on is saved in settings.json" within 10 saved_online true
check "the panel shows A's device ID" within 10 device_id_reads "$shown_id"
check "the channels section shows" within 5 has_id korvo-tolka-channel-name
shot panel-on

click_id korvo-tolka-copy-id
check "Copy ID puts A's whole ID on the clipboard" within 10 clipboard_holds "$a_id"
check "the status line confirms it" within 5 shows_text "Copied your device ID."

# A's peer takes calls once it started and reached the relay.
within 40 b_answered || { fail "B never reached A"; cat "$work/b.err"; }
click_id korvo-tolka-reachable
check "the switch off is saved in settings.json" within 10 saved_online false
check "B's call now hears that A is not taking calls" within 30 b_refused_as_not_taking_calls
shot panel-off-again
[ $failures -eq 0 ] || { tail -20 "$work/korvo.log"; cat "$work/b.err"; }
finish
