#!/usr/bin/env bash
# A long output and a small window in scripts/run's demo, on a real X server, as a person meets
# them: after `seq 1 3000` the wheel over the pane brings earlier lines back into view and typing
# returns to the prompt; a window shrunk to 600 x 400 and grown again shows a long line whole.
# The pane's text is read as a person copies it (a drag and Ctrl+Shift+C).
#   xvfb-run -a -s "-screen 0 1920x1080x24" live_scrollback_x11_test.sh RUN_DEMO KORVO FAKE_DASKO
set -u
run_demo=$1
korvo=$2
fake_dasko=$3
source "$(dirname "$0")/../../korvo/gui/window/testing/x11_test_lib.sh"

start_demo "$run_demo" "$korvo" "$fake_dasko"

# The smallest number alone on a line of the pane.
smallest_number() { whole_pane | grep -xE '[0-9]+' | sort -n | head -1; }

within 10 logged "Resize columns=" || fail "the window reported no grid"
check "the pane shows the shell's prompt" within 10 pane_has_line 'demo:~/projects/weather-app[#$]'

# --- the wheel over a long output
type_line 'seq 1 3000'
check "seq's last line shows" within 10 pane_has_line '3000'
first=$(smallest_number)
band=$(band_now)
read -r x y < <(cell_point $((band + 20)) 10)
xdotool mousemove --window "$id" "$x" $((y + $(client_top "$id"))); sleep 0.2
for _ in $(seq 13); do xdotool click 4; sleep 0.05; done
sleep 0.8
earlier=$(smallest_number)
check "thirteen notches up show earlier lines (${earlier:-none} before ${first:-none})" \
  test -n "$earlier" -a -n "$first" -a "${earlier:-0}" -lt "${first:-0}"
type_line 'echo back-at-the-prompt'
check "typing brings the prompt back" within 10 pane_has_line 'back-at-the-prompt'

# --- a window shrunk and grown again
line=reflow-0123456789-0123456789-0123456789-0123456789-end
type_line "echo $line"
check "the long line shows whole" within 10 pane_has_line "$line"
read -r ww wh < <(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
resizes=$(count_logged "Resize columns=")
xdotool windowsize "$id" 600 400
within 10 more_logged "Resize columns=" "$resizes" || fail "no resize after the window shrank"
sleep 1.5
resizes=$(count_logged "Resize columns=")
xdotool windowsize "$id" "$ww" "$wh"
within 10 more_logged "Resize columns=" "$resizes" || fail "no resize after the window grew"
sleep 1.5
check "after 600 x 400 and back the line is whole again" within 10 pane_has_line "$line"
check "and so is the shell's earlier answer" within 5 pane_has_line 'back-at-the-prompt'
finish
