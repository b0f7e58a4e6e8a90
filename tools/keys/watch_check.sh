#!/usr/bin/env bash
# tools/keys/watch_check.sh BIN OUT — run inside xvfb-run: starts `BIN watch`, then for each of
# the layouts us, fr and de sets the layout, presses the checked chords with xdotool and ends with
# Escape. What the window printed is left in OUT/watch.txt, one Escape payload closing each
# layout's part. Every wait is bounded, and the window is ended however the script ends.
set -u
bin=$1
out=$2
source "$(dirname "$0")/../../korvo/gui/window/testing/x11_test_lib.sh"

"$bin" watch >"$out/watch.txt" 2>"$out/watch.err" &
watch_window() { wid=$(xdotool search --onlyvisible --name '^korvo-keys watch$' 2>/dev/null | head -n 1); [ -n "$wid" ]; }
if ! within 10 watch_window; then
  echo "the watch window did not open" >&2
  exit 4
fi
xdotool windowfocus --sync "$wid" || exit 5
escapes() { grep -c '^payload 01 11 00 00 00$' "$out/watch.txt"; }
n=0
for layout in us fr de; do
  # This X server takes a new layout once a client is connected, so the window runs first.
  setxkbmap "$layout" || exit 3
  # The key that types 1 without Shift on QWERTY and QWERTZ types & on AZERTY.
  one=1
  [ "$layout" = fr ] && one=ampersand
  xdotool key --delay 30 "ctrl+shift+$one" ctrl+shift+equal ctrl+shift+n ctrl+shift+alt+n \
    ctrl+alt+w ctrl+shift+alt+w l
  [ "$layout" = de ] && xdotool key --delay 30 ISO_Level3_Shift+q
  # Once Escape's payload is printed, every press before it has been handled.
  xdotool key Escape
  n=$((n + 1))
  if ! within 10 eval '[ "$(escapes)" -ge "$n" ]'; then
    echo "no answer to Escape under $layout" >&2
    exit 6
  fi
done
exit 0
