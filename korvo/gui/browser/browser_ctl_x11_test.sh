#!/usr/bin/env bash
# `korvo ctl` against the program's window on a real X server with real web views: a new
# agent tab answers once its page has loaded, the tab list's keys, the http-and-https rule, the
# window's tab focus and a local port forward. Run under xvfb-run with the web engine's sandbox
# off (QTWEBENGINE_DISABLE_SANDBOX=1).
#   xvfb-run -a -s "-screen 0 1920x1080x24" browser_ctl_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
mkdir -p "$work/site"
printf '<title>Page A</title><p>a</p>\n' >"$work/site/a.html"
serve_folder "$work/site"
port=$http_port

start_fake
start_korvo
main_window $pid >/dev/null || fail "no main window"
ctl() { timeout $((60 * wait_scale)) "$korvo" ctl "$@" 2>&1; }

opened=$(ctl browser new "http://127.0.0.1:$port/a.html")
check "browser new answers once loaded" \
  test "$(jq -c '[.url, .title, .loading, .tab]' <<<"$opened" 2>/dev/null)" = \
  "[\"http://127.0.0.1:$port/a.html\",\"Page A\",false,2]"
check "the tab list's keys" test "$(ctl browser tabs | jq -r '.tabs[0]|keys_unsorted[]' | tr '\n' ' ')" = \
  "tab active url title state inspectable opened_by held lent asking "
check "only http and https" bash -c "'$korvo' ctl browser open file:///etc/passwd 2>&1 | grep -q 'the Browser opens only http and https'"
check "no tab 9" bash -c "'$korvo' ctl tab focus 9 2>&1 | grep -q 'there is no tab 9'"
forwarded=$(ctl ports forward "$port")
check "a local forward keeps the port" \
  test "$(jq -c '[.local_port, .note]' <<<"$forwarded" 2>/dev/null)" = \
  "[$port,\"this computer: the port is already on localhost\"]"
[ $failures -eq 0 ] || { echo "--- replies"; echo "$opened"; echo "$forwarded"; }
finish
