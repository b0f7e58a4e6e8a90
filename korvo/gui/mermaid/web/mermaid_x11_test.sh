#!/usr/bin/env bash
# Mermaid diagrams in the running program on a real X server (run under xvfb-run), read through
# KORVO_DEBUG_TREE and driven with xdotool, over a fake daemon whose workspace is a git checkout
# with docs/flow.md (a heading and a flowchart fence) and docs/many.md (40 distinct diagrams):
# Quick Open ("flow", Enter) shows the fence as the code block captioned "mermaid", which turns by
# itself into the centred diagram; a screenshot is kept for a person. Scrolling many.md draws
# every diagram; afterwards the program idles with at most two "korvo-mermaid" threads. The
# changes view's Markdown review is checked when the program has one.
#   xvfb-run -a -s "-screen 0 1920x1080x24" mermaid_x11_test.sh KORVO FAKE_DASKO SHOT.png
set -u
korvo=$1
fake_dasko=$2
shot=${3:-}
source "$(dirname "$0")/../../window/testing/x11_test_lib.sh"

export KORVO_HOME=$work/korvo DASKO_HOME=$work/dasko HOME=$work/home
export KORVO_DEBUG_TREE=$work/tree.jsonl PATH=/usr/bin:/bin QTWEBENGINE_DISABLE_SANDBOX=1
export FAKE_DASKO_LOG=$work/fake.log FAKE_DASKO_SCRIPT=$work/script.json
unset DASKO_SESSION DASKO_BIN
repo=$work/repo
mkdir -p "$DASKO_HOME" "$HOME" "$repo/docs"

printf '# Flow\n\n```mermaid\nflowchart LR\n  A[Start] --> B{Ready}\n  B --> C[Done]\n```\n' \
  >"$repo/docs/flow.md"
for i in $(seq 0 39); do
  printf '```mermaid\nflowchart LR\n  A%s[Step %s] --> B%s[Next %s]\n```\n\n' "$i" "$i" "$i" "$i"
done >"$repo/docs/many.md"
git -C "$repo" init -q -b main
git -C "$repo" add docs
git -C "$repo" -c user.name=korvo -c user.email=korvo@example.com commit -q -m "first"

cat >"$FAKE_DASKO_SCRIPT" <<JSON
{"steps": [{"frame": {}},
           {"workspaces": [{"id": "w1", "name": "repo", "cwd": "$repo", "branch": "main",
                            "index": 1, "active": true}]}],
 "api": {"default": {"result": {}}, "replies": {
   "pane.current": {"result": {"pane": "%1"}},
   "tab.list": {"result": {"tabs": [{"tab": "1", "tab_id": "t1", "active": true, "name": ""}]}},
   "session.snapshot": {"result": {"workspaces": [{"active": true, "cwd": "$repo",
                                                   "tabs": [{"index": 1, "panes": []}]}]}},
   "git.status": {"result": {"branch": "main", "upstream": "", "ahead": 0, "behind": 0}},
   "diff.list": {"result": {"repo": "$repo", "branch": "main", "files": []}},
   "files.tree": {"result": {"root": "$repo", "rows": [
     {"path": "$repo/docs", "name": "docs", "depth": 0, "dir": true, "expanded": true},
     {"path": "$repo/docs/flow.md", "name": "flow.md", "depth": 1, "dir": false,
      "expanded": false},
     {"path": "$repo/docs/many.md", "name": "many.md", "depth": 1, "dir": false,
      "expanded": false}]}}}}}
JSON

