#!/usr/bin/env bash
# The agent page script in real web views on an X server: serves testdata/agent with
# page_server.py on 127.0.0.1 (a CSP header where a page asks, every request logged) and runs
# the probe under xvfb-run, without Chromium's sandbox (it needs privileges a test runner lacks)
# and on the xcb platform. One probe run: one web engine start.
# Usage (from ctest): page_scripts_x11_test.sh PROBE PAGES [PROBE ARGUMENTS...]
# KORVO_PROBE_LOG=1 prints the whole probe log.
probe=$1
pages=$2
shift 2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

python3 -u "$(dirname "$0")/page_server.py" "$pages" >"$work/server.log" 2>&1 &
port_known() { port=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$work/server.log" 2>/dev/null | head -1); [ -n "$port" ]; }
check "the page server starts" within 10 port_known
# A port nothing listens on, for requests that must be refused.
closed=$(free_port)

HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QTWEBENGINE_DISABLE_SANDBOX=1 \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1100x24 -noreset" \
  "$probe" --base-url="http://127.0.0.1:$port" --closed-port="$closed" \
  --server-log="$work/server.log" "$@" >"$work/probe.log" 2>&1 &
# Waited for in the background, where a TERM ends the check at once.
wait $!
status=$?
# A failed run prints the whole log, so that the failure's own message is kept.
if [ "$status" -ne 0 ] || [ -n "$KORVO_PROBE_LOG" ]; then
  cat "$work/probe.log"
else
  grep -E '^\[ *(OK|FAILED|RUN) *\]|Failure|Expected|Which is|actual|Value of|Trace|\.cpp:' "$work/probe.log"
fi
check "the page scripts behave (probe exit $status)" test "$status" -eq 0
finish
