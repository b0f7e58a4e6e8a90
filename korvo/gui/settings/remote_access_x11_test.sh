#!/usr/bin/env bash
# The Settings page's remote access on a real X server (run under xvfb-run with a 1920x1080
# screen), read through KORVO_DEBUG_TREE and driven with xdotool: the switch installs the service
# through a stand-in korvo-agent and shows "Starting…" and then "Running" once the agent's admin
# socket (a scripted python3 server) answers, Add device asks for a Control code, whose QR code on
# the screen decodes to the code's link, and its countdown falls. Screenshots go to $3 when given.
#   xvfb-run -a -s "-screen 0 1920x1080x24" remote_access_x11_test.sh KORVO FAKE_DASKO [SHOTS]
set -u
korvo=$1
fake_dasko=$2
shots=${3:-}
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
source "$(dirname "$0")/settings_x11_lib.sh"

homes
mkdir -p "$KORVO_HOME/agent" "$work/bin"

# The stand-in agent logs its words and succeeds.
cat >"$work/bin/korvo-agent" <<SH
#!/bin/sh
echo "\$*" >>"$work/agent.log"
SH
chmod +x "$work/bin/korvo-agent"
export KORVO_AGENT_BIN=$work/bin/korvo-agent

link=korvo://pair/k7p2q9xm4t
# The agent's admin socket: one JSON request line per connection, logged, and its reply.
cat >"$work/agent_server.py" <<'PY'
import json, socket, sys, time
path, log, link = sys.argv[1:4]
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(8)
while True:
    conn, _ = server.accept()
    with conn:
        data = b""
        while not data.endswith(b"\n"):
            chunk = conn.recv(65536)
            if not chunk:
                break
            data += chunk
        if not data.strip():
            continue
        request = json.loads(data)
        with open(log, "a") as out:
            out.write(json.dumps(request) + "\n")
        kind = request.get("type")
        if kind == "status":
            reply = {"type": "status", "label": "desk", "endpoint_id": "e1d2c3b4a5f6",
                     "ticket": "endpointxyz", "gateway": {"up": True}, "devices": []}
        elif kind == "new_code":
            reply = {"type": "code", "code": "K7P2-Q9XM", "link": link,
                     "expires_at": int(time.time()) + 600, "level": request.get("level")}
        else:
            reply = {"type": "ok"}
        conn.sendall((json.dumps(reply) + "\n").encode())
PY
python3 -u "$work/agent_server.py" "$KORVO_HOME/agent/agent.sock" "$work/requests.log" "$link" \
  >"$work/agent_server.out" 2>&1 &
within 5 test -S "$KORVO_HOME/agent/agent.sock" || fail "the admin socket server did not start"

# Any frame since the click showed $1.
tree_since_shows() { tail -n +"$1" "$KORVO_DEBUG_TREE" | grep -qF "$2"; }
names_the_level() { shows_match 'The device will be: Control\.$'; }
# Whole seconds of "Expires in M:SS" in the last frame.
seconds_left() {
  texts | sed -n 's/^Expires in \([0-9]*\):\([0-9][0-9]\)$/\1 \2/p' | head -1 |
    awk '{print $1 * 60 + $2}'
}
# The pairing card of the screen, cropped to its bounds, decoded as a QR code.
decoded_card() {
  local x y w h sx sy
  read -r x y w h < <(box korvo-pairing-card)
  read -r sx sy < <(tree_screen_point "$id" "$x" "$y")
  import -window root -crop "${w}x$h+$sx+$sy" "$work/card.png"
  zbarimg --raw -q "$work/card.png" 2>/dev/null
}

start_fake
start_korvo
if open_window korvo-tab-bar && open_settings; then
  frames=$(($(wc -l <"$KORVO_DEBUG_TREE") + 1))
  click korvo-remote-access-toggle
  check "the switch shows the service starting" wait_for tree_since_shows $frames '"Starting…"'
  check "and then running" wait_for shows_text Running
  check "the stand-in installed the service" grep -qx "service install" "$work/agent.log"
  check "connector is saved true" setting_holds '.connector == true'

  click korvo-add-device
  check "Add device asks for a Control code" \
    wait_for grep -q '"type": "new_code", "level": "control"' "$work/requests.log"
  check "the pairing card shows" wait_for has_id korvo-pairing-card
  sleep 0.5  # the card fades in over 140 ms
  check "its text names the level" wait_for names_the_level
  check "its QR code decodes to the link ($(decoded_card))" test "$(decoded_card)" = "$link"
  shot remote-access-pairing "$id"
  first=$(seconds_left)
  sleep 1.2
  second=$(seconds_left)
  check "the countdown falls ($first, then $second)" test "${second:-0}" -lt "${first:-0}"
else
  fail "no window whose korvo menu opens Settings"
fi
finish
