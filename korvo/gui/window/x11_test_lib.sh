# korvo/gui/window/x11_test_lib.sh — what the program's X server checks share: a work folder
# removed at exit, the ok/FAIL tally, waiting for the program's main window, stopping a process,
# and the final verdict. Sourced by the *_x11_test.sh scripts.
#   source "$(dirname "$0")/x11_test_lib.sh"; check "it runs" true; finish
work=$(mktemp -d)
# Scripts that leave more behind (a fake daemon) add to this before their first check.
cleanup() { kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap 'cleanup' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# The id of the program's visible main window (process $1), waiting up to 10 s for it.
main_window() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --pid "$1" --name '^korvo$' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

finish() {
  [ $failures -eq 0 ] && echo "all passed" || echo "$failures failed"
  exit $((failures > 0))
}
