#!/usr/bin/env bash
# The chat in the program's window on a real X server, with a real relay and a second person: the
# window's peer (A) and `tolka-cli serve` (B) meet on a `korvo-relay` on 127.0.0.1 and know each
# other from their contact lists. The TOLKA section lists Bea with her dot once she answered A's
# check; her line is a toast while the window is in front and a desktop notification (dunst) while
# another window has the focus; a stranger's call is a request to talk, listed in the section;
# a click on Bea's row opens her thread on the chat page, with the sidebar's selection on her row,
# and her lines raise no toast while it is open; Escape closes it. Opened again, the page lists
# her lines in order and a new one at the end, in view; a line typed and sent with Enter reaches
# her. The demo agent (`fake-tolka`), saved as an agent contact, lists its row: its conversation's
# info chip shows its about pane and its work chip its open work. In Bea's thread the info chip
# shows her contact pane: the pencil and Enter rename her in the stores, and two clicks on the
# removal drop her row.
# A reply to her line from the reply thread beside the lines reaches her with its quote; the
# channel "ops" lists her online in its pane, whose Remove and Confirm remove her.
# It runs in a network namespace of its own with only the loopback up (the window's peer binds
# every interface); where the sandbox cannot make one, it is skipped (exit 77).
#   chat_x11_test.sh KORVO FAKE_DASKO TOLKA_CLI TOLKA_STORE KORVO_RELAY SHOT FAKE_TOLKA
set -u
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
isolate_network 412 "$0" "$@"
korvo=$1
fake_dasko=$2
tolka_cli=$3
tolka_store=$4
korvo_relay=$5
picture=$6
fake_tolka=$7

homes
mkdir -p "$KORVO_HOME"
# The daemon keeps a sidebar band, so the left sidebar shows.
sidebar_script '{"pane.current": {"result": {"pane": "%7"}}}'

start_dunst
start_relay || finish

# B, a person served from the command line.
serve_person b || finish
b_id=$person_id b_ticket=$person_ticket b_pid=$person_pid b_fd=$person_fd
a_id=$("$tolka_store" --home "$KORVO_HOME" device-id)
say_b() { printf '%s\n' "$1" >&"$b_fd"; }
b_logged() { logged "$1" "$work/b.out"; }
say_b "{\"command\":\"add\",\"id\":\"$a_id\",\"name\":\"A\"}"
within 5 b_logged '{"done":"add"}' || fail "B did not add A"

# D, a second person, knows A; A knows D but has not put D into any channel.
serve_person d || finish
d_id=$person_id d_ticket=$person_ticket
printf '%s\n' "{\"command\":\"add\",\"id\":\"$a_id\",\"name\":\"A\"}" >&"$person_fd"
within 5 logged '{"done":"add"}' "$work/d.out" || fail "D did not add A"
"$tolka_store" --home "$KORVO_HOME" add "$d_id" Dan "$d_ticket" >/dev/null ||
  fail "tolka-store did not add Dan"

printf '{"tolka_online":true,"relay":{"url":["%s"]}}\n' "$relay" >"$KORVO_HOME/settings.json"
"$tolka_store" --home "$KORVO_HOME" add "$b_id" Bea "$b_ticket" >/dev/null ||
  fail "tolka-store did not add Bea"
# A channel "ops" owned here, with Bea in it.
ops_id=$("$tolka_store" --home "$KORVO_HOME" create ops "$b_id" | jq -r '.result.id // empty' | head -1)
[ -n "$ops_id" ] || fail "tolka-store did not create ops"

# The demo agent on 127.0.0.1, saved by its ticket as an agent contact.
mkfifo "$work/agent.in"
exec {agent_fd}<>"$work/agent.in"
"$fake_tolka" --log "$work/agent.log" <"$work/agent.in" >"$work/agent.out" 2>&1 &
within 15 test -s "$work/agent.out" || { fail "fake-tolka did not start"; finish; }
agent_ticket=$(head -1 "$work/agent.out")
agent_id=$("$tolka_cli" target "$agent_ticket" | jq -r .id)
"$tolka_store" --home "$KORVO_HOME" pair "$agent_id" "fake tolka" "$agent_ticket" >/dev/null &&
  "$tolka_store" --home "$KORVO_HOME" accept "$agent_id" >/dev/null ||
  fail "tolka-store did not save the agent"

start_fake
start_korvo
open_window korvo-overview || { fail "no window"; finish; }

