#!/bin/bash
# korvo-update-tool daemon-install against the fixture release served by python3's http.server:
# the binary lands in ~/.local/bin/dasko (0755, the archive's bytes), the server was asked for
# the pinned archive, nothing is left beside the binary or in the temporary folder, a second run
# is up to date, and a release base ending in "/" asks for a doubled "/".
#   daemon_install_test.sh <korvo-update-tool with the test pin> <fixture release folder>
set -euo pipefail
tool=$1
fixture=$2
asset=v0.14.3/dasko-v0.14.3-x86_64-unknown-linux-musl.tar.gz

work=$(mktemp -d)
server=
cleanup() {
  if [[ -n $server ]]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$fixture/release" "$port" 2>"$work/server.log" &
server=$!
for _ in $(seq 100); do
  if (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done

fail() {
  echo "FAIL: $*" >&2
  echo "--- server log" >&2
  cat "$work/server.log" >&2
  exit 1
}

mkdir -p "$work/tmp"
install_with() {  # base home
  env -u DASKO_UPDATE_MANIFEST no_proxy='*' TMPDIR="$work/tmp" PATH=/usr/bin:/bin \
    DASKO_UPDATE_RELEASE_BASE="$1" HOME="$2" DASKO_BIN= "$tool" daemon-install
}

out=$(install_with "http://127.0.0.1:$port" "$work/h") || fail "daemon-install failed: $out"
installed=$work/h/.local/bin/dasko
[[ -f $installed ]] || fail "no $installed; the tool said: $out"
[[ $(stat -c %a "$installed") == 755 ]] || fail "mode $(stat -c %a "$installed")"
cmp "$installed" "$fixture/dasko" || fail "the installed binary is not the archive's"
grep -q "\"GET /$asset HTTP" "$work/server.log" || fail "the server was not asked for /$asset"
left=$(ls -A "$work/h/.local/bin")
[[ $left == dasko ]] || fail "left beside the binary: $left"
[[ -z $(ls -A "$work/tmp") ]] || fail "left in the temporary folder: $(ls -A "$work/tmp")"
[[ $out == *"installed: $installed"* ]] || fail "the tool said: $out"

again=$(install_with "http://127.0.0.1:$port" "$work/h") || fail "second run failed: $again"
[[ $again == *"up to date (0.14.3)"* ]] || fail "second run said: $again"

out=$(install_with "http://127.0.0.1:$port/" "$work/h2") || fail "base with / failed: $out"
grep -q "\"GET //$asset HTTP" "$work/server.log" || fail "no doubled / in the server log"
cmp "$work/h2/.local/bin/dasko" "$fixture/dasko" || fail "base with /: wrong binary"
echo "daemon-install: ok"
