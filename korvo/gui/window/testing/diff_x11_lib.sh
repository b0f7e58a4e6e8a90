# korvo/gui/window/testing/diff_x11_lib.sh — what the X server checks of the Changes view share, on
# top of x11_test_lib.sh: a file's hunks as the daemon sends them, made from git's own zero-context
# diff, and a click on an element of the main window ($id) by its id in the debug tree.
#   source .../x11_test_lib.sh; source .../diff_x11_lib.sh
#   hunks=$(git_diff_hunks "$repo" docs/guide.md)   # the JSON array for diff.get's "hunks"
#   click_element korvo-diff-file-worktree-docs/guide.md

# The worktree hunks of path $2 in the checkout $1, as diff.get's JSON array.
git_diff_hunks() {
  git -C "$1" diff -U0 -- "$2" | python3 -c '
import json, re, sys
hunks = []
for line in sys.stdin.read().splitlines():
    m = re.match(r"@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@", line)
    if m:
        old, new = int(m.group(1)), int(m.group(3))
        hunks.append({"header": line, "lines": []})
    elif hunks and line[:1] == "-" and not line.startswith("---"):
        hunks[-1]["lines"].append({"kind": "deletion", "text": line[1:], "old_line": old}); old += 1
    elif hunks and line[:1] == "+" and not line.startswith("+++"):
        hunks[-1]["lines"].append({"kind": "addition", "text": line[1:], "new_line": new}); new += 1
print(json.dumps(hunks))'
}

# The centre of the first element with id $1, in the root's coordinates: x y.
element_centre() {
  last_tree | jq -r --arg id "$1" \
    '.elements[] | select(.id == $id) | "\((.x + .w / 2) | floor) \((.y + .h / 2) | floor)"' |
    head -1
}

# A click on the centre of the element with id $1; fails when the tree has none.
click_element() {
  local x y
  read -r x y < <(element_centre "$1")
  [ -n "${x:-}" ] || return 1
  click_tree_point "$id" "$x" "$y"
}
