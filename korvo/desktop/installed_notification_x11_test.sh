#!/usr/bin/env bash
# A desktop notification from the installed program names its desktop entry: korvo installed into
# a fresh prefix runs the live demo with a real notification server (dunst) on a private session
# bus; while another window has the focus, the demo's agent starts waiting, and the Notify call
# the program makes, read off the bus, carries the installed entry's name as its "desktop-entry"
# hint and "korvo" as the application name.
#   xvfb-run -a … dbus-run-session -- installed_notification_x11_test.sh BUILD_DIR RUN_DEMO FAKE_DASKO
set -u
build=$1
run_demo=$2
fake_dasko=$3
source "$(dirname "$0")/../gui/window/testing/x11_test_lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; finish; }
entry=$(basename "$prefix"/share/applications/*.desktop .desktop)

start_dunst
dbus-monitor "interface='org.freedesktop.Notifications',member='Notify'" >"$work/bus.log" 2>&1 &

cd "$work" || exit 1
# The installed program, with the demo's agent in its sidebar.
start_demo "$run_demo" "$prefix/bin/korvo" "$fake_dasko" has_id "korvo-agent-local-%6"

# Another window takes the focus, so that the program is not in front and notifies instead of
# showing a toast.
xterm -geometry 40x5+0+0 -T elsewhere &
focused_elsewhere() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = elsewhere ]; }
if within 10 xdotool search --onlyvisible --name '^elsewhere$' >/dev/null; then
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^elsewhere$' | head -1)"
fi
within 5 focused_elsewhere || fail "the other window did not take the focus"
# Qt takes a focus loss for the application's going inactive only after a short delay.
sleep 1

status() {
  demo_api "{\"id\":\"1\",\"method\":\"agent.status\",\"params\":{\"pane\":\"%6\",\"status\":\"$1\"}}" >/dev/null
}
# Waiting again after work: an agent already waiting when the window attached is not news.
status working
sleep 2
status blocked

# Notify's arguments, as dbus-monitor prints them: the application name first, then the hints'
# dictionary entries.
notified() { grep -q 'member=Notify' "$work/bus.log"; }
named_korvo() { grep -A1 'member=Notify' "$work/bus.log" | grep -q '^ *string "korvo"$'; }
entry_hinted() {
  grep -A1 'string "desktop-entry"' "$work/bus.log" | grep -q "variant *string \"$entry\""
}
check "the program posted a notification" within 15 notified
check "its application name is korvo" named_korvo
check "its desktop-entry hint names the installed entry ($entry)" entry_hinted
finish
