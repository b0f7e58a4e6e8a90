#!/usr/bin/env bash
# The GitHub page of the program's window on a real X server (run under xvfb-run with a 1920x1080
# screen), read through KORVO_DEBUG_TREE and driven with xdotool, against the fake daemon and a
# stand-in `gh` first on PATH that answers as GitHub would: signed in as "alice" with two
# repositories, alice/tool private, in Python, 3 stars, 2 open issues, 1 open pull request: #7 by
# ann, approved, 2 checks failing and 5 passing, with two comments; and one failed workflow run.
#  1. the sidebar's row of alice/tool opens the page on the repository: its name over its url,
#     "Private", its meta line, the Issues and Pull Requests counts;
#  2. the Pull Requests tab lists pull request 7 by ann with its caption; its row opens the pull
#     request: its badges, its lines, the description's heading and items without the rule, and
#     both comments; Back returns to the repository, whose Actions tab lists the failed run, and
#     the run's row hands its https url to xdg-open;
#  3. Copy Link puts the url on the clipboard with "Copied link"; Open on GitHub hands it to
#     xdg-open; Back leaves an empty page;
#  4. the section's menu (a native menu, picked with its keys) opens All Repositories, which lists
#     both without Copy Link or Open on GitHub; its pin chip stores the pin in the store's
#     ui_state without opening the repository, and its row opens the repository, pinned;
#  5. a pin stored as "Alice/Tool" reads as alice/tool's after a restart.
# Screenshots stay in SHOTS.
#   xvfb-run -a -s "-screen 0 1920x1080x24" github_page_x11_test.sh KORVO FAKE_DASKO SHOTS
set -u
korvo=$1
fake_dasko=$2
shots=$3
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
stub_xdg_open
export GH_LOG=$work/gh.log

# `gh api -i PATH …`: a header block, then the body for PATH; `gh pr view 7 … -R alice/tool`: the
# pull request's detail.
cat >"$work/bin/gh" <<'SH'
#!/bin/sh
printf '%s\n' "$*" >>"$GH_LOG"
if [ "$1 $2 $3" = "pr view 7" ]; then
  printf '%s' '{"number":7,"title":"Add the frobnicator","state":"OPEN","author":{"login":"ann"},
    "labels":[{"name":"feature","color":"00ff00"}],"updatedAt":"2026-01-05T10:00:00Z",
    "url":"https://github.com/alice/tool/pull/7","isDraft":false,"headRefName":"feat",
    "baseRefName":"main","reviewDecision":"APPROVED","mergeable":"MERGEABLE",
    "body":"### Summary\n\n- first item\n- second item\n\n---\n\nThanks",
    "comments":[{"author":{"login":"bob"},"body":"Looks good","createdAt":"2026-01-05T11:00:00Z"},
                {"author":{"login":"carol"},"body":"Ship it","createdAt":"2026-01-05T12:00:00Z"}],
    "additions":12,"deletions":3,"changedFiles":2,
    "statusCheckRollup":[{"conclusion":"FAILURE"},{"conclusion":"FAILURE"},
      {"conclusion":"SUCCESS"},{"conclusion":"SUCCESS"},{"conclusion":"SUCCESS"},
      {"conclusion":"SUCCESS"},{"conclusion":"SUCCESS"}]}'
  exit 0
fi
[ "$1" = api ] || exit 1
printf 'HTTP/2.0 200 OK\r\n\r\n'
case "$3" in
  user) printf '{"login":"alice"}' ;;
  graphql) printf '{"data":{"viewer":{"repositories":{"nodes":[
    {"nameWithOwner":"alice/tool","isPrivate":true,"url":"https://github.com/alice/tool",
     "stargazerCount":3,"primaryLanguage":{"name":"Python"},"defaultBranchRef":{"name":"main"},
     "pushedAt":"2026-01-05T10:00:00Z","issues":{"totalCount":2},"pullRequests":{"totalCount":1}},
    {"nameWithOwner":"alice/site","url":"https://github.com/alice/site"}]}}}}' ;;
  repos/alice/tool/pulls*) printf '[{"number":7,"title":"Add the frobnicator","user":{"login":"ann"},
    "draft":false,"head":{"ref":"feat"},"updated_at":"2026-01-05T10:00:00Z","comments":2,
    "html_url":"https://github.com/alice/tool/pull/7"}]' ;;
  repos/alice/tool/actions/runs*) printf '{"total_count":1,"workflow_runs":[{"id":991,"name":"CI",
    "display_title":"Add the frobnicator","run_number":12,"status":"completed",
    "conclusion":"failure","head_branch":"feat","event":"pull_request","actor":{"login":"ann"},
    "updated_at":"2026-01-05T10:00:00Z",
    "html_url":"https://github.com/alice/tool/actions/runs/991"}]}' ;;
  *) printf '[]' ;;
esac
SH
chmod 755 "$work/bin/gh"

# The daemon keeps a sidebar band, where the GitHub section is.
sidebar_script '{"agent.list": {"result": {"agents": []}}}'

# True when nothing is drawn across element $3 between the bottom of text $1 and the top of text
# $2: the window's pixels there are of one colour.
blank_between() {
  local ax ay aw ah bx by bw bh dx dy dw dh offset top bottom
  read -r ax ay aw ah < <(text_box "$1")
  read -r bx by bw bh < <(text_box "$2")
  read -r dx dy dw dh < <(box "$3")
  top=$((ay + ah + 1))
  bottom=$((by - 1))
  ((bottom > top)) || return 1
  offset=$(client_top "$id")
  import -window "$id" "$work/between.png"
  test "$(convert "$work/between.png" -crop "$((dw - 4))x$((bottom - top))+$((dx + 2))+$((top + offset))" \
    +repage -format %k info:)" = 1
}
drawn_between() { ! blank_between "$@"; }
db=$KORVO_HOME/korvo.db
stored_pins() { ui_state | jq -c '.github_pinned'; }
pins_are() { test "$(stored_pins)" = "$1"; }
# Starts the program; its main window's id in $id, once the sidebar shows alice/tool's row.
open_github() {
  start_korvo
  open_window korvo-gh-repo-alice/tool || return 1
  xdotool windowmove --sync "$id" 0 0 2>/dev/null
  resize_window "$id" 1800 1000 || fail "no frame at the window's new size"
}

