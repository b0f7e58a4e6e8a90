#!/usr/bin/env bash
# A hostile Markdown file rendered in the Files tab on a real X server (run under xvfb-run): the
# program runs under strace, watching every file it opens and every socket it connects, with an
# HTTP server on a free local port. The README's images point at /etc/passwd, at a file of the
# work folder and at that server; once the document shows them as "[a]", "[b]" and "[image]" (and
# its raw HTML as source), the trace holds no open of either file and no connection to the port,
# and the server logged no request. (The C library reads /etc/passwd while the program starts,
# to find its user's home: only opens after the program read the README count.)
#   xvfb-run -a -s "-screen 0 1920x1080x24" md_view_hostile_x11_test.sh KORVO FAKE_DASKO
set -u
korvo=$1
fake_dasko=$2
source "$(dirname "$0")/../window/testing/x11_test_lib.sh"
wait_scale=$((wait_scale * 3))  # the traced program starts and runs slower

homes
repo=$work/repo www=$work/www
mkdir -p "$repo" "$www"
printf 'not a picture' >"$www/x.png"
printf 'not a picture either' >"$work/picture.png"

serve_folder "$www"
port=$http_port

printf '# Hostile\n\n<b>x</b><script>alert(1)</script>\n\n![a](file:///etc/passwd) ![](http://127.0.0.1:%s/x.png) ![b](file://%s)\n' \
  "$port" "$work/picture.png" >"$repo/README.md"
commit_files "$repo" first README.md

checkout_script "$repo" "$(cat <<JSON
{"files.tree": {"result": {"root": "$repo", "rows": [
   {"path": "$repo/README.md", "name": "README.md", "depth": 0, "dir": false,
    "expanded": false}]}}}
JSON
)"

traced_open_of() { grep -F 'openat(' "$work/trace.log" | grep -qF "\"$1\""; }
# Whether the trace opens $1 after the program opened its README.
opened_after_readme() {
  sed -n "\|\"$repo/README.md\"|,\$p" "$work/trace.log" | grep -F 'openat(' | grep -qF "\"$1\""
}
traced_connect_to_port() { grep -F 'connect(' "$work/trace.log" | grep -qF "sin_port=htons($port)"; }
# The trace is live: it saw the program open its own document and reach the fake daemon.
trace_is_live() { traced_open_of "$repo/README.md" && grep -qF 'connect(' "$work/trace.log"; }
# The server's log is live: a request made here is logged, and it is the only one.
only_the_probe_logged() {
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/probe').read()" \
    2>/dev/null
  wait_for grep -q "/probe" "$work/http.log" && [ "$(grep -c 'GET ' "$work/http.log")" = 1 ]
}

start_fake
strace -f -qq -e trace=openat,connect -o "$work/trace.log" "$korvo" >"$work/korvo.log" 2>&1 &
strace_pid=$!
traced_child() { pid=$(pgrep -P $strace_pid -x korvo | head -1) && [ -n "$pid" ]; }
pid=
if wait_for traced_child && open_window; then
  open_quick "READ"
  check "Quick Open shows README.md rendered" wait_for has_id korvo-md-files
  check "the file image is its alt text" wait_for shows_part "[a]"
  check "the web image without alt text is [image]" shows_part "[image]"
  check "the other file image is its alt text" shows_part "[b]"
  check "raw HTML is shown as its source" shows_part "<b>x</b><script>alert(1)</script>"
  pause 1  # a late load of either image would come in this second
  check "the trace saw the program's own opens and connects" trace_is_live
  if opened_after_readme /etc/passwd; then fail "/etc/passwd was opened"; else echo "ok: /etc/passwd not opened"; fi
  if traced_open_of "$work/picture.png"; then fail "the picture was opened"; else echo "ok: the picture never opened"; fi
  if traced_connect_to_port; then fail "a connect to port $port"; else echo "ok: no connect to port $port"; fi
  check "the HTTP server logged no request of the program" only_the_probe_logged
else
  fail "no main window"
fi
finish
