#!/usr/bin/env bash
# The Settings page of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool: the korvo menu's
# Settings opens it with its sections in order and the daemon's version, ABOUT DASKO's check asks
# the release server once and names the newer release, the menu-bar switch turns the setting off
# and it stays off after the program starts again, and Escape closes the page. The daemon binary
# is a stub that answers its version and the machine list and hands every other command to the
# fake daemon. Screenshots go to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" settings_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
source "$(dirname "$0")/settings_x11_lib.sh"

homes
export no_proxy='*'
mkdir -p "$work/www" "$work/bin"

echo '{"machines": [{"id": "m1", "destination": "box"}]}' >"$work/machines.json"
cat >"$work/bin/dasko" <<SH
#!/bin/sh
echo "\$*" >>"$work/dasko.log"
case "\$*" in
  --version) echo "dasko 0.14.2" ;;
  *"machine list --json") cat "$work/machines.json" ;;
  *) exec "$fake_dasko" "\$@" ;;
esac
SH
chmod +x "$work/bin/dasko"
export DASKO_BIN=$work/bin/dasko

# The release server: a loopback python3 server of one latest.json, logging each request.
echo '{"version": "0.14.3"}' >"$work/www/latest.json"
serve_folder "$work/www"
export DASKO_UPDATE_MANIFEST=http://127.0.0.1:$http_port/latest.json
manifest_gets() { grep -c '"GET /latest.json' "$work/http.log"; }

start_fake
start_korvo
if open_window korvo-tab-bar && open_settings; then
  check "the sections in order" texts_in_order "REMOTE ACCESS" "MENU BAR" "SIDEBAR" "GITHUB" \
    "REMOTE MACHINES" "ABOUT KORVO" "ABOUT DASKO"
  check "no identity or relay with remote access off" \
    eval "! has_id_match 'korvo-settings-(p2p-identity|relay)'"
  check "the daemon's version" wait_for shows_text "0.14.2"

  gets=$(manifest_gets)
  check "ABOUT DASKO scrolls into the window" scroll_to 5 korvo-check-daemon
  click korvo-check-daemon
  check "the check names the newer release" \
    wait_for shows_text "Dasko 0.14.3 is available (installed 0.14.2)."
  check "with one GET of latest.json ($(manifest_gets) after $gets)" \
    test "$(manifest_gets)" -eq $((gets + 1))
  check "and offers the update" has_id korvo-update-daemon
  shot settings-checked "$id"

  check "MENU BAR scrolls into the window" scroll_to 4 korvo-menu-bar-toggle
  on=$(switch_colour korvo-menu-bar-toggle)
  click korvo-menu-bar-toggle
  check "the menu-bar switch saves menu_bar false" \
    wait_for setting_holds '.menu_bar == false'
  off=$(switch_colour korvo-menu-bar-toggle)
  check "the switch looks off ($off, was $on)" test "$off" != "$on"

  xdotool key Escape
  check "Escape closes the page" wait_for gone korvo-page-settings
else
  fail "no window whose korvo menu opens Settings"
fi
stop $pid

# --- the program again: the switch is still off
start_korvo
if open_window korvo-tab-bar && open_settings; then
  check "menu_bar is still false" setting_holds '.menu_bar == false'
  check "and its switch still off" test "$(switch_colour korvo-menu-bar-toggle)" = "${off:-}"
  shot settings-reopened "$id"
else
  fail "no second window whose korvo menu opens Settings"
fi
finish