row=korvo-tolka-person-$b_id
# The row's last 24 px show more than its background once the presence dot is drawn there.
row_has_dot() {
  local x y w h bar
  read -r x y w h < <(box "$row")
  [ -n "$w" ] || return 1
  bar=$(client_top "$id")
  import -window "$id" "$work/row.png" 2>/dev/null || return 1
  [ "$(convert "$work/row.png" -crop "24x$((h - 4))+$((x + w - 24))+$((y + bar + 2))" +repage \
    -format %k info:)" -gt 1 ]
}
check "the TOLKA section lists Bea" within 30 has_id "$row"
says_bea() { texts_of "$row" korvo-tolka- | grep -qxF Bea; }
check "her row says Bea" says_bea
check "her dot shows once she answered A's check" within 30 row_has_dot
within 30 b_logged '"request":"health"' || fail "B was never checked"

toast_with() { has_id_match '^korvo-toast-' && shows_text "$1" && shows_text "$2"; }
say_b "{\"command\":\"say\",\"to\":\"$a_id\",\"text\":\"hello from B\"}"
check "B's line reached A" within 20 b_logged '{"done":"say"}'
check "a toast shows Bea and her line" within 10 toast_with Bea "hello from B"
import -window root "$picture" 2>/dev/null || fail "no screenshot"

# Another window takes the focus: the program is not in front and notifies.
xmessage -geometry 300x80+1200+600 -title elsewhere elsewhere &
within 10 xdotool search --onlyvisible --name '^elsewhere$' >/dev/null || fail "no other window"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^elsewhere$' | head -1)"
notified_bea() {
  dunstctl close-all >/dev/null 2>&1
  dunstctl history 2>/dev/null | jq -e '.data[][] | select(.summary.data == "Bea")' >/dev/null
}
# Qt takes a focus loss for the application's going inactive only after a short delay, which
# nothing shows: B speaks again until a line comes while the window is not in front.
notify_round() {
  say_b "{\"command\":\"say\",\"to\":\"$a_id\",\"text\":\"are you there\"}"
  within 3 notified_bea
}
check "dunst holds a notification from Bea" within 30 notify_round

c_out=$("$tolka_cli" call --home "$work/c" --relay "$relay" "$a_id" chat.send '{"content":"hi"}' 2>&1)
c_id=$("$tolka_store" --home "$work/c" device-id)
check "the stranger is refused" grep -q "refused: unauthorized" <<<"$c_out"
check "a toast says someone wants to talk" within 10 shows_text "Someone wants to talk"
check "the section lists the request" within 20 has_id "korvo-tolka-request-$c_id"

xdotool windowfocus --sync "$id" 2>/dev/null
# The selection is painted, not an element: the row's left edge shows its border over its fill,
# where an unselected row shows only the sidebar's background.
row_edge_colours() {
  local x y w h bar
  read -r x y w h < <(box "$row")
  [ -n "$w" ] || return 1
  bar=$(client_top "$id")
  import -window "$id" "$work/edge.png" 2>/dev/null || return 1
  convert "$work/edge.png" -crop "6x$((h / 2))+$x+$((y + bar + h / 4))" +repage -format %k info:
}
row_selected() { [ "$(row_edge_colours)" -gt 1 ]; }
xdotool mousemove --window "$id" 900 700
check "Bea's row is not drawn selected before the click" within 5 eval '! row_selected'
click "$row"
check "a click on Bea's row opens the chat page" within 10 has_id korvo-page-tolka
xdotool mousemove --window "$id" 900 700
check "the sidebar's selection is on Bea's row" within 10 row_selected
import -window root "${picture%.png}_open.png" 2>/dev/null || fail "no screenshot of the open thread"

# Whether a toast shows $1: a text inside the toasts' stack.
toast_says() {
  last_tree | jq -r --arg t "$1" '(.elements[] | select(.id == "korvo-toasts")) as $s | .elements[]
    | select(.text and (.text | contains($t)) and .x >= $s.x and .y >= $s.y
             and .x < $s.x + $s.w and .y < $s.y + $s.h) | .text' | grep -q .
}
said() { grep -cF '{"done":"say"}' "$work/b.out"; }
b_says() {
  local before
  before=$(said)
  say_b "{\"command\":\"say\",\"to\":\"$a_id\",\"text\":\"$1\"}"
  within 20 more_said "$before"
}
more_said() { [ "$(said)" -gt "$1" ]; }
check "B says a line in the open thread" b_says "in the thread now"
check "a line in the open thread raises no toast" eval '! within 3 toast_says "in the thread now"'
xdotool key Escape
check "Escape closes the thread: B's next line toasts again" \
  eval 'b_says "after escape" && within 10 toast_says "after escape"'