last_ids() { last_tree | jq -r '.elements[] | select(.id) | .id'; }
has_id() { last_ids | grep -qxF "$1"; }
wait_for() { for _ in $(seq $((300 * wait_scale))); do "$@" && return 0; sleep 0.1; done; return 1; }
box() {
  last_tree | jq -r --arg id "$1" \
    '.elements[] | select(.id == $id) | "\(.x | floor) \(.y | floor) \(.w | floor) \(.h | floor)"' |
    head -1
}
# A text "mermaid" drawn inside one of the review list's rows.
caption_in_row() {
  last_tree | jq -e '
    [.elements[] | select(.id // "" | test("^korvo-md-row-"))] as $rows |
    [.elements[] | select(.text == "mermaid")] as $caps |
    any($caps[]; . as $c | any($rows[]; $c.x >= .x and $c.y >= .y and
                                        $c.x + $c.w <= .x + .w + 1 and $c.y + $c.h <= .y + .h + 1))' \
    >/dev/null
}
# The picture's centre within 2 px of its frame's, horizontally.
centred() {
  local fx fy fw fh ix iy iw ih
  read -r fx fy fw fh < <(box korvo-md-mermaid-1)
  read -r ix iy iw ih < <(box korvo-md-mermaid-1-image)
  [ -n "${fx:-}" ] && [ -n "${ix:-}" ] && [ "$iw" -gt 0 ] &&
    [ $(((2 * ix + iw) - (2 * fx + fw))) -le 4 ] && [ $(((2 * fx + fw) - (2 * ix + iw))) -le 4 ]
}
seen=$work/seen.txt
: >"$seen"
record_frames() { last_ids | grep -E '^korvo-md-mermaid-[0-9]+$' >>"$seen"; }
drawn_count() { sort -u "$seen" | wc -l; }
# Scrolls the rendered document down until all 40 diagrams were drawn, by the clock.
scroll_through() {
  local x y w h end=$((SECONDS + 90 * wait_scale))
  read -r x y w h < <(box korvo-md-files)
  [ -n "${x:-}" ] || return 1
  xdotool mousemove --window "$id" $((x + w / 2)) $((y + h / 2))
  while [ $SECONDS -lt $end ]; do
    record_frames
    [ "$(drawn_count)" -ge 40 ] && return 0
    xdotool click --repeat 2 --delay 30 5
    sleep 0.3
  done
  return 1
}
cpu_idle() {
  # Three samples a second apart; the last two are the program's use since the first.
  top -b -n 3 -d 1 -p "$pid" | awk -v p="$pid" '$1 == p {print $9}' | tail -2 |
    awk '{ if ($1 + 0 > 5) bad = 1 } END { exit bad }'
}
mermaid_threads() { ps -L -o comm= -p "$pid" | grep -c '^korvo-mermaid'; }
at_most_two_threads() {
  n=$(mermaid_threads)
  echo "  korvo-mermaid threads: $n"
  [ "$n" -ge 1 ] && [ "$n" -le 2 ] || { ps -L -o comm= -p "$pid" | sort | uniq -c; return 1; }
}

open_quick() {
  xdotool key ctrl+shift+p
  pause 0.5
  xdotool type --delay 40 "$1"
  pause 0.5
  xdotool key Return
}

"$fake_dasko" server start || fail "the fake daemon did not start"
"$korvo" >"$work/korvo.log" 2>&1 &
pid=$!
if id=$(main_window $pid) && wait_for has_id korvo-root; then
  xdotool windowfocus --sync "$id" 2>/dev/null
  pause 0.5
  open_quick "flow"
  check "Quick Open shows flow.md rendered" wait_for has_id korvo-md-files
  check "the fence is first the code block captioned \"mermaid\" in its row" wait_for caption_in_row
  check "with no input it turns into the diagram" wait_for has_id korvo-md-mermaid-1
  check "the diagram is centred in its frame" centred
  if [ -n "$shot" ]; then import -window root "$shot" 2>/dev/null; fi

  open_quick "many"
  check "many.md is rendered" wait_for has_id korvo-md-mermaid-0
  check "scrolled through, all 40 distinct diagrams draw" scroll_through
  echo "  diagrams seen: $(drawn_count)"
  sleep 2
  check "then the program idles" cpu_idle
  check "on at most two korvo-mermaid threads" at_most_two_threads

  # The changes view's Markdown review, where the program has one.
  xdotool key ctrl+shift+b
  pause 1
  if has_id korvo-md-diff; then
    check "the changes view's review shows a diagram" wait_for has_id korvo-md-mermaid-1
  else
    echo "skipped: the changes view has no Markdown review (korvo-md-diff) in this build"
  fi
  [ $failures -eq 0 ] || { echo "--- window log"; tail -30 "$work/korvo.log"; last_ids | head -80; }
else
  fail "no main window"
fi
stop $pid
stop_fake
finish
