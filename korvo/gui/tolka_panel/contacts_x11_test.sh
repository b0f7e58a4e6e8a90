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
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
isolate_network 414 "$0" "$@"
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
# B, a person served from the command line.
serve_person b || finish
b_id=$person_id b_ticket=$person_ticket
a_id=$("$tolka_store" --home "$KORVO_HOME" device-id)
printf '{"command":"add","id":"%s","name":"A"}\n' "$a_id" >&"$person_fd"
within 5 logged '{"done":"add"}' "$work/b.out" || fail "B did not add A"
printf '{"tolka_online":true,"relay":{"url":["%s"]}}\n' "$relay" >"$KORVO_HOME/settings.json"

start_fake
start_korvo
open_window || { fail "no window"; finish; }
# The middle of a field's frame, which sits below the field's empty caption.
click_field() {
  local x y w h
  read -r x y w h < <(box "$1")
  [ -n "$x" ] || return 1
  click_tree_point "$id" $((x + w / 2)) $((y + h - 14))
}
stored() { "$tolka_store" --home "$KORVO_HOME" contact "$1" 2>/dev/null; }
is_contact() { stored "$1" | grep -qF "\"$1\""; }
not_contact() { ! is_contact "$1"; }

palette_command "Show Tolka" || fail "the palette's first row is not Show Tolka"
check "the palette's Show Tolka shows the contacts section" within 15 has_id korvo-tolka-contacts
check "with no contacts it says how to add one" within 5 shows_text \
  "No contacts yet. Add someone by the device ID they send you, and send them yours: you each add the other."
shot contacts-empty || fail "no screenshot contacts-empty"

# B's ticket is long: it goes in through the clipboard.
printf '%s' "$b_ticket" | xclip -selection clipboard
click_field korvo-tolka-contact-id-field
xdotool key ctrl+v
click_field korvo-tolka-contact-name-field
xdotool type --delay 60 "Bea"
xdotool key Return
bea=korvo-tolka-contact-$b_id
check "Enter in the name field lists Bea" within 30 text_is "$bea-name" Bea
check "Bea is stored as a contact" within 5 is_contact "$b_id"
check "Bea reads online once she answered" within 40 text_is "$bea-presence" "${b_id:0:8}… online"
shot contacts-bea || fail "no screenshot contacts-bea"

c_out=$("$tolka_cli" call --home "$work/c" --relay "$relay" "$a_id" chat.send '{"content":"hi"}' 2>&1)
c_id=$("$tolka_store" --home "$work/c" device-id)
check "the stranger is refused" grep -q "refused: unauthorized" <<<"$c_out"
check "C's request shows" within 20 has_id "korvo-tolka-pairing-$c_id"
check "it reads as a person's request" within 5 shows_text "${c_id:0:8}… wants to talk to you"
shot contacts-request || fail "no screenshot contacts-request"
click "korvo-tolka-accept-$c_id"
check "Add makes C a contact" within 20 is_contact "$c_id"
check "C is listed" within 20 has_id "korvo-tolka-contact-$c_id"

click "korvo-tolka-remove-contact-$b_id"
button_reads() { [ "$(texts_of "$1" korvo-tolka- | head -1)" = "$2" ]; }
check "the first press arms Remove" within 10 button_reads "korvo-tolka-remove-contact-$b_id" Confirm
check "one press removes nothing" is_contact "$b_id"
click "korvo-tolka-remove-contact-$b_id"
check "the second press removes Bea" within 10 not_contact "$b_id"
check "her row goes" within 20 gone "$bea"
shot contacts-removed || fail "no screenshot contacts-removed"
finish
