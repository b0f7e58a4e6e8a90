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

homes
# Both windows write their frames to the one tree: the main window's are read unless told.
tree_root=korvo-root
# Two panes side by side.
frame=$(jq -n '
  def fill($c; $n): [range($n)] | map($c) | join("");
  def body: "│" + fill(" "; 38) + "││" + fill(" "; 38) + "│";
  {width: 80, height: 24, cursor: [2, 2], cursor_visible: true,
   rows: ([fill(" "; 80), "┌" + fill("─"; 38) + "┐┌" + fill("─"; 38) + "┐"]
          + [range(2; 22) | body]
          + ["└" + fill("─"; 38) + "┘└" + fill("─"; 38) + "┘", fill(" "; 80)])}')
fake_script <<<"$(jq -n --argjson f "$frame" '{steps: [{frame: $f}]}')"

visible() {  # element $1 lies inside the Appearances window's list
  in_window korvo-appearances last_tree | jq -e --arg id "$1" '
    ([.elements[] | select(.id == $id)] | last) as $b
    | ([.elements[] | select(.id == "korvo-theme-list")] | last) as $s
    | $b != null and $s != null and $b.y >= $s.y and $b.y + $b.h <= $s.y + $s.h' >/dev/null
}
# Moves the pointer to the middle of Appearances element $1.
over() {
  local x y sx sy
  read -r x y < <(in_window korvo-appearances centre "$1")
  [ -n "${x:-}" ] || return 1
  read -r sx sy < <(in_window korvo-appearances tree_screen_point "$win" "$x" "$y")
  xdotool mousemove "$sx" "$sy"
  sleep 0.1
}
# Wheels the Appearances list down until element $1 is inside it.
scroll_list_to() {
  local end=$((SECONDS + 10 * wait_scale))
  until visible "$1"; do
    [ $SECONDS -ge $end ] && return 1
    over korvo-theme-list && xdotool click 5
    sleep 0.1
  done
}
choose() { scroll_list_to "$1" && over "$1" && xdotool click 1; }
pixel() {  # the colour of main-window pixel ($1, $2) in the root's coordinates
  import -window "$id" -crop "1x1+$1+$(($2 + bar))" -depth 8 txt:- 2>/dev/null | awk 'NR == 2 {print $3}'
}
# Card 0's bottom-left corner pixel against the middle of its bottom edge (the frame's colour).
corner_shows_frame() {
  local x y w h
  read -r x y w h < <(box korvo-pane-card-0)
  [ "$(pixel "$x" $((y + h - 1)))" = "$(pixel $((x + w / 2)) $((y + h - 1)))" ]
}
corner_shows_background() { ! corner_shows_frame; }
radius_zone() { echo "korvo-radius-zone-$1"; }

start_fake
start_korvo
if ! id=$(main_window $pid); then
  fail "no main window"
  finish
fi
xdotool windowactivate --sync "$id" 2>/dev/null
# Typed at the focused main window: a key event sent to a window id leaves the key held in the
# server, whose auto-repeat then opens an Appearances window every 40 ms.
xdotool key ctrl+shift+comma
win=$(named_window "$pid" Appearances) || { fail "Appearances did not open"; finish; }
wait_for logged '"id":"korvo-appearances"' "$KORVO_DEBUG_TREE"
bar=$(client_top "$id")
# Beside the main window, so that its pixels are its own.
xdotool windowmove "$win" 1260 100

choose korvo-pane-style-comfortable
check "Comfortable stores pane gaps" wait_for setting_holds '.pane_gaps == true'
choose korvo-terminal-top-spacing
check "the remote top spacing checkbox flips terminal_top_spacing" \
  wait_for setting_holds '.terminal_top_spacing == false'
check "the pane cards show" wait_for has_id korvo-pane-card-0
check "at radius 8 a card's corner pixel shows the background" wait_for corner_shows_background
shot appearances-options-rounded

choose korvo-corners-square
check "Square stores corner radius 0" wait_for setting_holds '.corner_radius == 0'
check "then the card's corner pixel shows the frame's colour" wait_for corner_shows_frame

choose korvo-corners-custom
check "Custom shows the Radius slider" wait_for visible "$(radius_zone 19)"
scroll_list_to "$(radius_zone 19)"
over "$(radius_zone 2)"
xdotool mousedown 1
for zone in 4 7 10 14; do over "$(radius_zone $zone)"; done
xdotool mouseup 1
check "the release over the slider stores zone 14's radius (12)" wait_for setting_holds '.corner_radius == 12'
check "the main window's card corner shows the background again" wait_for corner_shows_background
shot appearances-options-custom

choose korvo-transparency-translucent
check "Translucent stores opacity 0.15 and blur 1" \
  wait_for setting_holds '.opacity > 0.1499 and .opacity < 0.1501 and .blur == 1'
finish