start_fake
if open_github; then
  # 1. The sidebar's row.
  wait_for has_id korvo-gh-repo-alice/tool
  click korvo-gh-repo-alice/tool
  check "the row opens the GitHub page" wait_for has_id korvo-page-github
  check "on the repository" wait_for shows_text "alice/tool"
  check "over its url" shows_text "https://github.com/alice/tool"
  check "private" shows_text "Private"
  check "its meta line" shows_match "^Python · ★ 3 · pushed .+ · default branch main$"
  check "the Issues tab" has_id "korvo-github-tab-Issues"
  check "counts 2" shows_text "2"
  check "Pull Requests counts 1" shows_text "1"
  shot github_repo

  # 2. A pull request's row and page, then the run's row.
  click "korvo-github-tab-Pull Requests"
  check "the Pull Requests tab lists #7" wait_for has_id korvo-github-pull-7
  check "with its caption" \
    shows_match "^#7 · by ann · updated .+ ago · 2 comments · feat$"
  shot github_pulls
  click korvo-github-pull-7
  check "the row opens the pull request" wait_for has_id korvo-github-detail
  check "alice/tool#7" shows_text "alice/tool#7"
  check "its title" shows_text "Add the frobnicator"
  check "open" shows_text "Open"
  check "approved" shows_text "Approved"
  check "ann wants to merge" shows_match "^ann wants to merge feat into main · updated .+ ago$"
  check "its changes and checks" shows_text "+12 −3 across 2 files · 2 failing, 5 passing"
  check "DESCRIPTION" shows_text "DESCRIPTION"
  check "the heading" shows_text "Summary"
  check "the items" shows_text "first item"
  check "and the second" shows_text "second item"
  check "the closing line" shows_text "Thanks"
  check "no rule between the items and the closing line" \
    blank_between "second item" "Thanks" korvo-github-doc-0
  check "where the same measure sees the second item" \
    drawn_between "first item" "Thanks" korvo-github-doc-0
  check "COMMENTS" shows_text "COMMENTS"
  check "bob's comment" shows_text "bob"
  check "carol's comment" shows_text "carol"
  check "and its body" shows_text "Ship it"
  shot github_pull
  click korvo-github-back
  check "Back returns to the repository" wait_for has_id korvo-github-tab-Actions
  click korvo-github-tab-Actions
  check "the Actions tab lists the run" wait_for has_id korvo-github-run-row-991
  check "its caption" shows_match "^CI #12 · feat · pull request · ann · .+ ago$"
  shot github_runs
  click korvo-github-run-row-991
  check "the run's row hands its url to xdg-open" \
    wait_for opened "https://github.com/alice/tool/actions/runs/991"

  # 3. The header.
  click korvo-github-copy
  check "Copy Link fills the clipboard" wait_for clipboard_is "https://github.com/alice/tool"
  check "and says so" wait_for shows_text "Copied link"
  click korvo-github-open
  check "Open on GitHub hands the url to the desktop" wait_for opened "https://github.com/alice/tool"
  click korvo-github-back
  check "Back leaves an empty page" wait_for gone korvo-github-header
  shot github_back

  # 4. The section's menu: a right press on its header; the first entry is All Repositories.
  click korvo-github-toggle 3
  if menu=$(menu_window "$id"); then
    pause 0.3  # drawn on the next frame after it maps
    shot github_menu
    xdotool key Down Return  # the open menu holds the keyboard
    check "All Repositories opens the list" \
      wait_for shows_text "2 repositories · most recently pushed first"
    check "with alice/tool" has_id korvo-github-list-alice/tool
    check "and alice/site" has_id korvo-github-list-alice/site
    check "without Copy Link" gone korvo-github-copy
    check "or Open on GitHub" gone korvo-github-open
    shot github_list
    click korvo-github-list-pin-alice/tool
    check "the chip stores the pin in ui_state" wait_for pins_are '["alice/tool"]'
    check "without opening the repository" shows_text "2 repositories · most recently pushed first"
    click korvo-github-list-alice/tool
    check "the list's row opens the repository" wait_for has_id korvo-github-header
    check "alice/tool again" wait_for shows_text "https://github.com/alice/tool"
    check "pinned" wait_for shows_text "Unpin"
    shot github_pinned
  else
    fail "a right press on the section's header opened no menu"
  fi
else
  fail "no window with the sidebar's repository row"
fi
stop $pid

# 5. A pin stored in another case, read at the next start.
sqlite3 "$db" "UPDATE docs SET body = json_set(body, '\$.github_pinned', json('[\"Alice/Tool\"]'))
  WHERE name = 'ui_state'" || fail "sqlite3 could not store the pin"
check "the pin is stored as Alice/Tool" pins_are '["Alice/Tool"]'
: >"$KORVO_DEBUG_TREE"  # the frames of the program before are not this one's
if open_github; then
  click korvo-gh-repo-alice/tool
  check "the repository opens after the restart" wait_for has_id korvo-github-header
  check "and reads as pinned" wait_for shows_text "Unpin"
else
  fail "no window after the restart"
fi
finish
