#!/usr/bin/env bash
# The overview's GitHub column of the program's window on a real X server (run under xvfb-run
# with a 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake
# daemon and a stand-in `gh` first on PATH that logs its arguments and answers as GitHub would:
# signed in as "octo" with two repositories, each with one open pull request and one open issue.
#  1. the sidebar's Home link shows the first pull request and issue rows to the right of the
#     left column, and the summary counts "2 open pull requests";
#  2. `gh` was asked for the pulls, then the issues, of both repositories.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" overview_github_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
export PATH=$work/bin:$PATH GH_LOG=$work/gh.log
mkdir -p "$work/bin"

# `gh api -i PATH …`: a header block, then the body for PATH.
cat >"$work/bin/gh" <<'SH'
#!/bin/sh
printf '%s\n' "$*" >>"$GH_LOG"
printf 'HTTP/2.0 200 OK\r\n\r\n'
item() {  # REPO NUMBER TITLE
  printf '[{"number":%s,"title":"%s","user":{"login":"ana"},"updated_at":"2026-01-05T10:00:00Z","comments":2,"html_url":"https://github.com/%s/pull/%s"}]' \
    "$2" "$3" "$1" "$2"
}
case "$3" in
  user) printf '{"login":"octo"}' ;;
  graphql) printf '{"data":{"viewer":{"repositories":{"nodes":[{"nameWithOwner":"octo/alpha"},{"nameWithOwner":"octo/beta"}]}}}}' ;;
  repos/octo/alpha/pulls*) item octo/alpha 11 "Speed up the parser" ;;
  repos/octo/beta/pulls*) item octo/beta 21 "Add dark mode" ;;
  repos/octo/alpha/issues*) item octo/alpha 12 "Crash on empty input" ;;
  repos/octo/beta/issues*) item octo/beta 22 "Docs are out of date" ;;
  *) printf '{}' ;;
esac
SH
chmod 755 "$work/bin/gh"

# The daemon keeps a sidebar band, where the Home link is.
sidebar_script '{"agent.list": {"result": {"agents": []}}}'

# The left edge of $1 is at or right of the right edge of $2.
right_of() {
  last_tree | jq -e --arg a "$1" --arg b "$2" '
    ([.elements[] | select(.id == $a)] | last) as $x |
    ([.elements[] | select(.id == $b)] | last) as $y |
    $x != null and $y != null and $x.x >= $y.x + $y.w' >/dev/null
}
# The list reads in the order gh was asked.
list_reads() { grep -oE 'repos/octo/[a-z]+/(pulls|issues)' "$GH_LOG" 2>/dev/null | sed 's/?.*//'; }
read_both() { [ "$(list_reads | wc -l)" -ge 4 ]; }

start_fake
start_korvo
if open_window korvo-overview; then
  resize_window "$id" 1800 1000 || fail "no frame at the window's new size"
  # 1. The Home link.
  click korvo-overview
  check "the Home link shows the overview" wait_for has_id korvo-overview-scroll
  check "with the first pull request" wait_for has_id korvo-overview-pull-0
  check "and the first issue" wait_for has_id korvo-overview-issue-0
  check "both pull requests are listed" wait_for has_id korvo-overview-pull-1
  check "beside the left column" right_of korvo-overview-pull-0 korvo-overview-sessions
  check "the issue too" right_of korvo-overview-issue-0 korvo-overview-sessions
  check "the summary counts them" wait_for shows_text "2 open pull requests"
  check "a row reads its title" shows_text "Speed up the parser"
  check "and its repository, number and author" shows_text "octo/alpha · #11 · ana"
  check "an issue row its comments" shows_text "octo/alpha · #12 · ana · 2 comments"
  shot overview_github

  # 2. What gh was asked.
  check "gh read both lists" wait_for read_both
  expected=$'repos/octo/alpha/pulls\nrepos/octo/beta/pulls\nrepos/octo/alpha/issues\nrepos/octo/beta/issues'
  check "pulls, then issues, each in repository order" test "$(list_reads | head -4)" = "$expected"
else
  fail "no window with the Home link"
fi
finish
