#!/usr/bin/env bash
# The contacts panel in the program's window on a real X server, with a real relay: the palette's
# "Show Tolka" opens it; its switch turns the chat on (saved in settings.json, the device ID
# shown), "Copy ID" puts the whole ID on the clipboard, and the switch off again makes the
# window's peer refuse a call from another device (tolka-cli) as not taking calls.
# It runs in a network namespace of its own with only the loopback up (the window's peer binds
# every interface); where the sandbox cannot make one, it is skipped (exit 77).
#   tolka_panel_x11_test.sh KORVO FAKE_DASKO TOLKA_CLI TOLKA_STORE KORVO_RELAY SHOTS
set -u
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
isolate_network 413 "$0" "$@"
korvo=$1
fake_dasko=$2
tolka_cli=$3
tolka_store=$4
korvo_relay=$5
shots=$6

homes
mkdir -p "$KORVO_HOME"
fake_script <<'JSON'
{"steps": [{"frame": {}}],
 "api": {"default": {"result": {}}, "replies": {"pane.current": {"result": {"pane": "%7"}}}}}
JSON

start_relay || finish
printf '{"tolka_online":false,"relay":{"url":["%s"]}}\n' "$relay" >"$KORVO_HOME/settings.json"
a_id=$("$tolka_store" --home "$KORVO_HOME" device-id)
[ ${#a_id} -eq 64 ] || { fail "no device ID for A"; finish; }
shown_id="${a_id:0:10}…${a_id:54:10}"

start_fake
start_korvo
open_window || { fail "no window"; finish; }
device_id_reads() { text_is korvo-tolka-device-id "$1"; }
# B's health call to A through the relay, its error output in $work/b.err.
b_calls() {
  "$tolka_cli" call --home "$work/b" --relay "$relay" "$a_id" health '{}' >"$work/b.out" 2>"$work/b.err"
}
b_answered() { b_calls; }
b_refused_as_not_taking_calls() {
  b_calls
  grep -qF "That korvo is not taking calls." "$work/b.err"
}

palette_command "Show Tolka" || fail "the palette's first row is not Show Tolka"
check "the palette's Show Tolka shows the contacts panel" within 10 has_id korvo-tolka-panel
check "the chat is off: the panel asks to turn it on" \
  within 5 shows_text "Turn this on to get a device ID, add contacts and connect tolka agents."
shot panel-off || fail "no screenshot panel-off"

click korvo-tolka-reachable
check "the switch on is saved in settings.json" within 10 setting_holds '.tolka_online == true'
check "the panel shows A's device ID" within 10 device_id_reads "$shown_id"
check "the channels section shows" within 5 has_id korvo-tolka-channel-name
shot panel-on || fail "no screenshot panel-on"

click korvo-tolka-copy-id
check "Copy ID puts A's whole ID on the clipboard" within 10 clipboard_is "$a_id"
check "the status line confirms it" within 5 shows_text "Copied your device ID."

# A's peer takes calls once it started and reached the relay.
within 40 b_answered || { fail "B never reached A"; cat "$work/b.err"; }
click korvo-tolka-reachable
check "the switch off is saved in settings.json" within 10 setting_holds '.tolka_online == false'
check "B's call now hears that A is not taking calls" within 30 b_refused_as_not_taking_calls
shot panel-off-again || fail "no screenshot panel-off-again"
finish
