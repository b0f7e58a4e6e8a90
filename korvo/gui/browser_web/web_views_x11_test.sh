#!/usr/bin/env bash
# Browser tabs' web views on a real X server: serves testdata with python3 -m http.server on
# 127.0.0.1 and runs the probe under xvfb-run, without Chromium's sandbox (it needs privileges a
# test runner lacks) and on the xcb platform.
# Usage (from ctest): web_views_x11_test.sh PROBE TESTDATA [PROBE ARGUMENTS...]
probe=$1
pages=$2
shift 2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

serve_folder "$pages"
port=$http_port

HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QTWEBENGINE_DISABLE_SANDBOX=1 \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
  "$probe" --base-url="http://127.0.0.1:$port" "$@" >"$work/probe.log" 2>&1 &
# Waited for in the background, where a TERM ends the check at once.
wait $!
status=$?
# A failed run prints the whole log, so that the failure's own message is kept.
if [ "$status" -ne 0 ] || [ -n "$KORVO_PROBE_LOG" ]; then
  cat "$work/probe.log"
else
  grep -E '^\[ *(OK|FAILED|RUN) *\]|Failure|Expected|Which is|actual|Value of' "$work/probe.log"
fi
check "the web views behave (probe exit $status)" test "$status" -eq 0
finish