check "B says a third line" eval 'b_says "third line" && within 10 toast_says "third line"'

# Her thread again: the list shows her lines in order, each after her name.
# The texts inside the list's box, top to bottom (rows are laid out from the end up).
list_texts() {
  last_tree | jq -r '(.elements[] | select(.id == "korvo-tolka-lines")) as $l
    | [.elements[] | select(.text and .y >= $l.y and .y < $l.y + $l.h
                            and .x >= $l.x and .x < $l.x + $l.w)]
    | sort_by(.y, .x) | .[].text'
}
# Her lines' texts, without the name and time columns.
last_lines() {
  list_texts | grep -vxF 'Bea:' | grep -vxE '[0-9]{2}:[0-9]{2}' | tail -n "$1" | paste -sd '|'
}
click "$row"
check "her lines are listed in order" \
  within 10 eval '[ "$(last_lines 3)" = "in the thread now|after escape|third line" ]'
check "each after her name" eval 'list_texts | grep -qxF "Bea:"'
in_view() {
  local y h ly lx lw lh
  read -r _ y _ h < <(text_box "$1")
  read -r lx ly lw lh < <(box korvo-tolka-lines)
  [ -n "$y" ] && [ -n "$ly" ] && [ $((y + h)) -le $((ly + lh)) ] && [ "$y" -ge "$ly" ]
}
check "B says a fourth line" b_says "fourth line"
check "it comes at the end of the list, in view" \
  within 10 eval '[ "$(last_lines 1)" = "fourth line" ] && in_view "fourth line"'

# Each line is a row korvo-tolka-line-{id} with her name and the time it was said, and the
# pointer over a row shows its reply button.
check "her lines are korvo-tolka-line rows" eval '[ "$(count_ids "^korvo-tolka-line-[0-9]+\$")" -ge 4 ]'
check "with their times, HH:MM" eval 'list_texts | grep -qxE "[0-9]{2}:[0-9]{2}"'
reply=$(last_ids | grep '^korvo-tolka-reply-' | tail -1)
reply_colours() {
  local x y w h bar
  read -r x y w h < <(box "$reply")
  [ -n "$w" ] || return 1
  bar=$(client_top "$id")
  import -window "$id" "$work/reply.png" 2>/dev/null || return 1
  convert "$work/reply.png" -crop "${w}x${h}+$x+$((y + bar))" +repage -format %k info:
}
reply_shown() { [ "$(reply_colours)" -gt 1 ]; }
xdotool mousemove --window "$id" 900 1000
check "the reply button of the last row is transparent at rest" \
  within 5 eval '[ "$(reply_colours)" = 1 ]'
hover "korvo-tolka-line-${reply#korvo-tolka-reply-}"
check "the pointer over its row makes it opaque" within 5 reply_shown
import -window root "${picture%.png}_reply.png" 2>/dev/null || fail "no screenshot of the reply button"

# A line typed into the composer goes to B on Enter.
click korvo-tolka-composer
xdotool type --delay 25 -- "hello from A"
xdotool key Return
check "Enter sends the composer's line: B receives it" within 20 b_logged "hello from A"
check "the sent line joins the list" within 10 eval 'list_texts | grep -qxF "hello from A"'
import -window root "${picture%.png}_lines.png" 2>/dev/null || fail "no screenshot of the lines"

# The header names her and says she is online, in the theme's ok colour (a green).
check "the header's title is Bea" eval '[ "$(texts_of korvo-tolka-title korvo-)" = Bea ]'
check "the header says online" within 10 eval '[ "$(texts_of korvo-tolka-presence korvo-)" = online ]'
online_in_ok() {
  local x y w h bar
  read -r x y w h < <(box korvo-tolka-presence)
  [ -n "$w" ] || return 1
  bar=$(client_top "$id")
  import -window "$id" "$work/presence.png" 2>/dev/null || return 1
  convert "$work/presence.png" -crop "${w}x${h}+$x+$((y + bar))" +repage -unique-colors \
    -depth 8 txt:- | grep -o '^[0-9]*,[0-9]*: *([0-9]*,[0-9]*,[0-9]*' | sed 's/.*(//' |
    awk -F, '$2 > $1 + 40 && $2 > $3 + 20 { found = 1 } END { exit !found }'
}
check "online is drawn in ok" within 5 online_in_ok

