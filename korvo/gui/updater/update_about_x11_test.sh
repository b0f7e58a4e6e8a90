#!/usr/bin/env bash
# The About and Updates windows of the program on a real X server (run under xvfb-run with a
# 1920x1080 screen), read through KORVO_DEBUG_TREE and driven with xdotool. The daemon binary is a
# stub that prints its version and hands the rest to the fake daemon; the release feed is a
# loopback http.server offering 2099.1.0 signed by a throw-away key, which the built-in key refuses.
# The korvo menu's About korvo opens "About korvo" at its size with its minimum, naming the
# daemon's version, and Escape closes it; Check for Updates opens "Updates" with the release found,
# a second Check keeps one window, and Start Update shows the download and then fails naming the
# feed.
# Screenshots go to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" update_about_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"

homes
export no_proxy='*'
unset KORVO_UPDATE_CHANNEL
# Every window writes its frames to the one tree: the main window's are read unless told.
tree_root=korvo-root
mkdir -p "$work/bin" "$work/feed"
cat >"$work/bin/dasko" <<SH
#!/bin/sh
case "\$*" in
  --version) echo "dasko 0.14.3" ;;
  *) exec "$fake_dasko" "\$@" ;;
esac
SH
chmod +x "$work/bin/dasko"
export DASKO_BIN=$work/bin/dasko

# The feed: a release archive and its signature by a key of this run only.
head -c 200000 /dev/urandom >"$work/feed/korvo.tar.gz"
minisign -G -W -p "$work/key.pub" -s "$work/key.sec" >/dev/null 2>&1 ||
  fail "minisign made no key"
minisign -S -W -s "$work/key.sec" -m "$work/feed/korvo.tar.gz" >/dev/null 2>&1 ||
  fail "minisign signed nothing"
port=$(free_port)
base=http://127.0.0.1:$port
jq -n --arg url "$base/korvo.tar.gz" --arg sig "$base/korvo.tar.gz.minisig" \
  --arg sha "$(sha256sum "$work/feed/korvo.tar.gz" | cut -d' ' -f1)" \
  '{version: "2099.1.0", assets: [{name: "korvo.tar.gz", os: "linux", arch: "x86_64",
    format: "tar.gz", url: $url, sha256: $sha, signature_url: $sig}]}' >"$work/feed/stable.json"
# http.server's own handler, sending the archive in pieces 0.15 s apart (about 2 s in all), so
# that the window shows the download before the signature is refused.
cat >"$work/paced_server.py" <<'PY'
import functools, http.server, sys, time
class Paced(http.server.SimpleHTTPRequestHandler):
    def copyfile(self, source, outputfile):
        while chunk := source.read(16384):
            outputfile.write(chunk)
            if self.path.endswith(".tar.gz"):
                outputfile.flush()
                time.sleep(0.15)
    def log_message(self, *args):
        pass
handler = functools.partial(Paced, directory=sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
PY
python3 "$work/paced_server.py" "$port" "$work/feed" >/dev/null 2>&1 &
export KORVO_UPDATE_FEED_URL=$base/stable.json

# Whether any frame so far of the window whose root is $1 showed the text $2.
ever_showed() { grep -F "\"id\":\"$1\"" "$KORVO_DEBUG_TREE" | grep -qF "\"text\":\"$2\""; }
shows_prefix() { texts | grep -q "^$1"; }

start_fake
start_korvo
if open_window korvo-tab-bar; then
  korvo_menu 1
  if aid=$(named_window $pid "About korvo"); then
    check "About is 420x360" grep -q "Geometry: 420x360" <<<"$(xdotool getwindowgeometry "$aid")"
    check "About is at least 360 by 280" \
      grep -q "minimum size: 360 by 280" <<<"$(xprop -id "$aid" WM_NORMAL_HINTS)"
    check "About names the daemon's version" wait_for in_window korvo-about shows_text "dasko 0.14.3"
    shot about "$aid"
    xdotool windowfocus --sync "$aid" 2>/dev/null
    xdotool key Escape
    check "Escape closes About" wait_for no_window_named "About korvo"
  else
    fail "About korvo opened no window"
  fi

  korvo_menu 2
  if uid=$(named_window $pid "Updates"); then
    check "Updates is 460x240" grep -q "Geometry: 460x240" <<<"$(xdotool getwindowgeometry "$uid")"
    check "the release is found" wait_for in_window korvo-update-window shows_text "Update available"
    check "its version is named" \
      in_window korvo-update-window shows_text "Version 2099.1.0 is ready to download."
    shot update-available "$uid"
    korvo_menu 2
    pause 1
    check "a second Check keeps one Updates window" test "$(count_named Updates)" -eq 1
    wait_for in_window korvo-update-window shows_text "Start Update"
    in_window korvo-update-window click_on "$uid" korvo-update-action
    check "the download fails on the built-in key" \
      wait_for in_window korvo-update-window shows_text "Update failed"
    check "the download was shown on its way" ever_showed korvo-update-window "Downloading update"
    check "the failure names the feed" \
      in_window korvo-update-window shows_prefix ".* (source: $base/stable.json)$"
    shot update-failed "$uid"
  else
    fail "Check for Updates opened no window"
  fi
else
  fail "no main window"
fi
check "the program still runs" kill -0 $pid
[ -n "$shots" ] && cp "$work/korvo.log" "$shots/"
finish
