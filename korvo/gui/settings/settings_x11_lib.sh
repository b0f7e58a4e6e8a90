# korvo/gui/settings/settings_x11_lib.sh — what the Settings page's X server checks share, on top of
# korvo/gui/window/testing/x11_test_lib.sh: the last frame's ids and texts, an element's bounds and
# its point on the screen, clicks, scrolling the page until an element shows, a pixel's colour,
# screenshots into $shots, and opening the page from the korvo menu. $id is the main window.
#   source "$(dirname "$0")/settings_x11_lib.sh"; open_settings && click korvo-check-daemon
last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qx "$1"; }
gone() { ! has_id "$1"; }
texts() { last_tree | jq -r '.elements[] | select(.text) | .text'; }
shows_text() { texts | grep -qxF "$1"; }
wait_for() { for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done; return 1; }
# The texts among $@ that the last frame shows, in its order, are exactly $@.
in_order() {
  local shown; shown=$(texts | grep -xF -f <(printf '%s\n' "$@"))
  test "$shown" = "$(printf '%s\n' "$@")"
}
# Field $2 (x, y, w or h) of element $1 in the last frame, rounded down.
field() {
  last_tree | jq -r --arg id "$1" --arg f "$2" \
    '.elements[] | select(.id == $id) | .[$f] | floor' | head -1
}
# The screen point of window point ($1, $2): the client area may start below the X window's
# top-left corner (the menu bar is above it), by as much as the X window is taller.
screen_point() {
  local geometry left top height
  geometry=$(xwininfo -id "$id")
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  echo "$((left + $1)) $((top + $2 + height - $(field korvo-root h)))"
}
click() {
  local x y
  read -r x y < <(screen_point $(($(field "$1" x) + $(field "$1" w) / 2)) \
    $(($(field "$1" y) + $(field "$1" h) / 2)))
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool click 1
  sleep 0.2
}
# Element $1 lies wholly inside the page's scrolling area.
on_screen() {
  local y=$(field "$1" y) h=$(field "$1" h)
  local top=$(field korvo-settings-page y) height=$(field korvo-settings-page h)
  [ -n "$y" ] && [ "$y" -ge "$top" ] && [ $((y + h)) -le $((top + height)) ]
}
# Element $1 stays where it is for a moment (a scroll has settled).
settled() {
  local before=$(field "$1" y)
  sleep 0.3
  [ "$before" = "$(field "$1" y)" ]
}
# Turns the mouse wheel over the page ($1: 4 up, 5 down) until element $2 is on screen and
# settled there.
scroll_to() {
  local x y
  read -r x y < <(screen_point 600 400)
  xdotool mousemove "$x" "$y"
  for _ in $(seq 30); do
    on_screen "$2" && settled "$2" && on_screen "$2" && return 0
    xdotool click "$1"
    sleep 0.1
  done
  return 1
}
# The colour of the screen pixel in the middle of switch $1 (between the knob's two places).
switch_colour() {
  local x y
  read -r x y < <(screen_point $(($(field "$1" x) + $(field "$1" w) / 2)) \
    $(($(field "$1" y) + $(field "$1" h) / 2)))
  xdotool mousemove 0 0
  sleep 0.4  # the track eases to its colour in 120 ms
  import -window root -crop "1x1+$x+$y" txt:- | tail -1 | awk '{print $3}'
}
shot() { [ -n "$shots" ] && import -window "$id" "$shots/$1.png"; }
# The korvo menu of the window's menu bar, then its fifth item, Settings.
open_settings() {
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool mousemove --window "$id" 20 10
  sleep 0.2
  xdotool click 1
  sleep 0.5
  xdotool key Down Down Down Down Down Return
  wait_for has_id korvo-settings-page
}