# A click into the composer, "hi" and Enter: B hears chat.send with "hi", the composer empties.
sent_hi() { jq -e 'select(.request == "chat.send" and .params.content == "hi")' "$work/b.out" >/dev/null 2>&1; }
click korvo-tolka-composer
xdotool type --delay 25 -- "hi"
xdotool key Return
check "B logs chat.send with hi" within 20 sent_hi
check "the composer empties" within 10 eval '[ -z "$(texts_of korvo-tolka-composer korvo- | grep -vxF "Message…")" ]'
check "hi is listed" within 10 eval 'list_texts | grep -qxF hi'

# A reply to her last line: the reply button over its row opens the thread beside the lines; "ok"
# and Enter in the reply box send it to B with the quote of her line, and the composer keeps its
# draft.
click korvo-tolka-composer
xdotool type --delay 25 -- "draft"
# The row korvo-tolka-line-{id} that holds the text $1.
row_of_text() {
  last_tree | jq -r --arg t "$1" '([.elements[] | select(.text == $t)] | last) as $e
    | .elements[] | select((.id // "") | test("^korvo-tolka-line-[0-9]+$"))
    | select(.y <= $e.y and $e.y < .y + .h and .x <= $e.x and $e.x < .x + .w) | .id' | tail -1
}
her_row=$(row_of_text "fourth line")
check "her last line has a row" test -n "$her_row"
hover "$her_row"
her_reply=korvo-tolka-reply-${her_row#korvo-tolka-line-}
check "the pointer over her line shows its reply button" within 5 has_id "$her_reply"
click "$her_reply"
check "the reply thread opens beside the lines" within 10 has_id korvo-tolka-thread-pane
click korvo-tolka-reply-input
xdotool type --delay 25 -- "ok"
xdotool key Return
sent_reply() {
  jq -e 'select(.request == "chat.send" and .params.content == "ok"
                and .params.reply.who == "Bea" and .params.reply.text == "fourth line")' \
    "$work/b.out" >/dev/null 2>&1
}
check "B logs chat.send with the reply to her line" within 20 sent_reply
check "the pane reads THREAD · 1 REPLY" \
  within 10 eval '[ "$(texts_of korvo-tolka-thread-title korvo-)" = "THREAD · 1 REPLY" ]'
import -window root "${picture%.png}_thread.png" 2>/dev/null || fail "no screenshot of the thread"
click korvo-tolka-thread-close
check "the close chip closes the thread" within 10 eval '! has_id korvo-tolka-thread-pane'
# The composer kept its draft: Enter there sends it, without a quote.
click korvo-tolka-composer
xdotool key Return
sent_draft() {
  jq -e 'select(.request == "chat.send" and .params.content == "draft" and .params.reply == null)' \
    "$work/b.out" >/dev/null 2>&1
}
check "the composer kept its draft: Enter sends it" within 20 sent_draft

# The channel's info chip opens its pane: Bea online among the members; Remove, then Confirm,
# on her row removes her, and B hears of it.
click "korvo-tolka-channel-$ops_id"
check "a click on ops opens its thread" \
  within 10 eval '[ "$(texts_of korvo-tolka-title korvo-)" = "#ops" ]'
click korvo-tolka-about-toggle
bea_member=korvo-tolka-channel-member-$b_id
check "the channel pane lists Bea" within 10 eval 'texts_of "$bea_member" korvo-tolka-channel-member- | grep -qxF Bea'
check "she is online" within 20 eval 'texts_of "$bea_member" korvo-tolka-channel-member- | grep -qxF online'
import -window root "${picture%.png}_channel.png" 2>/dev/null || fail "no screenshot of the channel"
remove_bea=korvo-tolka-channel-remove-$b_id
click "$remove_bea"
check "Remove arms her removal" within 10 eval '[ "$(texts_in "$remove_bea")" = Confirm ]'
click "$remove_bea"
removed_bea() {
  jq -e --arg b "$b_id" 'select(.request == "chan.send" and ((.params.removed // []) | index($b)))' \
    "$work/b.out" >/dev/null 2>&1
}
check "Confirm makes B log chan.send with her removal" within 20 removed_bea
check "her row leaves the pane" within 20 eval '! has_id "$bea_member"'
# The owner invites Dan, who is no member: D learns the channel. (The pane is laid out anew once
# her row is gone, so the button is looked up after that.)
check "Dan is offered for an invitation" within 10 has_id "korvo-tolka-channel-invite-$d_id"
click "korvo-tolka-channel-invite-$d_id"
d_added() {
  jq -e --arg d "$d_id" 'select(.request == "chan.send" and ((.params.added // []) | index($d)))' \
    "$work/d.out" >/dev/null 2>&1
}
check "Invite makes D log chan.send adding Dan" within 30 d_added ||
  { grep -v health "$work/d.out" | tail -5; texts_of korvo-tolka-notice; }
# Leaving forgets ops here: its row leaves the sidebar and no thread stays open.
click korvo-tolka-channel-leave
check "Leave channel removes ops from the sidebar" within 10 eval '! has_id "korvo-tolka-channel-$ops_id"'
check "and closes its pane" within 10 eval '! has_id korvo-tolka-channel-pane'

# With B stopped the next line waits in the outbox; its Discard removes it.
click "korvo-tolka-person-$b_id"
within 10 eval '[ "$(texts_of korvo-tolka-title korvo-)" = Bea ]' || fail "her thread did not open again"
kill "$b_pid" 2>/dev/null
wait "$b_pid" 2>/dev/null
outbox_row() { last_ids | grep -m1 '^korvo-tolka-outbox-'; }
click korvo-tolka-composer
xdotool type --delay 25 -- "while you are away"
xdotool key Return
if check "the line waits in an outbox row" within 30 outbox_row; then
  row_id=$(outbox_row)
  check "the row says waiting" eval 'texts_of "$row_id" korvo-tolka-outbox- | grep -qxF waiting'
  import -window root "${picture%.png}_outbox.png" 2>/dev/null || fail "no screenshot of the outbox"
  click "korvo-tolka-discard-${row_id#korvo-tolka-outbox-}"
  check "Discard removes it" within 10 eval '! has_id "$row_id"'
fi
# The texts of the side pane, from its scrolling column on.
pane_texts() { texts_of "$1" "-none-"; }
pane_says() { pane_texts "$1" | grep -qxF "$2"; }
# The agent's row opens its conversation; its info chip shows the about pane.
agent_row() { last_ids | grep -m1 -E "^korvo-tolka-(agent|daemon)-$agent_id"; }
check "the TOLKA section lists the agent" within 30 agent_row
click "$(agent_row)"
check "its row opens its conversation" within 15 has_id korvo-tolka-about-toggle
click korvo-tolka-about-toggle
check "the info chip shows the about pane" within 10 has_id korvo-tolka-about-scroll
check "named fake tolka" within 5 pane_says korvo-tolka-about-scroll "fake tolka"
check "tolka 0.0.0-fake" pane_says korvo-tolka-about-scroll "tolka 0.0.0-fake"
check "Host localhost · linux" pane_says korvo-tolka-about-scroll "localhost · linux"
check "Model none" pane_says korvo-tolka-about-scroll "none: no provider key is set"
import -window root "${picture%.png}_about.png" 2>/dev/null || fail "no screenshot of the about pane"
check "the work chip shows" within 15 has_id korvo-tolka-work-toggle
click korvo-tolka-work-toggle
check "the work chip shows the work pane" within 10 has_id korvo-tolka-work-scroll
check "OPEN · 1" pane_says korvo-tolka-work-scroll "OPEN · 1"
check "DOING" pane_says korvo-tolka-work-scroll "DOING"
check "Answer the tests" pane_says korvo-tolka-work-scroll "Answer the tests"
import -window root "${picture%.png}_work.png" 2>/dev/null || fail "no screenshot of the work pane"

# Bea's contact pane: the pencil and Enter rename her; two clicks on the removal drop her row.
stored_name() { "$tolka_store" --home "$KORVO_HOME" contact "$b_id" | head -1 | jq -r '.result.name // empty'; }
click "$row"
check "Bea's thread has the info chip" within 10 has_id korvo-tolka-about-toggle
click korvo-tolka-about-toggle
check "it shows her contact pane" within 10 has_id korvo-tolka-contact-scroll
click korvo-tolka-contact-rename
check "the pencil shows the rename input" within 10 has_id korvo-tolka-contact-rename-save
xdotool type --delay 25 -- " Lu"
xdotool key Return
check "Enter stores Bea Lu" within 10 eval '[ "$(stored_name)" = "Bea Lu" ]'
check "the pane shows Bea Lu" within 30 eval 'texts_of korvo-tolka-contact-name | grep -qxF "Bea Lu"'
import -window root "${picture%.png}_contact.png" 2>/dev/null || fail "no screenshot of the contact pane"
click korvo-tolka-contact-remove
check "the first click asks to confirm" within 5 shows_text "Confirm: remove contact"
click korvo-tolka-contact-remove
check "the second removes her from the stores" within 10 eval '[ -z "$(stored_name)" ]'
check "her TOLKA row goes after the next poll round" within 30 eval '! has_id "$row"'

[ $failures -eq 0 ] || last_tree | jq -c ".elements[] | select(.id // \"\" | startswith(\"korvo-tolka-\"))" | head -40
finish
