# korvo/gui/window/testing/diff_x11_lib.sh — what the X checks of the Changes view add to
# x11_test_lib.sh: a file's hunks as the daemon sends them, made from git's own zero-context diff.
#   source .../x11_test_lib.sh; source .../diff_x11_lib.sh
#   hunks=$(git_diff_hunks "$repo" docs/guide.md)   # the JSON array for diff.get's "hunks"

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
