#!/usr/bin/env bash
# The contacts panel's CONTACTS section in the program's window on a real X server, with a real
# relay and a second person: the window's peer (A) and `tolka-cli serve` (B) meet on a
# `korvo-relay` on 127.0.0.1; B knows A, A does not know B yet. The palette's "Show Tolka" opens
# the panel; B's ticket in "Device ID", "Bea" and Enter list Bea, "online" once she answered; a
# stranger C's call shows C's request, whose "Add" makes C a contact; two presses on Bea's
# "Remove" take her away.
# It runs in a network namespace of its own with only the loopback up (the window's peer binds
# every interface); where the sandbox cannot make one, it is skipped (exit 77).
#   contacts_x11_test.sh KORVO FAKE_DASKO TOLKA_CLI TOLKA_STORE KORVO_RELAY SHOTS
set -u
if [ -z "${KORVO_CONTACTS_X11_INSIDE:-}" ]; then
  if ! unshare -rn true 2>/dev/null; then
    echo "skipped: this sandbox cannot make a network namespace (unshare -rn)"
    exit 77
  fi
  exec unshare -rn env KORVO_CONTACTS_X11_INSIDE=1 bash -c \
    'ip link set lo up && exec xvfb-run -n 414 -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash "$0" "$@"' \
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

# B, a person served from the command line, reading its commands from a pipe held open here.
mkfifo "$work/b.in"
exec 3<>"$work/b.in"
"$tolka_cli" serve --home "$work/b" --bind 127.0.0.1 --relay "$relay" <"$work/b.in" >"$work/b.out" 2>&1 &
within 15 test -s "$work/b.out" || { cat "$work/b.out"; fail "B did not start"; finish; }
b_id=$(head -1 "$work/b.out" | jq -r .id)
b_ticket=$(head -1 "$work/b.out" | jq -r .ticket)
a_id=$("$tolka_store" --home "$KORVO_HOME" device-id)
printf '{"command":"add","id":"%s","name":"A"}\n' "$a_id" >&3
within 5 grep -qF '{"done":"add"}' "$work/b.out" || fail "B did not add A"
printf '{"tolka_online":true,"relay":{"url":["%s"]}}\n' "$relay" >"$KORVO_HOME/settings.json"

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
# The middle of a field's frame, which sits below the field's empty caption.
click_field() {
  local x y w h
  read -r x y w h < <(box_of "$1")
  [ -n "$x" ] || return 1
  click_at $((x + w / 2)) $((y + h - 14))
}
shot() { import -window root "$shots/$1.png" 2>/dev/null || fail "no screenshot $1"; }
text_of_id() { last_tree | jq -r --arg id "$1" '.elements[] | select(.id == $id) | .text // empty' | head -1; }
reads() { [ "$(text_of_id "$1")" = "$2" ]; }
stored() { "$tolka_store" --home "$KORVO_HOME" contact "$1" 2>/dev/null; }
is_contact() { stored "$1" | grep -qF "\"$1\""; }
not_contact() { ! is_contact "$1"; }

xdotool key ctrl+shift+alt+p
within 10 has_id korvo-palette-0 || fail "no palette"
xdotool type --delay 60 "Show Tolka"
within 10 eval '[ "$(texts_of korvo-palette-0 korvo-palette- | head -1)" = "Show Tolka" ]' ||
  fail "the palette's first row is not Show Tolka"
xdotool key Return
check "the palette's Show Tolka shows the contacts section" within 15 has_id korvo-tolka-contacts
check "with no contacts it says how to add one" within 5 shows_text \
  "No contacts yet. Add someone by the device ID they send you, and send them yours: you each add the other."
shot contacts-empty

# B's ticket is long: it goes in through the clipboard.
printf '%s' "$b_ticket" | xclip -selection clipboard
click_field korvo-tolka-contact-id-field
xdotool key ctrl+v
click_field korvo-tolka-contact-name-field
xdotool type --delay 60 "Bea"
xdotool key Return
bea=korvo-tolka-contact-$b_id
check "Enter in the name field lists Bea" within 30 reads "$bea-name" Bea
check "Bea is stored as a contact" within 5 is_contact "$b_id"
check "Bea reads online once she answered" within 40 reads "$bea-presence" "${b_id:0:8}… online"
shot contacts-bea

c_out=$("$tolka_cli" call --home "$work/c" --relay "$relay" "$a_id" chat.send '{"content":"hi"}' 2>&1)
c_id=$("$tolka_store" --home "$work/c" device-id)
check "the stranger is refused" grep -q "refused: unauthorized" <<<"$c_out"
check "C's request shows" within 20 has_id "korvo-tolka-pairing-$c_id"
check "it reads as a person's request" within 5 shows_text "${c_id:0:8}… wants to talk to you"
shot contacts-request
click_id "korvo-tolka-accept-$c_id"
check "Add makes C a contact" within 20 is_contact "$c_id"
check "C is listed" within 20 has_id "korvo-tolka-contact-$c_id"

click_id "korvo-tolka-remove-contact-$b_id"
button_reads() { [ "$(texts_of "$1" korvo-tolka- | head -1)" = "$2" ]; }
check "the first press arms Remove" within 10 button_reads "korvo-tolka-remove-contact-$b_id" Confirm
check "one press removes nothing" is_contact "$b_id"
click_id "korvo-tolka-remove-contact-$b_id"
check "the second press removes Bea" within 10 not_contact "$b_id"
check "her row goes" within 20 eval "! has_id '$bea'"
shot contacts-removed
[ $failures -eq 0 ] || { tail -20 "$work/korvo.log"; tail -20 "$work/b.out"; }
finish
