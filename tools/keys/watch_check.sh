#!/bin/sh
# tools/keys/watch_check.sh BIN OUT — run inside xvfb-run: starts `BIN watch`, then for each of
# the layouts us, fr and de sets the layout, presses the checked chords with xdotool and ends with
# Escape. What the window printed is left in OUT/watch.txt, one Escape payload closing each
# layout's part. Every wait is bounded, and the window is killed at the end.
bin=$1
out=$2
"$bin" watch >"$out/watch.txt" 2>"$out/watch.err" &
pid=$!
finish() {
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit "$1"
}
wid=$(timeout 10 xdotool search --sync --name '^korvo-keys watch$' | head -n 1)
if [ -z "$wid" ]; then
  echo "the watch window did not open" >&2
  finish 4
fi
xdotool windowfocus --sync "$wid" || finish 5
n=0
for layout in us fr de; do
  # This X server takes a new layout once a client is connected, so the window runs first.
  setxkbmap "$layout" || finish 3
  # The key that types 1 without Shift on QWERTY and QWERTZ types & on AZERTY.
  one=1
  [ "$layout" = fr ] && one=ampersand
  xdotool key --delay 30 "ctrl+shift+$one" ctrl+shift+equal ctrl+shift+n ctrl+shift+alt+n \
    ctrl+alt+w ctrl+shift+alt+w l
  [ "$layout" = de ] && xdotool key --delay 30 ISO_Level3_Shift+q
  # Once Escape's payload is printed, every press before it has been handled.
  xdotool key Escape
  n=$((n + 1))
  i=0
  while [ "$(grep -c '^payload 01 11 00 00 00$' "$out/watch.txt")" -lt "$n" ]; do
    i=$((i + 1))
    if [ "$i" -gt 200 ]; then
      echo "no answer to Escape under $layout" >&2
      finish 6
    fi
    sleep 0.05
  done
done
finish 0
