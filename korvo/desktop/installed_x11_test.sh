#!/usr/bin/env bash
# korvo installed as a person installs it: `cmake --install` into a fresh prefix, the installed
# desktop entry, icons and AppStream record checked by the desktop's own validators, then the
# installed programs run from another folder, with the build tree out of sight: the version,
# a probe of the fake daemon, the window under the entry's window class, and the agent's service
# unit naming the installed agent.
#   xvfb-run -a -s "-screen 0 1280x800x24" installed_x11_test.sh BUILD_DIR VERSION FAKE_DASKO
set -u
build=$1
version=$2
fake_dasko=$3
source "$(dirname "$0")/../gui/window/testing/x11_test_lib.sh"

app_id=dev.korvo.app
prefix=$work/prefix
entry=$prefix/share/applications/$app_id.desktop
record=$prefix/share/metainfo/$app_id.metainfo.xml

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
  finish
fi

# --- the installed tree
for program in korvo korvo-agent korvo-relay korvo-update-tool; do
  check "bin/$program is installed" test -x "$prefix/bin/$program"
done
check "the web engine module is installed where the program looks" \
  test -f "$prefix/lib/korvo/korvo-web-engine.so"
check "the desktop entry is installed" test -f "$entry"
check "the AppStream record is installed" test -f "$record"

# The width and height a PNG's header declares, as "WxH".
png_size() {
  python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8]==b"\x89PNG\r\n\x1a\n" and d[12:16]==b"IHDR"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1" 2>/dev/null
}
for side in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${side}x${side}/apps/$app_id.png
  check "the ${side} px icon is ${side}x${side}" test "$(png_size "$icon")" = "${side}x${side}"
done
check "the scalable icon is an SVG document" \
  grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"

# --- what the desktop reads
# desktop-file-validate exits 0 on warnings; a hint (a suggested extra category) is not a fault.
validated=$(desktop-file-validate "$entry" 2>&1)
check "desktop-file-validate passes" test $? -eq 0
check "desktop-file-validate reports no error or warning" \
  bash -c '! grep -E "(error|warning):" <<<"$1"' _ "$validated"
[ -n "$validated" ] && echo "$validated"
check "appstreamcli validate passes" appstreamcli validate --no-net "$record"

value() { sed -n "s/^$1=//p" "$entry" | head -1; }
check "Exec names the installed program" test "$(value Exec)" = "$prefix/bin/korvo"
check "Icon names the installed icons" test "$(value Icon)" = "$app_id"
check "the record launches the entry" grep -q "<launchable type=\"desktop-id\">$app_id.desktop<" "$record"

# --- the installed programs, from a folder of their own and with only the system's PATH
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere" || exit 1
homes
korvo=$prefix/bin/korvo

check "korvo --version prints the package's version" \
  test "$("$prefix/bin/korvo" --version)" = "korvo $version"

start_fake
probed=$("$prefix/bin/korvo" --probe 2>&1)
check "korvo --probe succeeds" test $? -eq 0
check "korvo --probe attaches to the fake daemon" \
  grep -qF "attached to $DASKO_HOME/dasko-client.sock" <<<"$probed"

# The window's X class is what launchers match StartupWMClass against.
start_korvo
if window=$(main_window $pid); then
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
  check "the window's class is the entry's StartupWMClass" test "$class" = "$(value StartupWMClass)"
else
  fail "the installed program opened no window"
fi
stop $pid
stop_fake

# The agent writes its service unit for the binary that runs; systemd itself is a stand-in here.
mkdir -p "$work/stand-ins"
printf '#!/bin/sh\nexit 0\n' >"$work/stand-ins/systemctl"
chmod +x "$work/stand-ins/systemctl"
PATH=$work/stand-ins:$PATH "$prefix/bin/korvo-agent" service install >"$work/agent.log" 2>&1 ||
  { cat "$work/agent.log"; fail "korvo-agent service install"; }
unit=$HOME/.config/systemd/user/dev.korvo.agent.service
check "the service unit starts the installed agent" \
  grep -q "^ExecStart=\"\?$prefix/bin/korvo-agent\"\? " "$unit"

finish
