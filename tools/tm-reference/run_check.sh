#!/bin/sh
# tools/tm-reference/run_check.sh — the reference check as ctest runs it:
#   run_check.sh WORK_DIR KORVO_HIGHLIGHT
# installs the locked reference engine into WORK_DIR (again only when the lock file changed) and
# runs check.mjs against KORVO_HIGHLIGHT. Without node or npm, or when the locked packages cannot
# be fetched, it exits 77 (ctest's "skipped") with the reason.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$1
tool=$2

skip() {
  echo "skipped: $1"
  exit 77
}
command -v node >/dev/null 2>&1 || skip "node is not installed (scripts/setup installs nodejs)"
command -v npm >/dev/null 2>&1 || skip "npm is not installed (scripts/setup installs it)"

mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  rm -rf "$work/node_modules" "$work/package-lock.json"
  cp "$here/package.json" "$work/package.json"
  cp "$here/package-lock.json" "$work/package-lock.json.new"
  mv "$work/package-lock.json.new" "$work/package-lock.json"
  # The lock file pins every package and its hash; nothing of theirs runs at install.
  if ! (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error \
      --fetch-retries=1 --fetch-timeout=20000 --fetch-retry-maxtimeout=20000); then
    rm -f "$work/package-lock.json"
    skip "npm ci could not install vscode-textmate and vscode-oniguruma (no registry?)"
  fi
fi
NODE_PATH="$work/node_modules" exec node "$here/check.mjs" --tool "$tool"
