#!/usr/bin/env bash
# A real notification server: dunst on the X server xvfb-run gives, on a private session bus.
# Usage (from ctest): xvfb-run … dbus-run-session -- bash dunst_x11_test.sh TEST_BINARY SHOT
set -u
binary=$1
shot=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

start_dunst $'[global]\n    markup = full\n    font = DejaVu Sans 14\n    width = 600'
KORVO_TEST_REAL_NOTIFICATION_SERVER=1 KORVO_TEST_SCREENSHOT=$shot QT_QPA_PLATFORM=offscreen \
  "$binary" --gtest_filter=RealNotificationServer.* &
# Waited for in the background, where a TERM ends the check at once.
wait $!
status=$?
check "the notification server's tests pass (exit $status)" test "$status" -eq 0
finish
