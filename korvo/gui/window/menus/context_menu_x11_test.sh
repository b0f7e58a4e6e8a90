#!/usr/bin/env bash
# The pane's context menu on a real X server (run under xvfb-run): a right click on the terminal
# grid of a window attached to the fake daemon opens the menu at the pointer, Escape closes it
# without a command, and the menu's colours follow the window's theme: dark under the default
# theme, light once the daemon reports a light one. Screenshots go to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" context_menu_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../testing/x11_test_lib.sh"
[ -n "$shots" ] && mkdir -p "$shots"

frame=$(jq -n '
  def fill($c; $n): [range($n)] | map($c) | join("");
  {width: 80, height: 24, cursor: [2, 2], cursor_visible: true,
   rows: ([range(23) | fill(" "; 80)] + ["status" + fill(" "; 74)])}')

homes
# The dark session answers no theme request; the light one names a light theme as the active one.
jq -n --argjson f "$frame" '{session: "dark", steps: [{frame: $f}]}' >"$work/dark.json"
jq -n --argjson f "$frame" '{session: "light", steps: [{frame: $f}],
  api: {replies: {"theme.list": {result: {themes: [
    {id: "rose-pine-dawn", appearance: "light", active: true}]}}}}}' >"$work/light.json"

# Mean of the red, green and blue of screen pixel ($1, $2) of screenshot $3, 0 to 255.
brightness() { convert "$3" -crop "1x1+$1+$2" -format '%[fx:int(255*(r+g+b)/3)]' info:; }
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Opens session $1's window, right-clicks the middle of its terminal grid and checks the menu;
# $2 is "dark" or "light": the menu's and the window's colours.
menu_check() {
  local session=$1 tone=$2
  export FAKE_DASKO_SCRIPT=$work/$session.json
  : >"$KORVO_DEBUG_TREE"
  local pid id
  start_fake "$session"
  start_korvo --session "$session"
  if ! id=$(main_window $pid); then
    fail "$session: no window"
    stop $pid
    return
  fi
  resize_window "$id" 1200 800 || fail "$session: no frame at the window's new size"
  xdotool windowfocus --sync "$id" 2>/dev/null
  local gx gy gw gh bar px py
  wait_for has_id korvo-pane-grid || { fail "$session: no pane grid"; stop $pid; return; }
  read -r gx gy gw gh < <(box korvo-pane-grid)
  bar=$(client_top "$id")
  px=$(awk -v x="$gx" -v w="$gw" 'BEGIN { printf "%d", x + w / 2 }')
  py=$(awk -v y="$gy" -v h="$gh" -v b="$bar" 'BEGIN { printf "%d", b + y + h / 2 }')
  xdotool mousemove --window "$id" "$px" "$py"
  sleep 0.2
  if [ "$tone" = light ]; then
    # The window turns light once its theme poll has the daemon's answer.
    local shot=$work/window.png wx wy ww wh
    read -r wx wy ww wh < <(geometry_of "$id")
    window_light() {
      import -window root "$shot"
      [ "$(brightness $((wx + px)) $((wy + py)) "$shot")" -gt 160 ]
    }
    check "$session: the window shows the light theme" within 30 window_light
  fi
  local mark
  mark=$(wc -l <"$FAKE_DASKO_LOG")
  xdotool click 3
  local menu
  if ! menu=$(menu_window "$id"); then
    fail "$session: no menu on screen"
    stop $pid
    return
  fi
  sleep 0.3  # drawn on the next frame after it maps
  local mx my mw mh
  read -r mx my mw mh < <(geometry_of "$menu")
  eval "$(xdotool getmouselocation --shell)"
  check "$session: the menu holds the pointer ($X,$Y in $mx,$my ${mw}x$mh)" \
    test "$X" -ge "$mx" -a "$X" -lt $((mx + mw)) -a "$Y" -ge "$my" -a "$Y" -lt $((my + mh))
  check "$session: the pane menu is tall enough for its ten entries" test "$mh" -gt 150
  local shot=${shots:-$work}/menu-$tone.png
  import -window root "$shot"
  # Beside the entries' labels, near the right edge, halfway down: the menu's background.
  local level
  level=$(brightness $((mx + mw - 8)) $((my + mh / 2)) "$shot")
  if [ "$tone" = dark ]; then
    check "$session: a dark menu ($level)" test "$level" -lt 100
  else
    check "$session: a light menu ($level)" test "$level" -gt 160
  fi
  xdotool key Escape
  sleep 0.5
  check "$session: Escape closes the menu" bash -c "! xwininfo -id $menu | grep -q IsViewable"
  check "$session: and sends no command" \
    bash -c "! tail -n +$((mark + 1)) '$FAKE_DASKO_LOG' | grep -q 'pane.split\|pane.rename\|tab.new'"
  stop $pid
}

menu_check dark dark
menu_check light light
finish
