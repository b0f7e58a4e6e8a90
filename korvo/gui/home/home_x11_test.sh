#!/usr/bin/env bash
# The home composer of the program's window on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool: the sidebar's Home
# link opens the composer with this computer's agents, a chip opens its dropdown and a second
# click closes it, and Ctrl+Shift+Enter reaches the send, which refuses an empty prompt.
#   xvfb-run -a -s "-screen 0 1920x1080x24" home_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
# Claude counts as installed once its folder exists. The daemon keeps a sidebar band, where the
# Home link is.
mkdir -p "$HOME/.claude"
sidebar_script '{"pane.current": {"result": {"pane": "%7"}}}'

start_fake
start_korvo
if open_window korvo-overview; then
  click korvo-overview
  check "Home shows the composer" wait_for has_id korvo-home-prompt
  check "this computer's agent is offered" wait_for has_id korvo-home-picker-Model
  click korvo-home-picker-Model
  check "a chip opens its dropdown" wait_for has_id korvo-home-dropdown
  check "the dropdown lists the agent's models" has_id korvo-home-option-0
  click korvo-home-picker-Model
  check "a second click closes it" wait_for gone korvo-home-dropdown
  # Ctrl+Shift+Enter reaches the composer's send, which refuses an empty prompt.
  xdotool key ctrl+shift+Return
  check "an empty prompt is refused" wait_for shows_text "Write a prompt to send."
  check "and nothing starts" eval "! logged_match '\"method\":\"agent.start\"'"
else
  fail "no window with the Home link"
fi
finish
