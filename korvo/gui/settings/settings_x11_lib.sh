# korvo/gui/settings/settings_x11_lib.sh — what the Settings page's X checks add to
# korvo/gui/window/testing/x11_test_lib.sh: its sections in order, scrolling the page until an
# element shows, a switch's colour on the screen, and opening the page from the korvo menu. $id is
# the main window.
#   source .../x11_test_lib.sh; source "$(dirname "$0")/settings_x11_lib.sh"
#   open_settings && scroll_to 5 korvo-check-daemon && click korvo-check-daemon
# The texts among $@ that the newest frame shows, in its order, are exactly $@.
texts_in_order() {
  local shown; shown=$(texts | grep -xF -f <(printf '%s\n' "$@"))
  test "$shown" = "$(printf '%s\n' "$@")"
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
  read -r x y < <(tree_screen_point "$id" 600 400)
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
  read -r x y < <(point_at "$1")
  xdotool mousemove 0 0
  sleep 0.4  # the track eases to its colour in 120 ms
  import -window root -crop "1x1+$x+$y" txt:- | tail -1 | awk '{print $3}'
}
# The korvo menu's fifth item, Settings.
open_settings() {
  korvo_menu 5
  wait_for has_id korvo-settings-page
}
