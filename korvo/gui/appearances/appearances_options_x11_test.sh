#!/usr/bin/env bash
# The Appearances window's option sections on a real X server (run under xvfb-run), against the
# fake daemon showing two panes:
#  1. "Comfortable" and a terminal checkbox reach settings.json;
#  2. "Square" stores corner radius 0, and the main window's pane cards then fill their corner
#     pixels with the frame's colour where radius 8 left the background;
#  3. "Custom" reveals the Radius slider; a press, a move across its zones and a release over it
#     store the last zone's radius, and the main window follows;
#  4. "Translucent" stores opacity 0.15 and blur 1.
# Screenshots go to folder $3.
#   xvfb-run -a -s "-screen 0 1920x1080x24" appearances_options_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home PATH=/usr/bin:/bin
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
export KORVO_DEBUG_TREE=$work/tree.jsonl
unset DASKO_SESSION DASKO_BIN
mkdir -p "$DASKO_HOME" "$KORVO_HOME" "$HOME" "$shots"
settings=$KORVO_HOME/settings.json
# Two panes side by side.
frame=$(jq -n '
  def fill($c; $n): [range($n)] | map($c) | join("");
  def body: "│" + fill(" "; 38) + "││" + fill(" "; 38) + "│";
  {width: 80, height: 24, cursor: [2, 2], cursor_visible: true,
   rows: ([fill(" "; 80), "┌" + fill("─"; 38) + "┐┌" + fill("─"; 38) + "┐"]
          + [range(2; 22) | body]
          + ["└" + fill("─"; 38) + "┘└" + fill("─"; 38) + "┘", fill(" "; 80)])}')
jq -n --argjson f "$frame" '{steps: [{frame: $f}]}' >"$FAKE_DASKO_SCRIPT"

# Polls "$@" for up to $wait seconds (times the wait scale).
wait=10
wait_for() {
  local end=$((SECONDS + wait * wait_scale))
  until "$@"; do [ $SECONDS -ge $end ] && return 1; sleep 0.1; done
}
# The newest whole debug-tree line of the window whose root element is $1 (both windows write
# to the one file, and the last line may be half written).
tree_of() {
  local line good=
  while IFS= read -r line; do
    jq -e . >/dev/null 2>&1 <<<"$line" && good=$line
  done < <(tail -n 200 "$KORVO_DEBUG_TREE" 2>/dev/null | grep -F "\"id\":\"$1\"" | tail -n 2)
  printf '%s\n' "$good"
}
bounds() {  # root id, element id: "x y w h" in the root's coordinates
  tree_of "$1" | jq -r --arg id "$2" \
    'first(.elements[] | select(.id == $id)) | "\(.x | floor) \(.y | floor) \(.w | floor) \(.h | floor)"'
}
# How far below the X window's top the root element starts (a menu bar above it).
offset_of() {  # X window, root id
  local height root_height
  height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  root_height=$(tree_of "$2" | jq -r '.height | floor')
  echo $((height - root_height))
}
visible() {  # element $1 lies inside the Appearances window's list
  tree_of korvo-appearances | jq -e --arg id "$1" '
    first(.elements[] | select(.id == $id)) as $b
    | first(.elements[] | select(.id == "korvo-theme-list")) as $s
    | $b.y >= $s.y and $b.y + $b.h <= $s.y + $s.h' >/dev/null
}
# Wheels the Appearances list down until element $1 is inside it.
reveal() {
  local x y w h end=$((SECONDS + 10 * wait_scale))
  until visible "$1"; do
    [ $SECONDS -ge $end ] && return 1
    read -r x y w h < <(bounds korvo-appearances korvo-theme-list)
    xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2 + $(offset_of "$win" korvo-appearances))) click 5
    sleep 0.1
  done
}
# Moves the pointer to the middle of Appearances element $1.
point_at() {
  local x y w h
  read -r x y w h < <(bounds korvo-appearances "$1")
  xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2 + $(offset_of "$win" korvo-appearances)))
  sleep 0.1
}
click() { reveal "$1" && point_at "$1" && xdotool click 1; }
stored() { jq -c "$1" "$settings" 2>/dev/null; }
stored_is() { [ "$(stored "$1")" = "$2" ]; }
pixel() {  # the colour of main-window pixel ($1, $2) in the root's coordinates
  import -window "$id" -crop "1x1+$1+$(($2 + bar))" -depth 8 txt:- 2>/dev/null | awk 'NR == 2 {print $3}'
}
# Card 0's bottom-left corner pixel against the middle of its bottom edge (the frame's colour).
corner_shows_frame() {
  local x y w h
  read -r x y w h < <(bounds korvo-root korvo-pane-card-0)
  [ "$(pixel "$x" $((y + h - 1)))" = "$(pixel $((x + w / 2)) $((y + h - 1)))" ]
}
corner_shows_background() { ! corner_shows_frame; }
cards_shown() { [ -n "$(bounds korvo-root korvo-pane-card-0)" ]; }
radius_zone() { echo "korvo-radius-zone-$1"; }

"$fake_dasko" server start >/dev/null 2>&1 || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if ! id=$(main_window $pid); then
  fail "no main window"
  tail -n 40 "$work/korvo.log"
  finish
fi
xdotool windowactivate --sync "$id" 2>/dev/null
# Typed at the focused main window: a key event sent to a window id leaves the key held in the
# server, whose auto-repeat then opens an Appearances window every 40 ms.
xdotool key ctrl+shift+comma
win=
wait_for bash -c "xdotool search --onlyvisible --name '^Appearances\$' >/dev/null"
win=$(xdotool search --onlyvisible --name '^Appearances$' 2>/dev/null | head -1)
[ -n "$win" ] || { fail "Appearances did not open"; finish; }
wait_for bash -c "grep -qF '\"id\":\"korvo-appearances\"' '$KORVO_DEBUG_TREE'"
bar=$(offset_of "$id" korvo-root)
# Beside the main window, so that its pixels are its own.
xdotool windowmove "$win" 1260 100

click korvo-pane-style-comfortable
check "Comfortable stores pane gaps" wait_for stored_is .pane_gaps true
click korvo-terminal-top-spacing
check "the remote top spacing checkbox flips terminal_top_spacing" \
  wait_for stored_is .terminal_top_spacing false
check "the pane cards show" wait_for cards_shown
check "at radius 8 a card's corner pixel shows the background" wait_for corner_shows_background
import -window root "$shots/appearances-options-rounded.png"

click korvo-corners-square
check "Square stores corner radius 0" wait_for stored_is '.corner_radius == 0' true
check "then the card's corner pixel shows the frame's colour" wait_for corner_shows_frame

click korvo-corners-custom
check "Custom shows the Radius slider" wait_for visible "$(radius_zone 19)"
reveal "$(radius_zone 19)"
point_at "$(radius_zone 2)"
xdotool mousedown 1
for zone in 4 7 10 14; do point_at "$(radius_zone $zone)"; done
xdotool mouseup 1
check "the release over the slider stores zone 14's radius (12)" wait_for stored_is '.corner_radius == 12' true
check "the main window's card corner shows the background again" wait_for corner_shows_background
import -window root "$shots/appearances-options-custom.png"

click korvo-transparency-translucent
check "Translucent stores opacity 0.15 and blur 1" \
  wait_for stored_is '.opacity > 0.1499 and .opacity < 0.1501 and .blur == 1' true
stop $pid
finish
