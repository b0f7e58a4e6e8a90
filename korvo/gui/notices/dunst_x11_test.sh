#!/usr/bin/env bash
# A real notification server: dunst on the X server xvfb-run gives, on a private session bus.
# Usage (from ctest): xvfb-run … dbus-run-session -- bash dunst_x11_test.sh TEST_BINARY SHOT
set -euo pipefail
binary=$1
shot=$2
config=$(mktemp -d)
trap 'kill "$dunst" 2>/dev/null || true; rm -rf "$config"' EXIT
printf '[global]\n    markup = full\n    font = DejaVu Sans 14\n    width = 600\n' >"$config/dunstrc"
dunst -config "$config/dunstrc" >"$config/log" 2>&1 &
dunst=$!
KORVO_TEST_REAL_NOTIFICATION_SERVER=1 KORVO_TEST_SCREENSHOT=$shot QT_QPA_PLATFORM=offscreen \
  "$binary" --gtest_filter=RealNotificationServer.*
